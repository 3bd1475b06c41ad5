#pragma once

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

/// Runs a piece of a test in a process of its own, as the player runs the game: an ordinary user.
/// When the tests run as root, permission bits stop nothing, so the child drops to the user
/// "nobody" first and the folders it works in are handed over to that user.
class PlayerProcess {
public:
    static constexpr uid_t kPlayerId = 65534; ///< nobody, when the tests run as root

    static bool RunningAsRoot() { return ::geteuid() == 0; }

    /// Makes `path` and everything under it belong to the player (nothing to do unless root).
    static void HandOver(const std::filesystem::path& path)
    {
        if (!RunningAsRoot()) return;
        ChangeOwner(path, kPlayerId);
        std::error_code error;
        if (std::filesystem::is_directory(path, error) && !std::filesystem::is_symlink(path, error))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
                ChangeOwner(entry.path(), kPlayerId);
    }

    /// A file the player may not read: root's with mode 0600 when the tests run as root (the way
    /// a file copied in by an administrator ends up), mode 0000 otherwise.
    static void MakeUnreadable(const std::filesystem::path& file)
    {
        if (RunningAsRoot()) {
            ChangeOwner(file, 0);
            ::chmod(file.c_str(), 0600);
        } else {
            ::chmod(file.c_str(), 0);
        }
    }

    /// Runs `work` in a child process as the player and returns the text it gave back; nothing
    /// when the child could not become the player or did not finish.
    static std::optional<std::string> Run(const std::function<std::string()>& work)
    {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return std::nullopt;
        pid_t child = ::fork();
        if (child < 0) return std::nullopt;
        if (child == 0) {
            ::close(pipeFds[0]);
            if (RunningAsRoot()
                && (::setgroups(0, nullptr) != 0 || ::setgid(kPlayerId) != 0 || ::setuid(kPlayerId) != 0))
                ::_exit(2);
            std::string result = work();
            size_t done = 0;
            while (done < result.size()) {
                ssize_t put = ::write(pipeFds[1], result.data() + done, result.size() - done);
                if (put < 0 && errno == EINTR) continue;
                if (put <= 0) ::_exit(3);
                done += static_cast<size_t>(put);
            }
            // No destructors: they belong to the parent's copy of everything.
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        std::string result;
        char buffer[4096];
        for (;;) {
            ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            result.append(buffer, static_cast<size_t>(got));
        }
        ::close(pipeFds[0]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
        return result;
    }

private:
    static void ChangeOwner(const std::filesystem::path& path, uid_t owner)
    {
        // The link itself, never what it points to.
        [[maybe_unused]] int changed = ::lchown(path.c_str(), owner, owner);
    }
};

} // namespace testing_support
