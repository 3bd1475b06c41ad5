#include "platform/social/GamesServiceWorker.h"

#include <algorithm>

namespace engine {

GamesServiceWorker::GamesServiceWorker()
    : thread([this] { Run(); })
{
}

GamesServiceWorker::~GamesServiceWorker()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void GamesServiceWorker::Submit(const Request& request)
{
    {
        std::lock_guard lock(mutex);
        waiting.push_back({ Clock::now() + request.delay, submitted++, request });
    }
    wake.notify_all();
}

std::vector<GamesServiceWorker::Answer> GamesServiceWorker::TakeAnswers()
{
    std::lock_guard lock(mutex);
    std::vector<Answer> taken;
    taken.swap(answers);
    return taken;
}

void GamesServiceWorker::Run()
{
    std::unique_lock lock(mutex);
    while (!stopping) {
        if (waiting.empty()) {
            wake.wait(lock);
            continue;
        }
        auto next = std::min_element(waiting.begin(), waiting.end(),
            [](const Waiting& a, const Waiting& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        if (Clock::now() < next->due) {
            // A new request or the stop wakes it early; it then looks again. The wait gets a
            // copy of the time: a request submitted meanwhile may move the vector's elements.
            const Clock::time_point due = next->due;
            wake.wait_until(lock, due);
            continue;
        }
        answers.push_back({ next->request.ticket, next->request.succeeds, std::this_thread::get_id() });
        waiting.erase(next);
    }
}

} // namespace engine
