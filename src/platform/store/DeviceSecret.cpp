#include "platform/store/DeviceSecret.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace engine {

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

/// Makes a new directory entry survive a power loss.
void SyncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

DeviceSecret::~DeviceSecret() { sodium_memzero(bytes.data(), bytes.size()); }

tl::expected<DeviceSecret, DeviceSecret::Error> DeviceSecret::Load(const std::filesystem::path& file, OpenFunction open)
{
    // Non-blocking, so that a pipe put in its place cannot hold up the start.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    int fd = open ? open(file.c_str(), flags) : ::open(file.c_str(), flags);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT) return tl::unexpected(Error { Problem::Missing, "is missing", error });
        // Only a secret that was read can be judged: this one may be fine once it can be opened.
        return tl::unexpected(Error { Problem::Unavailable, "cannot be opened (" + ErrnoText(error) + ")", error });
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        return tl::unexpected(Error { Problem::Unavailable, "cannot be read (" + ErrnoText(error) + ")", error });
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return tl::unexpected(
            Error { Problem::Unavailable, S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a file" });
    }
    if (info.st_size != static_cast<off_t>(kSize)) {
        ::close(fd);
        return tl::unexpected(Error { Problem::Malformed,
            "holds " + std::to_string(info.st_size) + " bytes instead of " + std::to_string(kSize) });
    }
    DeviceSecret secret;
    size_t done = 0;
    while (done < kSize) {
        ssize_t got = ::read(fd, secret.bytes.data() + done, kSize - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            ::close(fd);
            return tl::unexpected(Error { Problem::Unavailable, "cannot be read (" + ErrnoText(error) + ")", error });
        }
        if (got == 0) {
            ::close(fd);
            return tl::unexpected(Error {
                Problem::Malformed, "holds " + std::to_string(done) + " bytes instead of " + std::to_string(kSize) });
        }
        done += static_cast<size_t>(got);
    }
    if ((info.st_mode & 077) != 0) {
        // Anyone who can read the secret can read and forge the saved state.
        const unsigned mode = info.st_mode & 07777;
        const int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;
        if (error == 0)
            Log::Warn(
                "store: {} could be read by other users (mode {:04o}); made it owner-only (0600)", file.string(), mode);
        else
            Log::Warn("store: {} can be read by other users (mode {:04o}) and cannot be made owner-only ({}); "
                      "make it readable by the player only",
                file.string(), mode, ErrnoText(error));
    }
    ::close(fd);
    return secret;
}

tl::expected<DeviceSecret, std::string> DeviceSecret::Create(const std::filesystem::path& file)
{
    if (sodium_init() < 0) return tl::unexpected(std::string("libsodium cannot start"));
    DeviceSecret secret;
    randombytes_buf(secret.bytes.data(), secret.bytes.size());

    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return tl::unexpected("cannot be created (" + ErrnoText(errno) + ")");
    size_t done = 0;
    int error = 0;
    while (done < kSize && error == 0) {
        ssize_t put = ::write(fd, secret.bytes.data() + done, kSize - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0)
            error = put < 0 ? errno : EIO;
        else
            done += static_cast<size_t>(put);
    }
    // Values sealed with this secret must never reach the disk before the secret itself does.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    if (error != 0) {
        // The file is ours (O_EXCL); a short one would only be moved aside at the next start.
        ::unlink(file.c_str());
        return tl::unexpected("cannot be written (" + ErrnoText(error) + ")");
    }
    SyncFolder(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path());
    return secret;
}

} // namespace engine
