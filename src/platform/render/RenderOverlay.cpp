/*
 * Keeps the current Context's overlays as pairs of layer and pointer, sorted by layer, and draws
 * them in that order. The list does not own them; an overlay's destructor takes its entry out.
 */
#include "platform/render/RenderOverlay.h"

#include <algorithm>
#include <vector>

#include "platform/context/Context.h"

namespace engine {

namespace {
struct OverlayList {
    std::vector<std::pair<int, RenderOverlay*>> list;
};

std::vector<std::pair<int, RenderOverlay*>>& Overlays() { return Context::Current().Get<OverlayList>().list; }
} // namespace

RenderOverlay::~RenderOverlay() { Unregister(this); }

void RenderOverlay::Register(RenderOverlay* overlay, int layer)
{
    // Removing first lets a second call move the overlay to another layer instead of listing it
    // twice.
    Unregister(overlay);
    auto& overlays = Overlays();
    overlays.emplace_back(layer, overlay);
    // Stable, so overlays of one layer draw in the order they were registered.
    std::stable_sort(overlays.begin(), overlays.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

void RenderOverlay::Unregister(RenderOverlay* overlay)
{
    auto& overlays = Overlays();
    overlays.erase(
        std::remove_if(overlays.begin(), overlays.end(), [&](auto& entry) { return entry.second == overlay; }),
        overlays.end());
}

void RenderOverlay::DrawAll(int width, int height)
{
    auto overlays = Overlays(); // an overlay may unregister itself while drawing
    for (auto& [layer, overlay] : overlays)
        overlay->DrawOverlay(width, height);
}

} // namespace engine
