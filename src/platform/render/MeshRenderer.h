#pragma once

#include <memory>
#include <vector>

#include "platform/render/BoundingBox.h"
#include "platform/render/Material.h"
#include "platform/render/MeshShape.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjRef.h"

namespace engine {

class Mesh;
class StaticBatch;

/// Draws a mesh with one material per submesh. The mesh comes from `shape` (scene data) or
/// from code (SetMesh, for generator components). Without a GL context the renderer keeps its
/// mesh, materials and flags and draws nothing.
class MeshRenderer : public Component {
public:
    MeshShape shape;
    bool castShadows = true;
    bool receiveShadows = true;
    /// Merged into the geometry of the StaticBatch above it when that batch starts.
    bool isStatic = false;

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    ~MeshRenderer() override;

    /// The first shared material, or null.
    Material* sharedMaterial() const;
    /// Replaces the first slot (making one when there is none) with a shared material.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<MaterialRef>& sharedMaterials() const { return slots; }
    void SetSharedMaterials(std::vector<MaterialRef> materials);
    /// This renderer's own copy of the first material, made on the first call (later calls
    /// return the same copy until a shared material is set). Null when there is no material.
    Material* material();
    /// Own copies of every slot.
    std::vector<Material*> materials();

    const std::shared_ptr<Mesh>& mesh() const { return meshData; }
    /// Builds the mesh from `shape` if there is none yet (a renderer that was never active).
    void EnsureMesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);
    /// The mesh's bounds in world space; empty without a mesh.
    BoundingBox worldBounds() const;

    /// Every renderer that is active and enabled in a live scene.
    static const std::vector<MeshRenderer*>& Active();

    /// For StaticBatch: the batch that holds this renderer's geometry, and the material each
    /// slot had when it was merged. A slot whose material changed since is drawn on its own.
    bool CoveredByBatch(size_t slot) const;
    void SetBatch(StaticBatch* batch, std::vector<const Material*> materials);
    StaticBatch* batch() const;

private:
    void Unlist();

    std::vector<MaterialRef> slots;
    std::vector<std::shared_ptr<Material>> ownCopies;
    std::shared_ptr<Mesh> meshData;
    ObjRef<StaticBatch> batchRef;
    std::vector<const Material*> batchedMaterials;
    int listSlot = -1;
};

} // namespace engine
