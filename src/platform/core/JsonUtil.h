#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

    /// Reads and parses a JSON file. The error is one line naming the file and what went wrong,
    /// with line and column (from 1, counted in bytes) for a syntax error:
    /// "/a/b.json: line 3, column 7: syntax error while parsing object key - ...". Logs nothing.
    [[nodiscard]] static Result<nlohmann::json> LoadFile(const std::filesystem::path& path);
    /// Parses JSON text; `name` stands for the text in the error, as the path does in LoadFile.
    [[nodiscard]] static Result<nlohmann::json> Parse(std::string_view text, std::string_view name);
};

} // namespace engine
