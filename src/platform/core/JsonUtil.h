#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

namespace engine {

/// Vectors, rotations and colours in JSON, and loading JSON files with usable error texts.
/// Readers return a short reason on failure ("expected an array of 3 numbers") and log nothing:
/// the caller knows the file and field and logs one line with them. Safe on any thread.
class JsonUtil {
public:
    template <typename T> using Result = tl::expected<T, std::string>;

    /// Deepest nesting of arrays and objects a parsed text may have. The game's own documents
    /// nest at most 21 levels; deeper texts are refused before they reach recursive code.
    static constexpr int kMaxDepth = 128;
    /// Largest file LoadFile reads. The biggest asset is under 100 KB.
    static constexpr size_t kMaxFileBytes = 16u << 20;

    /// What a value is, for error texts: "5", "null", "an object", "the text \"abc\"" (long
    /// texts cut short, control characters escaped).
    static std::string Describe(const nlohmann::json& value);
    /// `text` in quotes and escaped as in JSON, cut short when long: safe inside one log line.
    static std::string Quote(std::string_view text);
    /// `text` as it is when it is short and holds no control character, else escaped and cut as
    /// Quote does, without the quotes: "Main\u0000".
    static std::string Printable(std::string_view text);
    /// Whether `text` holds a control character (below 0x20, or 0x7f): such a name would cut a
    /// path short or break a log line.
    static bool HasControlCharacter(std::string_view text);

    [[nodiscard]] static Result<std::string> ReadText(const nlohmann::json& value);
    /// The field `key` of `object`, if it is there, into `out` (left as it is when absent).
    /// False, with "key: what was wrong" added to `problems`, when it is there and malformed.
    [[nodiscard]] static bool ReadOptionalText(
        const nlohmann::json& object, std::string_view key, std::string& out, std::vector<std::string>& problems);
    [[nodiscard]] static bool ReadOptionalInt(const nlohmann::json& object, std::string_view key, int64_t min,
        int64_t max, int& out, std::vector<std::string>& problems);
    /// A text usable as a name: not empty and free of control characters.
    [[nodiscard]] static Result<std::string> ReadName(const nlohmann::json& value);
    [[nodiscard]] static Result<bool> ReadBool(const nlohmann::json& value);
    /// A whole number from `min` to `max` (2.0 counts as 2; 2.5, or 1e10 past `max`, do not).
    [[nodiscard]] static Result<int64_t> ReadInt(const nlohmann::json& value, int64_t min, int64_t max);
    /// A finite number from `min` to `max`, as a float.
    [[nodiscard]] static Result<float> ReadFloat(const nlohmann::json& value,
        float min = std::numeric_limits<float>::lowest(), float max = std::numeric_limits<float>::max());
    [[nodiscard]] static Result<double> ReadDouble(const nlohmann::json& value,
        double min = std::numeric_limits<double>::lowest(), double max = std::numeric_limits<double>::max());

    [[nodiscard]] static Result<glm::vec2> ReadVec2(const nlohmann::json& value); ///< [x, y]
    [[nodiscard]] static Result<glm::vec3> ReadVec3(const nlohmann::json& value); ///< [x, y, z]
    [[nodiscard]] static Result<glm::vec4> ReadVec4(const nlohmann::json& value); ///< [x, y, z, w]
    /// [x, y, z, w], normalised; an all-zero quaternion is refused.
    [[nodiscard]] static Result<glm::quat> ReadQuat(const nlohmann::json& value);
    /// [x, y, z] Euler angles in degrees, as Math::Euler turns them into a rotation.
    [[nodiscard]] static Result<glm::quat> ReadEuler(const nlohmann::json& value);
    /// [r, g, b, a] or [r, g, b] (alpha 1) as numbers, 0..1 (larger values pass for bright
    /// colours), or the text "#rrggbb" / "#rrggbbaa" in hex digits of either case.
    [[nodiscard]] static Result<glm::vec4> ReadColor(const nlohmann::json& value);

    /// Writers give what the readers take back. Numbers are written in the shortest form that
    /// reads back as the same float (0.1f is written 0.1, not 0.10000000149011612).
    static nlohmann::json WriteVec2(const glm::vec2& value);
    static nlohmann::json WriteVec3(const glm::vec3& value);
    static nlohmann::json WriteVec4(const glm::vec4& value);
    static nlohmann::json WriteQuat(const glm::quat& value);
    /// Euler angles in degrees, each in [0, 360).
    static nlohmann::json WriteEuler(const glm::quat& value);
    static nlohmann::json WriteColor(const glm::vec4& value);
    /// "#rrggbb" when opaque, else "#rrggbbaa"; channels are limited to 0..1 and rounded to 8 bits.
    static nlohmann::json WriteColorHex(const glm::vec4& value);

    /// Reads and parses a JSON file of at most kMaxFileBytes. The error is one line naming the
    /// file and what went wrong, with line and column (from 1, counted in bytes) for a syntax
    /// error or nesting deeper than kMaxDepth:
    /// "/a/b.json: line 3, column 7: syntax error while parsing object key - ...". Logs nothing.
    [[nodiscard]] static Result<nlohmann::json> LoadFile(const std::filesystem::path& path);
    /// Parses JSON text; `name` stands for the text in the error, as the path does in LoadFile.
    [[nodiscard]] static Result<nlohmann::json> Parse(std::string_view text, std::string_view name);
};

} // namespace engine
