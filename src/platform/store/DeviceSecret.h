#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

#include <tl/expected.hpp>

namespace engine {

/// The 32 random bytes from which the obscured store derives its keys. Made once per
/// installation and kept in a file only the user can read.
class DeviceSecret {
public:
    static constexpr size_t kSize = 32;

    enum class Problem {
        Missing, ///< no file
        Unavailable, ///< cannot be opened or read now (no permission, I/O error, not a file): content unknown
        Malformed, ///< read, and not exactly kSize bytes
    };
    struct Error {
        Problem problem;
        std::string reason; ///< as in "cannot be opened (Permission denied)"
        int errorNumber = 0; ///< errno of the call that failed; 0 when none did
    };
    /// Opens a file as ::open does; tests give one that fails.
    using OpenFunction = int (*)(const char* path, int flags);

    /// Reads the secret in `file` (with `open`, ::open by default). A secret other users may read
    /// is made owner-only, with one log line.
    [[nodiscard]] static tl::expected<DeviceSecret, Error> Load(
        const std::filesystem::path& file, OpenFunction open = nullptr);
    /// Makes a fresh secret and writes it to `file` (mode 0600), durably. Fails if the file exists.
    [[nodiscard]] static tl::expected<DeviceSecret, std::string> Create(const std::filesystem::path& file);

    DeviceSecret(const DeviceSecret& other) = default;
    DeviceSecret& operator=(const DeviceSecret& other) = default;
    ~DeviceSecret();

    std::span<const unsigned char, kSize> Bytes() const { return bytes; }

private:
    DeviceSecret() = default;
    std::array<unsigned char, kSize> bytes {};
};

} // namespace engine
