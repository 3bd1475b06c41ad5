/*
 * Turns JSON text into nlohmann values and converts those to and from glm vectors, rotations,
 * colours and plain scalars. Text enters through LoadFile, which hands the whole file to Parse,
 * and Parse checks the nesting before the library sees the text. Vector, quaternion and numeric
 * colour readers share ReadNumbers, and the matching writers share WriteNumbers, so element order
 * and range rules sit in one place. Failures travel back as short reasons in the Result, with
 * offending values worded by Describe and Quote. No state is kept between calls.
 */
#include "platform/core/JsonUtil.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/core/Math.h"

namespace engine {

namespace {

using nlohmann::json;

// The double nearest the float's shortest text, so that the JSON text stays short.
double Tidy(float value)
{
    // to_chars could write inf or nan as text, but there is no shorter decimal to look for, so
    // such values pass through unchanged.
    if (!std::isfinite(value)) return value;
    char buffer[32];
    // The shortest float text is read back as a double: 0.1f gives "0.1" and then the double 0.1,
    // which dumps as 0.1. Widening 0.1f directly would dump as 0.10000000149011612.
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double tidy = value;
    std::from_chars(buffer, written.ptr, tidy);
    return tidy;
}

// Texts in messages are cut to this many characters.
constexpr size_t kQuotedLength = 60;

// Takes an array of exactly N numbers and stops at the first bad element, whose 0-based index goes
// into the reason. A shorter or longer array is refused, not padded or cut.
template <int N> tl::expected<glm::vec<N, float>, std::string> ReadNumbers(const json& value)
{
    if (!value.is_array() || value.size() != N)
        return tl::unexpected(fmt::format("expected an array of {} numbers, got {}", N, JsonUtil::Describe(value)));
    glm::vec<N, float> result;
    for (int i = 0; i < N; ++i) {
        const json& element = value[static_cast<size_t>(i)];
        if (!element.is_number())
            return tl::unexpected(fmt::format("element {} is {}, not a number", i, JsonUtil::Describe(element)));
        double number = element.get<double>();
        // Checked as a double before narrowing, since 1e39 fits a double but not a float. Written
        // as a negated <= so that NaN, which fails every comparison, is refused too.
        if (!(std::abs(number) <= std::numeric_limits<float>::max()))
            return tl::unexpected(fmt::format("element {} ({}) is out of range", i, element.dump()));
        result[i] = static_cast<float>(number);
    }
    return result;
}

// Counterpart of ReadNumbers: an array of N numbers in component order, each passed through Tidy.
template <int N> json WriteNumbers(const glm::vec<N, float>& value)
{
    json array = json::array();
    for (int i = 0; i < N; ++i)
        array.push_back(Tidy(value[i]));
    return array;
}

// Value 0 to 15 of a hex digit in either case, or -1 for any other character, which ReadHexColor
// takes as a refusal.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads two hex digits per channel after the '#'. Alpha starts at 1 and is overwritten only by the
// nine-character form, so "#ff8000" gives (1, 0.502, 0, 1).
tl::expected<glm::vec4, std::string> ReadHexColor(std::string_view text)
{
    auto refuse
        = [&] { return tl::unexpected(fmt::format("colour text \"{}\" is not \"#rrggbb\" or \"#rrggbbaa\"", text)); };
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return refuse();
    glm::vec4 color(1.0f);
    // Channel c has its digits at 2c + 1 and 2c + 2. With 7 characters the loop ends after channel
    // 2, with 9 after channel 3; the length check above keeps the second index inside the text.
    for (size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
        int high = HexDigit(text[channel * 2 + 1]);
        int low = HexDigit(text[channel * 2 + 2]);
        if (high < 0 || low < 0) return refuse();
        color[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return color;
}

// 1-based line and byte column of the 0-based offset `at`.
std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t at)
{
    // An error at the end of the input may point past the last character; clamping keeps substr in
    // range.
    at = std::min(at, text.size());
    std::string_view before = text.substr(0, at);
    size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    size_t lineStart = before.rfind('\n');
    // In "ab\ncd" offset 4 is the 'd': the last newline before it is at 2, so the column is 4 - 2
    // = 2. On the first line there is no newline to subtract, hence at + 1.
    size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
    return { line, column };
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error at line 1,
// column 2: " head, since the line and column are given our way.
std::string Reason(const char* what)
{
    std::string_view text(what);
    // Matches the words with a space, not the "parse_error" inside the brackets. The first ": "
    // after them ends the position, and the rest is the reason.
    size_t head = text.find("parse error");
    if (head != std::string_view::npos) {
        size_t colon = text.find(": ", head);
        if (colon != std::string_view::npos) return std::string(text.substr(colon + 2));
    }
    // Other nlohmann exceptions have only the bracketed id in front, so just that is removed. A
    // message of neither shape is returned whole.
    size_t bracket = text.find("] ");
    if (text.starts_with("[") && bracket != std::string_view::npos) return std::string(text.substr(bracket + 2));
    return std::string(text);
}

// Offset of the bracket that opens level kMaxDepth + 1, or npos. Strings are skipped; the
// parser reports whatever else is wrong with the text.
size_t TooDeepAt(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Brackets inside a string do not nest. The escaped flag covers exactly one character, so
        // in "\\" the second backslash is used up and the quote after it closes the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With kMaxDepth at 128, the 129th bracket open at once is reported. Arrays and
            // objects count alike.
            if (++depth > JsonUtil::kMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            // Kinds are not matched and depth may go below zero; the parser stops at such a stray
            // closer anyway.
            --depth;
        }
    }
    return std::string_view::npos;
}

// strerror may share one buffer between threads; scenes are loaded on a worker.
std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

} // namespace

// Words a value for the "got ..." half of an error. Arrays show only their length and objects only
// their kind, so a large value cannot flood the message.
std::string JsonUtil::Describe(const json& value)
{
    switch (value.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::object:
        return "an object";
    case json::value_t::array:
        return fmt::format("an array of {}", value.size());
    case json::value_t::string:
        return "the text " + Quote(value.get_ref<const std::string&>());
    case json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    default:
        // Numbers appear as their JSON text, such as 5 or 2.5.
        return value.dump();
    }
}

// Cuts first and escapes afterwards, so an escape sequence is never split. The dump is told to
// write ASCII only, which turns newlines, DEL and non-ASCII characters into escapes and keeps the
// result on one line; the result can therefore be longer than kQuotedLength.
std::string JsonUtil::Quote(std::string_view text)
{
    bool cut = text.size() > kQuotedLength;
    if (cut) {
        text = text.substr(0, kQuotedLength);
        // Not in the middle of a character: drop the continuation bytes and their lead.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.remove_suffix(1);
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.remove_suffix(1);
    }
    // Replacing what is not UTF-8 keeps dump from throwing on names that came from elsewhere.
    std::string quoted = json(std::string(text)).dump(-1, ' ', true, json::error_handler_t::replace);
    // Goes in just before the closing quote, so the dots stand inside the quotes.
    if (cut) quoted.insert(quoted.size() - 1, "...");
    return quoted;
}

// Short text without control characters comes back untouched, including quotes and backslashes;
// anything else takes Quote's route.
std::string JsonUtil::Printable(std::string_view text)
{
    if (text.size() <= kQuotedLength && !HasControlCharacter(text)) return std::string(text);
    std::string quoted = Quote(text);
    // Quote's result has a quote at both ends, even for empty text, so there are always two
    // characters to strip.
    return quoted.substr(1, quoted.size() - 2);
}

bool JsonUtil::HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // char may be signed; without the cast the bytes of UTF-8 characters would be negative and
        // count as below 0x20.
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// Accepts any string, the empty one and control characters included; ReadName is the stricter
// reader.
JsonUtil::Result<std::string> JsonUtil::ReadText(const json& value)
{
    if (!value.is_string()) return tl::unexpected(fmt::format("expected a text, got {}", Describe(value)));
    return value.get<std::string>();
}

bool JsonUtil::ReadOptionalText(
    const json& object, std::string_view key, std::string& out, std::vector<std::string>& problems)
{
    auto value = object.find(key);
    // find also gives end() when `object` is not an object, so that case counts as an absent
    // field.
    if (value == object.end()) return true;
    auto read = ReadText(*value);
    if (!read) {
        // Problems are appended, so a caller can read several fields and report all the bad ones
        // together. `out` keeps its earlier value on failure.
        problems.push_back(std::string(key) + ": " + read.error());
        return false;
    }
    out = std::move(*read);
    return true;
}

// Same contract as ReadOptionalText. `min` and `max` must lie inside the range of int, because the
// value ReadInt accepts is narrowed to int without a further check.
bool JsonUtil::ReadOptionalInt(
    const json& object, std::string_view key, int64_t min, int64_t max, int& out, std::vector<std::string>& problems)
{
    auto value = object.find(key);
    if (value == object.end()) return true;
    auto read = ReadInt(*value, min, max);
    if (!read) {
        problems.push_back(std::string(key) + ": " + read.error());
        return false;
    }
    out = static_cast<int>(*read);
    return true;
}

JsonUtil::Result<std::string> JsonUtil::ReadName(const json& value)
{
    if (!value.is_string()) return tl::unexpected(fmt::format("expected a name, got {}", Describe(value)));
    const std::string& name = value.get_ref<const std::string&>();
    if (name.empty()) return tl::unexpected(std::string("expected a name, got an empty text"));
    // The name is shown through Quote, so the control character appears escaped in the message
    // instead of breaking it.
    if (HasControlCharacter(name))
        return tl::unexpected(fmt::format("the name {} holds a control character", Quote(name)));
    return name;
}

JsonUtil::Result<bool> JsonUtil::ReadBool(const json& value)
{
    if (!value.is_boolean()) return tl::unexpected(fmt::format("expected true or false, got {}", Describe(value)));
    return value.get<bool>();
}

// Handles the three ways nlohmann stores a number: unsigned, signed and floating. Each is checked
// in its own type before conversion, so no value wraps or is rounded into the range.
JsonUtil::Result<int64_t> JsonUtil::ReadInt(const json& value, int64_t min, int64_t max)
{
    auto refuse = [&] {
        return tl::unexpected(fmt::format("expected a whole number from {} to {}, got {}", min, max, Describe(value)));
    };
    // Must come before the signed case, because is_number_integer is true for unsigned values as
    // well. The parser stores whole numbers without a minus sign as unsigned.
    if (value.is_number_unsigned()) {
        uint64_t number = value.get<uint64_t>();
        // The max < 0 test guards the cast after it: -1 as uint64_t would be the largest value and
        // let everything through. Once number <= max holds, the cast to int64_t cannot overflow.
        if (max < 0 || number > static_cast<uint64_t>(max) || static_cast<int64_t>(number) < min) return refuse();
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) {
        int64_t number = value.get<int64_t>();
        if (number < min || number > max) return refuse();
        return number;
    }
    if (!value.is_number_float()) return refuse();
    double number = value.get<double>();
    // Only doubles inside the int64 range convert; 2^63 itself does not.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // floor leaves 2.0 alone and turns 2.5 into 2, so only whole values pass. The range test comes
    // first because converting a double outside int64 is undefined; it also refuses NaN.
    if (!(number >= -kTwoTo63 && number < kTwoTo63) || number != std::floor(number)) return refuse();
    auto whole = static_cast<int64_t>(number);
    if (whole < min || whole > max) return refuse();
    return whole;
}

JsonUtil::Result<float> JsonUtil::ReadFloat(const json& value, float min, float max)
{
    if (value.is_number()) {
        double number = value.get<double>();
        // Compared as doubles, so a number too large for a float is refused before it is narrowed.
        // NaN fails both comparisons.
        if (number >= min && number <= max) return static_cast<float>(number);
    }
    // With the default limits, the message would otherwise print two bounds of dozens of digits.
    if (min == std::numeric_limits<float>::lowest() && max == std::numeric_limits<float>::max())
        return tl::unexpected(fmt::format("expected a number within the range of a float, got {}", Describe(value)));
    return tl::unexpected(fmt::format("expected a number from {} to {}, got {}", min, max, Describe(value)));
}

JsonUtil::Result<double> JsonUtil::ReadDouble(const json& value, double min, double max)
{
    if (value.is_number()) {
        double number = value.get<double>();
        if (number >= min && number <= max) return number;
    }
    if (min == std::numeric_limits<double>::lowest() && max == std::numeric_limits<double>::max())
        return tl::unexpected(fmt::format("expected a number, got {}", Describe(value)));
    return tl::unexpected(fmt::format("expected a number from {} to {}, got {}", min, max, Describe(value)));
}

JsonUtil::Result<glm::vec2> JsonUtil::ReadVec2(const json& value) { return ReadNumbers<2>(value); }

JsonUtil::Result<glm::vec3> JsonUtil::ReadVec3(const json& value) { return ReadNumbers<3>(value); }

JsonUtil::Result<glm::vec4> JsonUtil::ReadVec4(const json& value) { return ReadNumbers<4>(value); }

JsonUtil::Result<glm::quat> JsonUtil::ReadQuat(const json& value)
{
    auto numbers = ReadNumbers<4>(value);
    if (!numbers) return tl::unexpected(numbers.error());
    // JSON holds x, y, z, w, while this glm constructor takes w first.
    glm::quat rotation(numbers->w, numbers->x, numbers->y, numbers->z);
    // Any usable length is accepted and divided out: [0, 0, 0, 2] becomes the identity. Very large
    // elements can overflow the length to infinity, which is refused along with lengths near zero.
    float length = glm::length(rotation);
    if (!(length > 1e-6f) || !std::isfinite(length))
        return tl::unexpected(fmt::format("rotation {} has no direction", value.dump()));
    return rotation / length;
}

JsonUtil::Result<glm::quat> JsonUtil::ReadEuler(const json& value)
{
    return ReadNumbers<3>(value).map([](const glm::vec3& degrees) { return Math::Euler(degrees); });
}

// Text goes to ReadHexColor and arrays of 3 or 4 to ReadNumbers. Values in arrays are not limited
// to 0..1. An array of another length falls through to the final message, which names both
// accepted forms.
JsonUtil::Result<glm::vec4> JsonUtil::ReadColor(const json& value)
{
    if (value.is_string()) return ReadHexColor(value.get_ref<const std::string&>());
    if (value.is_array() && value.size() == 3)
        return ReadNumbers<3>(value).map([](const glm::vec3& rgb) { return glm::vec4(rgb, 1.0f); });
    if (value.is_array() && value.size() == 4) return ReadNumbers<4>(value);
    return tl::unexpected(
        fmt::format("expected a colour as [r, g, b, a] numbers or \"#rrggbb\" text, got {}", Describe(value)));
}

json JsonUtil::WriteVec2(const glm::vec2& value) { return WriteNumbers<2>(value); }

json JsonUtil::WriteVec3(const glm::vec3& value) { return WriteNumbers<3>(value); }

json JsonUtil::WriteVec4(const glm::vec4& value) { return WriteNumbers<4>(value); }

// Order x, y, z, w, as ReadQuat expects; the value is written as given, without normalising.
json JsonUtil::WriteQuat(const glm::quat& value)
{
    return WriteNumbers<4>(glm::vec4(value.x, value.y, value.z, value.w));
}

json JsonUtil::WriteEuler(const glm::quat& value) { return WriteNumbers<3>(Math::EulerAngles(value)); }

json JsonUtil::WriteColor(const glm::vec4& value) { return WriteNumbers<4>(value); }

// Rounds to the nearest of 256 steps, so 0.5 becomes 127.5, then 128, written "80". Reading that
// back gives 0.50196, so a colour may shift slightly; WriteColor keeps the floats.
json JsonUtil::WriteColorHex(const glm::vec4& value)
{
    int bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<int>(std::lround(Math::Clamp01(value[i]) * 255.0f));
    // Decided on the rounded byte: an alpha of 0.999 gives 254.7, rounds to 255 and counts as
    // opaque.
    if (bytes[3] == 255) return fmt::format("#{:02x}{:02x}{:02x}", bytes[0], bytes[1], bytes[2]);
    return fmt::format("#{:02x}{:02x}{:02x}{:02x}", bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Reads the file in 16 KB pieces, then gives the text to Parse with the path as its name. The
// unique_ptr closes the file on every return.
JsonUtil::Result<json> JsonUtil::LoadFile(const std::filesystem::path& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return tl::unexpected(fmt::format("{}: cannot be opened ({})", path.string(), ErrnoText()));
    std::string text;
    char buffer[16384];
    for (;;) {
        size_t count = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, count);
        // Tested after each piece, so an oversized file stops the loop at most one buffer past the
        // limit, without asking for its size beforehand.
        if (text.size() > kMaxFileBytes)
            return tl::unexpected(
                fmt::format("{}: is larger than {} MB; not read", path.string(), kMaxFileBytes >> 20));
        if (count < sizeof buffer) break;
    }
    // A short read ends the loop at the end of the file and on a failure alike; without this test
    // a partly read file would be parsed as if whole.
    if (std::ferror(file.get()))
        return tl::unexpected(fmt::format("{}: cannot be read ({})", path.string(), ErrnoText()));
    return Parse(text, path.string());
}

JsonUtil::Result<json> JsonUtil::Parse(std::string_view text, std::string_view name)
{
    // Runs before json::parse, so text nested too deeply never becomes a value that recursive code
    // has to walk.
    if (size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
        auto [line, column] = LineAndColumn(text, deep);
        return tl::unexpected(
            fmt::format("{}: line {}, column {}: nested deeper than {} levels", name, line, column, kMaxDepth));
    }
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& error) {
        // `byte` counts the characters read, so the offending one is at byte - 1
        auto [line, column] = LineAndColumn(text, error.byte > 0 ? error.byte - 1 : 0);
        return tl::unexpected(fmt::format("{}: line {}, column {}: {}", name, line, column, Reason(error.what())));
    } catch (const json::exception& error) {
        // Errors without a position, such as a number too large for a double, which nlohmann
        // reports as out of range and not as a parse error.
        return tl::unexpected(fmt::format("{}: {}", name, Reason(error.what())));
    }
}

} // namespace engine
