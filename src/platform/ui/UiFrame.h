#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Sprite;
class UiRect;

/// The interface as laid out this frame: every root canvas's active elements placed from their
/// anchors, and the graphics in drawing order (back to front) with the masks that clip them.
/// Holds plain pointers: use it within the step that built it.
class UiFrame {
public:
    struct Clip {
        const UiRect* mask = nullptr;
        int parent = -1;
        Rect screenBounds; ///< pixels; intersected with the masks above
        const Sprite* shape = nullptr; ///< the mask's image sprite; null clips to the rectangle
    };
    struct Entry {
        Graphic* graphic = nullptr;
        int clip = 0;
        bool drawn = true; ///< false for a mask graphic that only clips
    };

    /// Lays out and collects every active root canvas.
    void Build();
    void Add(Canvas& canvas);
    void Clear();

    const std::vector<Entry>& entries() const { return list; }
    const std::vector<Clip>& clips() const { return clipList; }
    /// Whether a screen point is inside every mask of a clip.
    bool InsideClip(int clip, glm::vec2 screen) const;
    /// The object of the topmost raycast target under a screen point, or null.
    GameObject* Raycast(glm::vec2 screen) const;

private:
    void Visit(GameObject& object, int clip);

    std::vector<Entry> list;
    std::vector<Clip> clipList;
};

} // namespace engine
