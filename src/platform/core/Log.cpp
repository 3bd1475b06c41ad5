/*
 * Sends each log line to the sinks of the current context: stderr, the optional log file and any
 * live captures. Log::Write does this under the sinks' mutex, so these outputs receive lines in
 * the same order. Captures register themselves with the sinks and have a mutex of their own, taken
 * after the sinks' mutex where both are held. Code holding the sinks' mutex must not call
 * Log::Write, which would lock it again. For the file, KeepEarlierRuns belongs before OpenFile,
 * because opening truncates.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/context/Context.h"
#include "platform/core/LogSinks.h"

namespace engine {

// The mutex guards both vectors, which grow together: levels[i] belongs to lines[i]. `sinks` is
// set once in the constructor.
struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<LogLevel> levels; ///< of each line
    LogSinks* sinks = nullptr;
};

LogSinks::LogSinks()
{
    // The logger is built directly and not through spdlog's factory functions, so it is not
    // registered under its name and several contexts can each have one.
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    stderrLogger = std::make_shared<spdlog::logger>("longhaul", sink);
    stderrLogger->set_pattern("%v");
    // The logger passes everything; the threshold is stderrLevel, applied in Log::Write.
    stderrLogger->set_level(spdlog::level::trace);
}

LogSinks::~LogSinks()
{
    if (fileLogger) fileLogger->flush();
}

namespace {

// Null when no context exists, which lets Write and SetStderrLevel work or quietly return that
// early.
LogSinks* CurrentSinks()
{
    Context* context = Context::CurrentOrNull();
    return context ? &context->Sinks() : nullptr;
}

spdlog::level::level_enum ToSpd(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return spdlog::level::debug;
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warn:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    // Reached only by a value outside the enum.
    return spdlog::level::info;
}

} // namespace

void Log::Write(LogLevel level, std::string_view line)
{
    LogSinks* current = CurrentSinks();
    if (!current) {
        // Before any run exists (the command line): plain stderr.
        if (level >= LogLevel::Info) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        return;
    }
    LogSinks& sinks = *current;
    std::lock_guard lock(sinks.mutex);
    // The line is passed as an argument to "{}" so that braces in it are not read as format
    // fields.
    if (level >= sinks.stderrLevel) sinks.stderrLogger->log(ToSpd(level), "{}", line);
    if (sinks.fileLogger) {
        sinks.fileLogger->log(ToSpd(level), "{}", line);
        if (level >= LogLevel::Warn) sinks.fileLogger->flush();
    }
    for (LogCapture* capture : sinks.captures)
        capture->Add(level, line);
}

// Replays the earlier lines and installs the logger under one lock, so no new line can land
// between the two. If opening throws, fileLogger is not touched.
bool Log::OpenFile(const std::filesystem::path& file, const LogCapture* earlier)
{
    LogSinks& sinks = Context::Current().Sinks();
    std::lock_guard lock(sinks.mutex);
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), true);
        auto logger = std::make_shared<spdlog::logger>("longhaul-file", sink);
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
        logger->set_level(spdlog::level::trace);
        logger->flush_on(spdlog::level::warn);
        if (earlier) {
            std::lock_guard caught(earlier->state->mutex);
            for (size_t i = 0; i < earlier->state->lines.size(); ++i)
                logger->log(ToSpd(earlier->state->levels[i]), "{}", earlier->state->lines[i]);
        }
        sinks.fileLogger = std::move(logger);
        return true;
    } catch (const spdlog::spdlog_ex& e) {
        // Goes straight to the stderr logger, since Log::Error would try to take the mutex held
        // here.
        sinks.stderrLogger->error("log: {} cannot be opened ({}); logging to stderr only", file.string(), e.what());
        return false;
    }
}

void Log::CloseFile()
{
    LogSinks& sinks = Context::Current().Sinks();
    std::lock_guard lock(sinks.mutex);
    if (sinks.fileLogger) sinks.fileLogger->flush();
    sinks.fileLogger.reset();
}

// Works from the oldest down. With earlier = 2, file.1 moves to file.2 and then file to file.1;
// the other order would overwrite file.1 before it had moved. A missing log is skipped.
void Log::KeepEarlierRuns(const std::filesystem::path& file, int earlier)
{
    auto numbered = [&](int n) { return n == 0 ? file : std::filesystem::path(file.string() + "." + std::to_string(n)); };
    std::error_code error;
    for (int n = earlier; n >= 1; --n) {
        if (!std::filesystem::exists(numbered(n - 1), error)) continue;
        std::filesystem::rename(numbered(n - 1), numbered(n), error);
        if (error) {
            Log::Warn("log: {} cannot be kept as {} ({})", numbered(n - 1).string(), numbered(n).string(), error.message());
            // Going on would move the next newer log over the one that just failed to move.
            return;
        }
    }
}

void Log::SetStderrLevel(LogLevel level)
{
    LogSinks* current = CurrentSinks();
    if (!current) return;
    LogSinks& sinks = *current;
    std::lock_guard lock(sinks.mutex);
    sinks.stderrLevel = level;
}

LogCapture::LogCapture()
    : state(new State)
{
    LogSinks& sinks = Context::Current().Sinks();
    // Remembered so that the destructor leaves the same sinks it joined, whichever context is
    // current by then. Those sinks must outlive the capture.
    state->sinks = &sinks;
    std::lock_guard lock(sinks.mutex);
    sinks.captures.push_back(this);
}

LogCapture::~LogCapture()
{
    {
        LogSinks& sinks = *state->sinks;
        std::lock_guard lock(sinks.mutex);
        // Write calls Add while holding this mutex, so once the erase is done no thread can still
        // be using the state deleted below.
        std::erase(sinks.captures, this);
    }
    delete state;
}

void LogCapture::Add(LogLevel level, std::string_view line)
{
    std::lock_guard lock(state->mutex);
    state->lines.emplace_back(line);
    state->levels.push_back(level);
}

// Returns a copy, so the caller can go through it while other threads keep logging.
std::vector<std::string> LogCapture::Lines() const
{
    std::lock_guard lock(state->mutex);
    return state->lines;
}

size_t LogCapture::Count(std::string_view text) const
{
    std::lock_guard lock(state->mutex);
    return static_cast<size_t>(std::count_if(state->lines.begin(), state->lines.end(),
        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

void LogCapture::Clear()
{
    std::lock_guard lock(state->mutex);
    state->lines.clear();
    state->levels.clear();
}

} // namespace engine
