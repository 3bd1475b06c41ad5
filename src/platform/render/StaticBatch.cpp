/*
 * Merges static renderers' submeshes into shared meshes and works out which index ranges of them
 * to draw. Combine builds the groups, each part remembering its renderer, slot and index range;
 * VisibleRanges then reads the renderers' present state at each call, so hiding one needs no new
 * merge. Vertices are stored in the root's space, so the root can move freely, but a renderer
 * moved relative to it stays where it was merged until Combine runs again. Active batches are
 * listed in the current Context.
 */
#include "platform/render/StaticBatch.h"

#include <map>
#include <tuple>

#include "platform/app/Application.h"
#include "platform/context/Context.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(StaticBatch)

namespace {
struct StaticBatches {
    std::vector<StaticBatch*> list;
};

std::vector<StaticBatch*>& List() { return Context::Current().Get<StaticBatches>().list; }
} // namespace

// Nothing to reflect: the groups are built from the renderers in OnStart.
void StaticBatch::Reflect(Reflector& /*r*/) { }

void StaticBatch::OnStart() { Combine(); }

void StaticBatch::OnActivate()
{
    if (listSlot >= 0) return;
    listSlot = static_cast<int>(List().size());
    List().push_back(this);
}

// Removes in constant time by moving the last entry into the gap: taking A out of A, B, C leaves
// C, B, with C's listSlot now 0. When this batch is itself the last, the move changes nothing, and
// listSlot must be reset after it.
void StaticBatch::OnDeactivate()
{
    if (listSlot < 0) return;
    auto& list = List();
    StaticBatch* last = list.back();
    list[static_cast<size_t>(listSlot)] = last;
    last->listSlot = listSlot;
    list.pop_back();
    listSlot = -1;
}

// Takes a batch that is still listed out of the list, which holds raw pointers; after an earlier
// OnDeactivate it does nothing.
StaticBatch::~StaticBatch() { OnDeactivate(); }

const std::vector<StaticBatch*>& StaticBatch::Active() { return List(); }

void StaticBatch::Combine()
{
    // Renderers of the previous merge are released first, so one that no longer qualifies is not
    // left tied to groups that are about to go. The reference is empty if the renderer is gone.
    for (Group& group : groups)
        for (Part& part : group.parts)
            if (MeshRenderer* renderer = part.renderer.get()) renderer->SetBatch(nullptr, {});
    groups.clear();
    // Nothing is drawn headless: no merged copies of the meshes.
    if (Application::IsHeadless()) return;
    glm::mat4 toRoot = transform().worldToLocal();
    // One group per material, shadow setting and layer: the same material with shadows on and off
    // makes two groups. The raw pointer is a sound key because the group's shared_ptr keeps the
    // material alive.
    std::map<std::tuple<const Material*, bool, int>, size_t> groupOf;
    for (MeshRenderer* renderer : gameObject().GetAllInChildren<MeshRenderer>(true)) {
        if (renderer->isStatic) renderer->EnsureMesh();
        const auto& mesh = renderer->mesh();
        if (!renderer->isStatic || !mesh || mesh->indices.empty()) continue;
        // A renderer that belongs to a nearer batch below this one stays with it.
        if (renderer->gameObject().GetInParents<StaticBatch>() != this) continue;
        glm::mat4 matrix = toRoot * renderer->transform().localToWorld();
        // Holds one entry per material slot, also for slots skipped below, so that its index stays
        // the slot number.
        std::vector<const Material*> merged;
        for (size_t slot = 0; slot < renderer->sharedMaterials().size(); ++slot) {
            const auto& material = renderer->sharedMaterials()[slot].shared();
            merged.push_back(material.get());
            if (!material || slot >= mesh->SubmeshCount()) continue;
            auto key = std::make_tuple(material.get(), renderer->castShadows, renderer->gameObject().Layer());
            auto [it, added] = groupOf.emplace(key, groups.size());
            if (added) {
                Group group;
                group.material = material;
                group.castShadows = renderer->castShadows;
                group.layer = renderer->gameObject().Layer();
                group.mesh = std::make_shared<Mesh>();
                group.mesh->name = gameObject().Name() + " (merged)";
                groups.push_back(std::move(group));
            }
            Group& group = groups[it->second];
            Mesh::Submesh source = mesh->GetSubmesh(slot);
            Part part;
            part.renderer = renderer;
            part.slot = slot;
            // Taken before Append, so the part starts where the merged mesh ended: after 300
            // indices, a submesh of 36 becomes first 300, count 36.
            part.firstIndex = static_cast<uint32_t>(group.mesh->indices.size());
            group.mesh->Append(*mesh, matrix, source.firstIndex, source.indexCount);
            part.indexCount = static_cast<uint32_t>(group.mesh->indices.size()) - part.firstIndex;
            // The bounds are those of the whole mesh, not of the one submesh, so culling may keep
            // a slot that is out of view.
            part.bounds = mesh->bounds().Transformed(matrix);
            group.parts.push_back(part);
        }
        renderer->SetBatch(this, std::move(merged));
    }
    // A new merge can have as many groups as the old one under an unmoved root, which
    // UpdateWorldBounds would take for unchanged.
    worldBounds.clear();
}

size_t StaticBatch::MergedCount() const
{
    size_t count = 0;
    for (const Group& group : groups)
        count += group.parts.size();
    return count;
}

// Each range is a first index and a count. Parts lie in index order, so (0, 36) and (36, 24) join
// into (0, 60); a skipped part between two others splits them into separate draws.
void StaticBatch::VisibleRanges(const Group& group, std::vector<std::pair<uint32_t, uint32_t>>& ranges) const
{
    ranges.clear();
    for (const Part& part : group.parts) {
        MeshRenderer* renderer = part.renderer.get();
        if (!renderer || !renderer->isActiveAndEnabled() || !renderer->CoveredByBatch(part.slot)) continue;
        if (!ranges.empty() && ranges.back().first + ranges.back().second == part.firstIndex)
            ranges.back().second += part.indexCount;
        else
            ranges.emplace_back(part.firstIndex, part.indexCount);
    }
}

void StaticBatch::UpdateWorldBounds() const
{
    const glm::mat4& model = transform().localToWorld();
    // Compared exactly: the smallest change of the root's matrix remakes the bounds of all groups.
    if (worldBounds.size() == groups.size() && model == worldBoundsFor) return;
    worldBoundsFor = model;
    worldBounds.assign(groups.size(), {});
    for (size_t g = 0; g < groups.size(); ++g)
        for (const Part& part : groups[g].parts)
            worldBounds[g].push_back(part.bounds.Transformed(model));
}

void StaticBatch::VisibleRanges(
    const Group& group, const Frustum& frustum, std::vector<std::pair<uint32_t, uint32_t>>& ranges) const
{
    ranges.clear();
    UpdateWorldBounds();
    // The index comes from the address, so `group` must be an element of this batch's Groups(),
    // not a copy.
    size_t index = static_cast<size_t>(&group - groups.data());
    if (index >= groups.size()) return;
    const std::vector<BoundingBox>& bounds = worldBounds[index];
    for (size_t i = 0; i < group.parts.size(); ++i) {
        const Part& part = group.parts[i];
        if (!frustum.Intersects(bounds[i])) continue;
        MeshRenderer* renderer = part.renderer.get();
        if (!renderer || !renderer->isActiveAndEnabled() || !renderer->CoveredByBatch(part.slot)) continue;
        if (!ranges.empty() && ranges.back().first + ranges.back().second == part.firstIndex)
            ranges.back().second += part.indexCount;
        else
            ranges.emplace_back(part.firstIndex, part.indexCount);
    }
}

} // namespace engine
