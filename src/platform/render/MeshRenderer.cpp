/*
 * Ties a scene object to a mesh and its material slots, and lists the active renderers of the
 * current context. The mesh is built from the shape on creation unless one is already set;
 * activation and deactivation enter and remove the renderer in the list. Materials stay shared
 * until material() or materials() is called, which put registered copies into the slots. Such a
 * swap also ends a static batch's cover for that slot, because the cover depends on the slot still
 * holding the material recorded by SetBatch.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/context/Context.h"
#include "platform/render/Mesh.h"
#include "platform/render/StaticBatch.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(MeshRenderer)

namespace {
struct MeshRenderers {
    std::vector<MeshRenderer*> list;
};

std::vector<MeshRenderer*>& List() { return Context::Current().Get<MeshRenderers>().list; }
} // namespace

void MeshRenderer::Reflect(Reflector& r)
{
    r.Field("shape", shape);
    r.Field("materials", slots);
    r.Field("castShadows", castShadows);
    r.Field("receiveShadows", receiveShadows);
    r.Field("static", isStatic);
}

void MeshRenderer::OnCreate() { EnsureMesh(); }

namespace {

/// A headless run draws nothing and reads no mesh: of a mesh it keeps only the bounds, and lets
/// the vertices and triangles go, which were most of a world's memory. Colliders hold the
/// geometry they need themselves.
void KeepForHeadless(Mesh* mesh)
{
    if (mesh && !Mesh::DrawDataWanted()) mesh->KeepOnlyBounds();
}

} // namespace

void MeshRenderer::EnsureMesh()
{
    // An existing mesh is never rebuilt, so calling this again changes nothing.
    if (!meshData && !shape.Empty()) {
        meshData = shape.Build(gameObject().Path());
        KeepForHeadless(meshData.get());
    }
}

void MeshRenderer::OnActivate()
{
    // listSlot is this renderer's index in the list, or -1 when it is not listed; the check
    // prevents a second entry that Unlist would not remove.
    if (listSlot >= 0) return;
    listSlot = static_cast<int>(List().size());
    List().push_back(this);
}

void MeshRenderer::OnDeactivate() { Unlist(); }

MeshRenderer::~MeshRenderer() { Unlist(); }

// Removes in constant time by moving the last entry into the gap: taking A out of [A, B, C] leaves
// [C, B]. The order is therefore not kept, and code walking Active() must not deactivate renderers
// on the way. The destructor may call this after OnDeactivate, since an unlisted renderer returns
// at once.
void MeshRenderer::Unlist()
{
    if (listSlot < 0) return;
    auto& list = List();
    MeshRenderer* last = list.back();
    list[static_cast<size_t>(listSlot)] = last;
    last->listSlot = listSlot;
    list.pop_back();
    // Must come last: when this renderer is itself the last entry, the lines above write its old
    // slot back.
    listSlot = -1;
}

const std::vector<MeshRenderer*>& MeshRenderer::Active() { return List(); }

Material* MeshRenderer::sharedMaterial() const { return slots.empty() ? nullptr : slots.front().get(); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    if (slots.empty())
        slots.emplace_back(std::move(material));
    else
        slots.front() = MaterialRef(std::move(material));
    // Forgets the earlier copy, so the next material() call copies the new material, even if that
    // was this renderer's own copy handed back.
    if (!ownCopies.empty()) ownCopies.front().reset();
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialRef> materials)
{
    slots = std::move(materials);
    ownCopies.clear();
}

Material* MeshRenderer::material()
{
    if (slots.empty() || !slots.front()) return nullptr;
    if (ownCopies.size() < slots.size()) ownCopies.resize(slots.size());
    // Equal pointers mean the slot already holds this renderer's copy, so repeated calls return
    // the same material and do not copy again.
    if (ownCopies.front() != slots.front().shared()) {
        auto copy = std::make_shared<Material>(*slots.front());
        Material::Register(copy);
        ownCopies.front() = copy;
        slots.front() = MaterialRef(copy);
    }
    return slots.front().get();
}

std::vector<Material*> MeshRenderer::materials()
{
    if (ownCopies.size() < slots.size()) ownCopies.resize(slots.size());
    std::vector<Material*> result;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] && ownCopies[i] != slots[i].shared()) {
            auto copy = std::make_shared<Material>(*slots[i]);
            Material::Register(copy);
            ownCopies[i] = copy;
            slots[i] = MaterialRef(copy);
        }
        // Empty slots add a null, which keeps result indices equal to slot indices.
        result.push_back(slots[i].get());
    }
    return result;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh)
{
    meshData = std::move(mesh);
    // In a headless run this strips the caller's mesh itself, so everyone sharing it loses the
    // triangles too.
    KeepForHeadless(meshData.get());
}

BoundingBox MeshRenderer::worldBounds() const
{
    if (!meshData) return {};
    return meshData->bounds().Transformed(transform().localToWorld());
}

bool MeshRenderer::CoveredByBatch(size_t slot) const
{
    StaticBatch* owner = batchRef.get();
    if (!owner || !owner->isActiveAndEnabled() || slot >= slots.size() || slot >= batchedMaterials.size()) return false;
    // Compares pointers only. After material() replaces slot 0, this turns false for that slot
    // while the others stay covered.
    return slots[slot].get() == batchedMaterials[slot];
}

StaticBatch* MeshRenderer::batch() const { return batchRef.get(); }

// `materials` runs parallel to the slots; slots beyond its end count as not covered.
void MeshRenderer::SetBatch(StaticBatch* batch, std::vector<const Material*> materials)
{
    batchRef = batch;
    batchedMaterials = std::move(materials);
}

} // namespace engine
