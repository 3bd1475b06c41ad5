/*
 * Keeps the object tree and drives the component lifecycles. NewObject and CopyTree only build
 * structure; ApplyActivation then compares an object's stored hierarchyActive with what its parent
 * and its own flag call for, and runs OnCreate, OnActivate or OnDeactivate on the objects that
 * change. A newly activated component waits in pendingStarts until OnStart has run, then joins the
 * step lists named by its stepsWanted bits. Destroy only marks and queues; FlushDestroys frees.
 * The flat objects vector owns the objects, with sceneSlot as each one's index, while roots and
 * children hold plain pointers.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/core/Log.h"
#include "platform/scene/CloneMap.h"
#include "platform/scene/FieldCopier.h"
#include "platform/time/RoutineScheduler.h"

namespace engine {

namespace {

// A component's failure is logged and contained: one broken step must not end the game.
template <class F> void Guarded(Component& component, const char* step, F&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        // Both handlers read the component, its object and its path, so the component must still
        // exist when the call throws. Destroy defers the freeing, which lets a step destroy its
        // own component.
        Log::Error("scene: {} on '{}' failed in {}: {}", component.Type().Name(), component.gameObject().Path(), step,
            e.what());
    } catch (...) {
        Log::Error("scene: {} on '{}' failed in {}", component.Type().Name(), component.gameObject().Path(), step);
    }
}

} // namespace

Scene::Scene(std::string name, bool live)
    : name(std::move(name))
    , live(live)
{
}

Scene::~Scene()
{
    // Set before the first root goes, so OnDeactivate and OnDestroy can ask IsUnloading. The loop
    // rereads roots on each turn, so a root created by one of those steps is destroyed as well.
    unloading = true;
    // Unloading runs the same deactivation and destruction steps as Destroy, root by root.
    while (!roots.empty())
        DestroyNow(roots.back()->gameObject());
    pendingStarts.clear();
}

void Scene::SetLive(bool isLive)
{
    if (live == isLive) return;
    // ApplyActivation takes this flag as the parent state of root objects, so it has to change
    // before the walk. The walk uses a copy of roots because activation steps may create or
    // reparent root objects.
    live = isLive;
    for (Transform* root : std::vector<Transform*>(roots))
        ApplyActivation(root->gameObject());
}

GameObject* Scene::NewObject(std::string objectName, GameObject* parent)
{
    assert((!parent || parent->scene == this) && "The parent of a new object must be in the same scene.");
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(objectName)));
    GameObject* created = object.get();
    // The slot is the index that push_back is about to fill: with 5 objects present, the new one
    // gets slot 5. ReleaseObject and MoveSubtreeTo rely on it to find the owning pointer without a
    // search.
    created->sceneSlot = objects.size();
    objects.push_back(std::move(object));
    if (parent) {
        created->ownTransform.parentTransform = &parent->ownTransform;
        parent->ownTransform.children.push_back(&created->ownTransform);
    } else {
        roots.push_back(&created->ownTransform);
    }
    return created;
}

GameObject* Scene::CreateObject(std::string objectName, GameObject* parent)
{
    // An object lives in the same scene as its parent, so the call is passed on to the parent's
    // scene. This also keeps the assertion in NewObject true.
    if (parent && parent->scene != this) return parent->scene->CreateObject(std::move(objectName), parent);
    GameObject* created = NewObject(std::move(objectName), parent);
    ApplyActivation(*created);
    return created;
}

// Lists the objects that must switch, parents before children. The walk stops at an object already
// in the wanted state and, when activating, at one that is switched off itself or being destroyed.
// If A is turned on and its child B has selfActive false, neither B nor anything under B is
// listed.
void Scene::CollectActivationChanges(GameObject& object, bool active, std::vector<GameObject*>& changed)
{
    if (object.hierarchyActive == active) return;
    if (active && (!object.selfActive || object.destroying)) return;
    changed.push_back(&object);
    for (Transform* child : object.ownTransform.children)
        CollectActivationChanges(child->gameObject(), active, changed);
}

void Scene::ApplyActivation(GameObject& root)
{
    GameObject* parent = root.Parent();
    // A root object has no parent to ask, so the scene's live flag stands in. That is why nothing
    // activates in a scene that is not live.
    bool parentActive = parent ? parent->hierarchyActive : live;
    bool target = parentActive && root.selfActive && !root.destroying;
    if (target == root.hierarchyActive) return;

    // The whole subtree changes state first, so a component activated early already sees its
    // children as active (or inactive) when its step runs.
    std::vector<GameObject*> changed;
    CollectActivationChanges(root, target, changed);
    // The handles are taken before any step runs, because a raw pointer in changed could dangle
    // once a step has freed an object.
    std::vector<ObjRef<GameObject>> handles(changed.begin(), changed.end());
    for (GameObject* object : changed)
        object->hierarchyActive = target;

    for (const ObjRef<GameObject>& handle : handles) {
        // A step may have destroyed, moved or re-toggled objects further down the list.
        GameObject* object = handle.get();
        if (!object || object->hierarchyActive != target) continue;
        // The loop goes by index and rereads the size, since a step may add components and
        // reallocate the vector. Components added this way are visited too.
        for (size_t i = 0; i < object->components.size(); ++i) {
            Component& component = *object->components[i];
            if (component.destroying) continue;
            if (target)
                object->scene->ActivateComponent(component);
            else
                object->scene->DeactivateComponent(component);
            // A step turned the object the other way, so its remaining components are left alone.
            // If the first component's OnActivate switches the object off, the second is not
            // activated here.
            if (object->hierarchyActive != target) break;
        }
    }
}

void Scene::ActivateComponent(Component& component)
{
    if (!component.created) {
        // Set before the call, so OnCreate runs at most once even if it throws or activation is
        // entered again from inside it. A disabled component on an active object still gets
        // OnCreate.
        component.created = true;
        Guarded(component, "OnCreate", [&] { component.OnCreate(); });
    }
    // Checked after OnCreate, which may have destroyed or disabled the component, switched its
    // object off, or already caused it to be activated by a nested call.
    if (component.destroying || !component.isEnabled || !component.owner->hierarchyActive || component.activated)
        return;
    component.activated = true;
    Guarded(component, "OnActivate", [&] { component.OnActivate(); });
    // OnActivate may have deactivated its own component; joining the steps then would leave an
    // inactive component on the lists.
    if (component.activated) EnterSteps(component);
}

void Scene::DeactivateComponent(Component& component)
{
    // Routines belong to the object's activity, not to the component's enabled flag.
    if (!component.owner->hierarchyActive) RoutineScheduler::Main().StopAll(&component);
    if (!component.activated) return;
    // The flag and the lists are settled before the callback, so a throwing OnDeactivate still
    // leaves the component out of all steps.
    component.activated = false;
    LeaveSteps(component);
    Guarded(component, "OnDeactivate", [&] { component.OnDeactivate(); });
}

void Scene::EnterSteps(Component& component)
{
    // A component that has not started joins no list yet. The pendingStart flag keeps it from
    // being queued twice when it is switched off and on before its start; RunPendingStarts calls
    // back here once OnStart is done.
    if (!component.started) {
        if (!component.pendingStart) {
            component.pendingStart = true;
            pendingStarts.push_back(&component);
        }
        return;
    }
    // The bits are 1 for fixed, 2 for frame, 4 for late and 8 for input, so a value of 6 joins the
    // frame and late lists.
    if (component.stepsWanted & 1) fixedList.Add(component);
    if (component.stepsWanted & 2) frameList.Add(component);
    if (component.stepsWanted & 4) lateList.Add(component);
    if (component.stepsWanted & 8) inputList.Add(component);
}

void Scene::LeaveSteps(Component& component)
{
    // All four lists are asked without reading stepsWanted. Callers also use this on components
    // that are on none of them.
    fixedList.Remove(component);
    frameList.Remove(component);
    lateList.Remove(component);
    inputList.Remove(component);
}

void Scene::RunPendingStarts()
{
    // Components created by an OnStart join the list and start in the same pass.
    for (size_t i = 0; i < pendingStarts.size(); ++i) {
        Component* component = pendingStarts[i];
        // An entry turns null when its component is destroyed or moves to another scene while
        // waiting.
        if (!component) continue;
        // Cleared before the checks, so a component skipped here because it is inactive can be
        // queued again by its next activation.
        component->pendingStart = false;
        if (component->started || !component->activated || component->destroying) continue;
        component->started = true;
        Guarded(*component, "OnStart", [&] { component->OnStart(); });
        // OnStart may have deactivated or destroyed the component, so its state is read again
        // before it joins the lists.
        if (component->activated && !component->destroying) EnterSteps(*component);
    }
    pendingStarts.clear();
}

void Scene::Input()
{
    // Starts come first, so a component has had OnStart before its first step. FixedStep and Frame
    // do the same, as components may have been activated since the last pass.
    RunPendingStarts();
    inputList.ForEach([](Component& c) { Guarded(c, "OnInput", [&] { c.OnInput(); }); });
}

void Scene::FixedStep()
{
    RunPendingStarts();
    fixedList.ForEach([](Component& c) { Guarded(c, "OnFixedStep", [&] { c.OnFixedStep(); }); });
}

void Scene::Frame()
{
    RunPendingStarts();
    frameList.ForEach([](Component& c) { Guarded(c, "OnFrame", [&] { c.OnFrame(); }); });
}

void Scene::LateFrame()
{
    // No starts are run here. A component activated for the first time during Frame stays off the
    // late list until a later RunPendingStarts.
    lateList.ForEach([](Component& c) { Guarded(c, "OnLateFrame", [&] { c.OnLateFrame(); }); });
}

void Scene::SendAppPause(bool paused)
{
    // Receivers are collected before any is called, so a handler can create or destroy objects
    // without disturbing the hierarchy walk. One destroyed on the way reads null and is skipped,
    // one created on the way is not told, and one disabled after the collection still is.
    std::vector<ObjRef<Component>> all;
    ForEachObject([&](GameObject& object) {
        if (!object.hierarchyActive) return;
        for (auto& component : object.components)
            if (component->isEnabled && !component->destroying) all.emplace_back(component.get());
    });
    for (auto& handle : all)
        if (Component* c = handle.get()) Guarded(*c, "OnAppPause", [&] { c->OnAppPause(paused); });
}

void Scene::SendAppQuit()
{
    // Collected first and called afterwards, as in SendAppPause, so handlers are free to change
    // the hierarchy.
    std::vector<ObjRef<Component>> all;
    ForEachObject([&](GameObject& object) {
        if (!object.hierarchyActive) return;
        for (auto& component : object.components)
            if (component->isEnabled && !component->destroying) all.emplace_back(component.get());
    });
    for (auto& handle : all)
        if (Component* c = handle.get()) Guarded(*c, "OnAppQuit", [&] { c->OnAppQuit(); });
}

void Scene::Destroy(GameObject* object)
{
    if (!object || object->destroying) return;
    Scene& scene = *object->scene;
    // The list grows while it is walked, which reaches the descendants without recursion. All of
    // them are marked at once, so Find and the tag searches skip them before the flush, but only
    // the top object is queued because DestroyNow gathers the subtree again.
    std::vector<GameObject*> subtree { object };
    for (size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->destroying = true;
        for (Transform* child : subtree[i]->ownTransform.children)
            subtree.push_back(&child->gameObject());
    }
    scene.destroyObjects.emplace_back(object);
}

void Scene::Destroy(Component* component)
{
    if (!component || component->destroying) return;
    component->destroying = true;
    component->owner->scene->destroyComponents.emplace_back(component);
}

void Scene::FlushDestroys()
{
    // OnDestroy may mark more; keep going until nothing is left.
    while (!destroyObjects.empty() || !destroyComponents.empty()) {
        // The queue is moved out before it is walked, because OnDestroy may call Destroy and
        // append to the member. A handle whose target has already gone reads null, as for an
        // object freed along with its parent.
        auto components = std::move(destroyComponents);
        destroyComponents.clear();
        for (auto& handle : components)
            if (Component* component = handle.get()) component->owner->scene->DestroyNow(*component);
        auto marked = std::move(destroyObjects);
        destroyObjects.clear();
        for (auto& handle : marked)
            if (GameObject* object = handle.get()) object->scene->DestroyNow(*object);
    }
}

void Scene::DestroyNow(Component& component)
{
    component.destroying = true;
    DeactivateComponent(component);
    // DeactivateComponent stops routines only when the object is inactive, so they are stopped
    // here for a component on an active object.
    RoutineScheduler::Main().StopAll(&component);
    // Only a component that has had OnCreate gets OnDestroy; one that was never activated is freed
    // without either.
    if (component.created) Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    LeaveSteps(component);
    // The entry is set to null, not erased, so the indexes of a RunPendingStarts pass in progress
    // stay right.
    std::replace(pendingStarts.begin(), pendingStarts.end(), &component, static_cast<Component*>(nullptr));
    auto& list = component.owner->components;
    auto found = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
    // Erasing the owning pointer frees the component, so the reference passed in must not be used
    // after this.
    if (found != list.end()) list.erase(found);
}

void Scene::DestroyNow(GameObject& object)
{
    // Deactivate first (OnDeactivate for the subtree), then OnDestroy, then free.
    std::vector<GameObject*> subtree { &object };
    for (size_t i = 0; i < subtree.size(); ++i) {
        // Marked again because the destructor comes here without Destroy, and because children may
        // have been attached since the object was marked.
        subtree[i]->destroying = true;
        for (Transform* child : subtree[i]->ownTransform.children)
            subtree.push_back(&child->gameObject());
    }
    if (object.hierarchyActive) {
        object.selfActive = false;
        ApplyActivation(object);
    }
    // OnDestroy runs for the whole subtree before any object in it is freed, so a component can
    // still reach its relatives from there.
    for (GameObject* member : subtree)
        for (auto& component : member->components) {
            component->destroying = true;
            RoutineScheduler::Main().StopAll(component.get());
            if (component->created) Guarded(*component, "OnDestroy", [&] { component->OnDestroy(); });
            LeaveSteps(*component);
            std::replace(pendingStarts.begin(), pendingStarts.end(), component.get(), static_cast<Component*>(nullptr));
        }

    // Detach from the parent, then free children before parents.
    Transform& transform = object.ownTransform;
    auto& siblings = transform.parentTransform ? transform.parentTransform->children : roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &transform), siblings.end());
    transform.parentTransform = nullptr;
    // The subtree list has parents before children, so reading it backwards gives the wanted
    // order: A, B and B's child C are released as C, B, A.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        ReleaseObject(**it);
}

void Scene::ReleaseObject(GameObject& object)
{
    size_t slot = object.sceneSlot;
    assert(slot < objects.size() && objects[slot].get() == &object);
    std::unique_ptr<GameObject> owned = std::move(objects[slot]);
    // The last object fills the gap and takes over its slot: releasing slot 1 of 5 moves the
    // object from slot 4 to slot 1. For the last slot this is skipped, since its pointer has
    // already been moved out.
    if (slot + 1 != objects.size()) {
        objects[slot] = std::move(objects.back());
        objects[slot]->sceneSlot = slot;
    }
    objects.pop_back();
    // The components go while their GameObject is still whole; the object itself is freed when
    // owned leaves scope.
    owned->components.clear();
}

void Scene::Reparent(GameObject& object, GameObject* newParent, bool keepWorld)
{
    Transform& transform = object.ownTransform;
    // The world placement depends on the old parent, so it is read before the object is detached.
    glm::vec3 worldPosition = transform.position();
    glm::quat worldRotation = transform.rotation();
    glm::vec3 worldScale = transform.lossyScale();

    auto& oldSiblings = transform.parentTransform ? transform.parentTransform->children : roots;
    oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), &transform), oldSiblings.end());
    transform.parentTransform = nullptr;

    Scene& destination = newParent ? *newParent->scene : *this;
    if (&destination != this) MoveSubtreeTo(object, destination);
    if (newParent) {
        transform.parentTransform = &newParent->ownTransform;
        newParent->ownTransform.children.push_back(&transform);
    } else {
        destination.roots.push_back(&transform);
    }

    transform.dirty = false;
    transform.MarkDirty();
    // Without keepWorld the local values stay as they are, so the object takes up the same
    // placement relative to its new parent.
    if (keepWorld) {
        transform.SetPosition(worldPosition);
        transform.SetRotation(worldRotation);
        glm::vec3 parentScale = newParent ? newParent->ownTransform.lossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent scaled by 2 gives a local scale of 3. The floor of
        // 1e-6 keeps a parent scale of zero from causing a division by zero.
        transform.SetLocalScale(worldScale / glm::max(parentScale, glm::vec3(1e-6f)));
    }
    // Comes last, so steps see the final parent and placement. The new parent or scene may differ
    // in activity from the old one, so the move can switch the subtree on or off.
    destination.ApplyActivation(object);
}

// Hands over ownership, step lists and pending starts; object addresses do not change. The caller
// updates the parent links and roots, and afterwards calls ApplyActivation, because
// hierarchyActive is left as it was.
void Scene::MoveSubtreeTo(GameObject& object, Scene& destination)
{
    std::vector<GameObject*> subtree { &object };
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* child : subtree[i]->ownTransform.children)
            subtree.push_back(&child->gameObject());
    for (GameObject* member : subtree) {
        size_t slot = member->sceneSlot;
        std::unique_ptr<GameObject> owned = std::move(objects[slot]);
        if (slot + 1 != objects.size()) {
            objects[slot] = std::move(objects.back());
            objects[slot]->sceneSlot = slot;
        }
        objects.pop_back();
        owned->scene = &destination;
        owned->sceneSlot = destination.objects.size();
        destination.objects.push_back(std::move(owned));
        for (auto& component : member->components) {
            // Read before LeaveSteps erases the answer; it decides whether the component joins the
            // destination's lists.
            bool inSteps = fixedList.Contains(*component) || frameList.Contains(*component)
                || lateList.Contains(*component) || inputList.Contains(*component);
            LeaveSteps(*component);
            if (component->pendingStart) {
                std::replace(
                    pendingStarts.begin(), pendingStarts.end(), component.get(), static_cast<Component*>(nullptr));
                // EnterSteps queues a component only while this flag is false, so it is reset
                // before the destination is asked to queue it.
                component->pendingStart = false;
                destination.EnterSteps(*component);
            } else if (inSteps) {
                destination.EnterSteps(*component);
            }
        }
    }
    // Objects already marked are queued in the destination as well. Whichever scene flushes first
    // destroys them, and the handle left in the other queue then reads null.
    for (auto& handle : destroyObjects)
        if (GameObject* marked = handle.get(); marked && marked->scene == &destination)
            destination.destroyObjects.push_back(handle);
}

void Scene::MoveRootTo(GameObject& object, Scene& destination)
{
    if (&destination == this || object.Parent()) return;
    roots.erase(std::remove(roots.begin(), roots.end(), &object.ownTransform), roots.end());
    MoveSubtreeTo(object, destination);
    destination.roots.push_back(&object.ownTransform);
    destination.ApplyActivation(object);
}

GameObject* Scene::CopyTree(const GameObject& original, GameObject* parent,
    std::vector<std::pair<const Component*, Component*>>& pairs, CloneMap& map)
{
    GameObject* copy = NewObject(original.name, parent);
    copy->tag = original.tag;
    copy->layer = original.layer;
    copy->selfActive = original.selfActive;
    copy->ownTransform.localPos = original.ownTransform.localPos;
    copy->ownTransform.localRot = original.ownTransform.localRot;
    copy->ownTransform.localScl = original.ownTransform.localScl;
    // The object and its transform are entered separately, because a reference may point at
    // either.
    map.copies[original.Id()] = copy;
    map.copies[original.ownTransform.Id()] = &copy->ownTransform;
    for (const auto& component : original.components) {
        if (component->destroying) continue;
        std::unique_ptr<Component> fresh = component->type->Create();
        if (!fresh) {
            Log::Error("scene: {} on '{}' cannot be copied", component->type->Name(), original.Path());
            continue;
        }
        fresh->isEnabled = component->isEnabled;
        fresh->owner = copy;
        map.copies[component->Id()] = fresh.get();
        pairs.emplace_back(component.get(), fresh.get());
        copy->components.push_back(std::move(fresh));
    }
    for (const Transform* child : original.ownTransform.children)
        if (!child->gameObject().destroying) CopyTree(child->gameObject(), copy, pairs, map);
    return copy;
}

GameObject* Scene::CloneInactive(const GameObject& original, GameObject* parent)
{
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* copy = CopyTree(original, parent, pairs, map);
    // Fields are copied only once the whole tree exists. A reference from the first child to the
    // second could not be redirected to its copy while the second was still to be made.
    for (auto& [source, target] : pairs)
        FieldCopier::Copy(const_cast<Component&>(*source), *target, map);
    return copy;
}

GameObject* Scene::Clone(const GameObject& original, GameObject* parent, bool keepName)
{
    if (parent && parent->scene != this) return parent->scene->Clone(original, parent, keepName);
    GameObject* copy = CloneInactive(original, parent);
    // Renamed before activation, so OnCreate and OnActivate see the final name.
    if (!keepName) copy->name += "(Clone)";
    ApplyActivation(*copy);
    return copy;
}

GameObject* Scene::Find(std::string_view path) const
{
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    if (path.empty()) return nullptr;
    // For "UI/Dash/Fuel", "UI" picks the root and "Dash/Fuel" is looked up beneath it. Roots may
    // share a name, so when the rest is not found under one, the next is tried.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Transform* root : roots) {
        GameObject& object = root->gameObject();
        if (object.name != first || object.destroying) continue;
        if (slash == std::string_view::npos) return &object;
        if (Transform* found = root->Find(path.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const
{
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& object) {
        // ForEachObject has no early exit, so the walk goes on after a match and the first hit is
        // kept.
        if (!found && object.hierarchyActive && !object.destroying && object.tag == tag) found = &object;
    });
    return found;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const
{
    std::vector<GameObject*> found;
    ForEachObject([&](GameObject& object) {
        if (object.hierarchyActive && !object.destroying && object.tag == tag) found.push_back(&object);
    });
    return found;
}

std::vector<GameObject*> Scene::Roots() const
{
    std::vector<GameObject*> list;
    // Marked roots stay in the vector until the flush, so they are left out here.
    for (Transform* root : roots)
        if (!root->gameObject().destroying) list.push_back(&root->gameObject());
    return list;
}

} // namespace engine
