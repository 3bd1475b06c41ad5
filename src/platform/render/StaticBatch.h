#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/BoundingBox.h"
#include "platform/render/Frustum.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;

/// Sits on a map section's root and, when it starts, merges the meshes of the static
/// renderers below it (MeshRenderer::isStatic) into one mesh per material, drawn with one
/// call each. Merged renderers keep their state: one that is deactivated or disabled drops out
/// of the merged draw, and one whose material changes is drawn on its own again.
class StaticBatch : public Component {
public:
    struct Part {
        ObjRef<MeshRenderer> renderer;
        size_t slot = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        BoundingBox bounds; ///< in the batch root's own space
    };
    struct Group {
        std::shared_ptr<Material> material;
        bool castShadows = true;
        int layer = 0; ///< the layer of the merged objects (cameras cull groups by layer)
        std::shared_ptr<Mesh> mesh; ///< in the batch root's own space
        std::vector<Part> parts;
    };

    void Reflect(Reflector& r) override;
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    ~StaticBatch() override;

    /// Merges now (again: renderers merged before are merged afresh).
    void Combine();
    const std::vector<Group>& Groups() const { return groups; }
    /// How many renderer slots the groups hold.
    size_t MergedCount() const;

    /// Index ranges of `group` to draw now: the parts whose renderer is active, enabled and
    /// still uses the group's material, with neighbouring ranges joined.
    void VisibleRanges(const Group& group, std::vector<std::pair<uint32_t, uint32_t>>& ranges) const;
    /// The same, leaving out the parts wholly outside `frustum` (world space): a section's
    /// merged mesh reaches far beyond a view, and every vertex sent costs as much as a drawn one.
    void VisibleRanges(
        const Group& group, const Frustum& frustum, std::vector<std::pair<uint32_t, uint32_t>>& ranges) const;

    static const std::vector<StaticBatch*>& Active();

private:
    /// The parts' bounds in world space, made again when the batch root has moved.
    void UpdateWorldBounds() const;

    std::vector<Group> groups;
    mutable std::vector<std::vector<BoundingBox>> worldBounds; ///< per group, per part
    mutable glm::mat4 worldBoundsFor { 0.0f };
    int listSlot = -1;
};

} // namespace engine
