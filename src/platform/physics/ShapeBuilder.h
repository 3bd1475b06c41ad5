#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// Worker threads that build the collision shapes of static meshes while a scene loads, so
/// that the trees Bullet searches them by are ready before the first physics step without the
/// main thread waiting for each in turn. A job touches only what it was given; the physics
/// world waits for its future before it puts the shape into the world.
class ShapeBuilder {
public:
    ShapeBuilder() = default;
    ~ShapeBuilder();
    ShapeBuilder(const ShapeBuilder&) = delete;
    ShapeBuilder& operator=(const ShapeBuilder&) = delete;

    /// Runs `job` on a worker (started on first use).
    std::future<void> Submit(std::function<void()> job);

private:
    void Work();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::packaged_task<void()>> queue;
    std::vector<std::thread> workers;
    bool stopping = false;
};

} // namespace engine
