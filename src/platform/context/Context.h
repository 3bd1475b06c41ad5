#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ObjectTable;
struct LogSinks;

/// Everything one run of the engine owns: objects and scenes, routines, time, input, screen,
/// physics, stores, audio, renderer state, the random source. The static facades (`Time`,
/// `Input`, `Prefs`, `SceneManager`, `Templates`, ...) reach the current context, so two contexts
/// can live side by side in one process (tests do) and a run starts from nothing.
///
/// Each module keeps its state in a slot: `Context::Current().Get<CameraList>()` makes the
/// slot's object on first use and the context destroys it, newest first. The game may keep its
/// own per-run state the same way. Main thread only; a worker thread keeps the context it was
/// made for and hands its results over to the main thread.
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    /// The context the facades reach.
    static Context& Current()
    {
        assert(current && "No current engine context. Make one (engine::Context) and call MakeCurrent().");
        return *current;
    }
    static Context* CurrentOrNull() { return current; }
    /// Makes this the context the facades reach; returns the one that was current before.
    Context* MakeCurrent();
    /// Makes `context` (which may be null) current.
    static void SetCurrent(Context* context) { current = context; }

    /// Unique among the contexts of this process; handles carry it so that a handle of one
    /// context never resolves in another.
    uint32_t Serial() const { return serial; }

    /// The slot's object of type T, made (default-constructed) on first use.
    template <class T> T& Get()
    {
        size_t index = SlotIndex<T>();
        if (index < slots.size() && slots[index].object) return *static_cast<T*>(slots[index].object);
        return *static_cast<T*>(Make(
            index, [] { return static_cast<void*>(new T()); }, [](void* object) { delete static_cast<T*>(object); }));
    }
    /// The slot's object of type T, or null when it has not been made.
    template <class T> T* Find() const
    {
        size_t index = SlotIndex<T>();
        return index < slots.size() ? static_cast<T*>(slots[index].object) : nullptr;
    }

    /// The object table, kept at hand: every handle resolves through it.
    ObjectTable& Objects() { return *objects; }
    /// The log's sinks, made with the context and never moved, so that its worker threads may log
    /// while the main thread makes slots.
    LogSinks& Sinks() { return *sinks; }

private:
    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
        bool making = false; ///< its constructor is running
    };

    /// Slot numbers are handed out once per type and are the same for every context.
    static size_t NewSlotIndex();
    template <class T> static size_t SlotIndex()
    {
        static const size_t index = NewSlotIndex();
        return index;
    }
    void* Make(size_t index, void* (*make)(), void (*destroy)(void*));

    static inline Context* current = nullptr;

    uint32_t serial;
    std::vector<Slot> slots;
    std::vector<size_t> made; ///< slot indices in the order their objects were made
    ObjectTable* objects = nullptr;
    std::unique_ptr<LogSinks> sinks;
    bool tearingDown = false;
};

} // namespace engine
