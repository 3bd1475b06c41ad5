/*
 * Runs submitted jobs on a small set of threads, in the order they were queued. Submit adds to the
 * queue under the mutex and Work takes from it; the destructor joins the workers once they have
 * emptied it.
 */
#include "platform/physics/ShapeBuilder.h"

#include <algorithm>

namespace engine {

namespace {
// A phone has up to eight cores and the main thread goes on loading meanwhile.
constexpr unsigned kMostWorkers = 7;
} // namespace

ShapeBuilder::~ShapeBuilder()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

std::future<void> ShapeBuilder::Submit(std::function<void()> job)
{
    std::packaged_task<void()> task(std::move(job));
    std::future<void> done = task.get_future();
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(task));
        unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        // Grows only while waiting jobs outnumber workers; 4 cores allow 3.
        if (workers.size() < std::min(kMostWorkers, cores - 1) && workers.size() < queue.size())
            workers.emplace_back([this] { Work(); });
    }
    wake.notify_one();
    return done;
}

void ShapeBuilder::Work()
{
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // Tests the queue, not the stop flag, so queued jobs still finish.
            if (queue.empty()) return;
            task = std::move(queue.front());
            queue.pop_front();
        }
        // Runs unlocked; an exception goes into the job's future.
        task();
    }
}

} // namespace engine
