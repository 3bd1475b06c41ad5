#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

class LogCapture;

/// The platform log: plain lines to stderr and to longhaul.log in the data folder of the current
/// context's run. Lines start with the subsystem ("store: prefs.db ..."). Safe to call from the
/// threads of the current context; before any context exists, lines go to stderr alone.
class Log {
public:
    template <typename... Args> static void Debug(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Debug, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args> static void Info(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args> static void Warn(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Warn, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args> static void Error(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    static void Write(LogLevel level, std::string_view line);

    /// Starts copying every line into `file` (truncated first), beginning with the lines `earlier`
    /// caught before the file could be opened. Returns false, with a line on stderr, when the file
    /// cannot be opened; logging to stderr goes on.
    static bool OpenFile(const std::filesystem::path& file, const LogCapture* earlier = nullptr);
    static void CloseFile();
    /// Keeps the logs of the `earlier` runs before this one beside `file`: `file` becomes
    /// `file.1`, `file.1` becomes `file.2`, and so on; the oldest goes. One line if a move fails.
    static void KeepEarlierRuns(const std::filesystem::path& file, int earlier);

    /// Lines below this level are not printed on stderr (they still reach the file and captures);
    /// a setting of the current context.
    static void SetStderrLevel(LogLevel level);
};

/// Collects every log line the current context writes while it lives; tests use it to check
/// "one clear line".
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    /// Number of captured lines that contain `text`.
    size_t Count(std::string_view text) const;
    void Clear();

private:
    friend class Log;
    void Add(LogLevel level, std::string_view line);
    struct State;
    State* state;
};

} // namespace engine
