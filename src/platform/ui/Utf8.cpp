/*
 * Turns UTF-8 bytes into code points and back. Decoding reads the lead byte for the sequence
 * length, gathers the continuation bytes and rejects forms that UTF-8 forbids; encoding appends
 * one code point at a time. Both directions put U+FFFD in place of what they cannot represent, so
 * neither reports an error.
 */
#include "platform/ui/Utf8.h"

namespace engine {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
} // namespace

std::u32string Utf8::Decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80 ? 0 : (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
        // The last byte needed sits at i + extra, so a sequence cut off by the end of the text is
        // replaced before the loop below could read past it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shift leaves just the lead byte's payload bits. E2 82 AC has extra 2 and mask 0x0F:
        // 2, then 0x82, then 0x20AC.
        char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        static const char32_t kLeast[4] = { 0, 0x80, 0x800, 0x10000 };
        // Overlong forms fail the least-value test: C0 80 gives 0, below 0x80. Stepping on by one
        // byte then makes two replacements of it.
        if (!valid || code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

void Utf8::Append(std::string& out, char32_t code)
{
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacement;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Utf8::Encode(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t code : text)
        Append(out, code);
    return out;
}

size_t Utf8::Length(std::string_view text) { return Decode(text).size(); }

} // namespace engine
