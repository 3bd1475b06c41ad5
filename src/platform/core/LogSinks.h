#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Log.h"

namespace spdlog {
class logger;
}

namespace engine {

/// Where one context's log lines go: stderr above a level, the run's log file, and the
/// captures tests hold. Made with its context, so worker threads of the context may log.
struct LogSinks {
    LogSinks();
    ~LogSinks();

    std::mutex mutex;
    std::shared_ptr<spdlog::logger> stderrLogger;
    std::shared_ptr<spdlog::logger> fileLogger;
    LogLevel stderrLevel = LogLevel::Info;
    std::vector<LogCapture*> captures;
};

} // namespace engine
