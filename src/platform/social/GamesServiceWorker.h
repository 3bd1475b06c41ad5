#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// The far side of the stand-in games service: a thread that answers each request after its
/// delay, as a real service answers over the network, and leaves the answers for the main thread
/// to take. It touches nothing of the engine, so it needs no context.
class GamesServiceWorker {
public:
    using Clock = std::chrono::steady_clock;

    struct Request {
        uint64_t ticket = 0;
        Clock::duration delay {};
        bool succeeds = true;
    };
    struct Answer {
        uint64_t ticket = 0;
        bool succeeded = false;
        std::thread::id answeredOn; ///< always the worker's thread
    };

    GamesServiceWorker();
    /// Stops at once: requests still waiting are dropped unanswered.
    ~GamesServiceWorker();
    GamesServiceWorker(const GamesServiceWorker&) = delete;
    GamesServiceWorker& operator=(const GamesServiceWorker&) = delete;

    void Submit(const Request& request);
    /// The answers given since the last call, in the order they were given.
    std::vector<Answer> TakeAnswers();
    std::thread::id ThreadId() const { return thread.get_id(); }

private:
    void Run();

    struct Waiting {
        Clock::time_point due;
        uint64_t order; ///< requests due at the same moment are answered in submission order
        Request request;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Waiting> waiting;
    std::vector<Answer> answers;
    uint64_t submitted = 0;
    bool stopping = false;
    std::thread thread; ///< last: it starts once everything above is made
};

} // namespace engine
