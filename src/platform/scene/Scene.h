#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/StepList.h"

namespace engine {

/// Owns game objects and runs their components' steps. A live scene runs lifecycles; a scene
/// that is not live (template storage, a scene still being built) holds objects that never
/// activate.
class Scene {
public:
    explicit Scene(std::string name, bool live = true);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    bool IsLive() const { return live; }
    /// True while the scene is being torn down: its objects go without their usual reports
    /// (leaving a trigger because the player quit to the menu is not leaving a city).
    bool IsUnloading() const { return unloading; }
    /// Makes a built scene live: every active object's components are created and activated.
    void SetLive(bool isLive);

    /// A new empty object, active, under `parent` (null: at the root of this scene).
    GameObject* CreateObject(std::string objectName, GameObject* parent = nullptr);
    /// A deep copy of `original` (from any scene, templates included) under `parent` in this
    /// scene, named with "(Clone)" appended unless `keepName`. References into the copied subtree
    /// point at the copies; references outside it are kept. The copy keeps the original's local
    /// placement under its new parent.
    GameObject* Clone(const GameObject& original, GameObject* parent = nullptr, bool keepName = false);

    /// Marks an object (with its descendants) or a component for destruction at the end of the
    /// frame. Handles to it read null after that.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);

    /// The object at an absolute path from this scene's roots ("UI/DashBoard/Fuel/Radial", a
    /// leading "/" is allowed); inactive objects are found. Null when absent.
    GameObject* Find(std::string_view path) const;
    /// The first active object with `tag`, in hierarchy order, or null.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T> T* FindOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindAllOfType(bool includeInactive = false) const;

    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const { return objects.size(); }
    /// Calls `visit` for every object in hierarchy order (parents before children).
    template <class F> void ForEachObject(F&& visit) const;

    // Steps, called by the application in frame order.
    void RunPendingStarts();
    void Input();
    void FixedStep();
    void Frame();
    void LateFrame();
    /// Destroys what was marked during the frame.
    void FlushDestroys();
    void SendAppPause(bool paused);
    void SendAppQuit();

    size_t FrameStepCount() const { return frameList.Size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneBuilder;
    friend class SceneManager;

    /// A new object that is not activated yet; the caller activates the finished subtree.
    GameObject* NewObject(std::string objectName, GameObject* parent);
    void ApplyActivation(GameObject& root);
    void CollectActivationChanges(GameObject& object, bool active, std::vector<GameObject*>& changed);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void EnterSteps(Component& component);
    void LeaveSteps(Component& component);
    void Reparent(GameObject& object, GameObject* newParent, bool keepWorld);
    void MoveSubtreeTo(GameObject& object, Scene& destination);
    /// Moves a root object, with its subtree, to the roots of another scene.
    void MoveRootTo(GameObject& object, Scene& destination);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void ReleaseObject(GameObject& object);
    std::vector<Transform*>& RootTransforms() { return roots; }
    /// Clone without activation or renaming; the builder activates whole documents at once.
    GameObject* CloneInactive(const GameObject& original, GameObject* parent);
    GameObject* CopyTree(const GameObject& original, GameObject* parent,
        std::vector<std::pair<const Component*, Component*>>& pairs, struct CloneMap& map);

    std::string name;
    bool live;
    bool unloading = false;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Transform*> roots;
    std::vector<Component*> pendingStarts;
    std::vector<ObjRef<GameObject>> destroyObjects;
    std::vector<ObjRef<Component>> destroyComponents;
    StepList fixedList { 0 };
    StepList frameList { 1 };
    StepList lateList { 2 };
    StepList inputList { 3 };
};

template <class F> void Scene::ForEachObject(F&& visit) const
{
    std::vector<Transform*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        Transform* current = stack.back();
        stack.pop_back();
        visit(current->gameObject());
        const auto& children = current->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
}

template <class T> T* Scene::FindOfType(bool includeInactive) const
{
    T* found = nullptr;
    ForEachObject([&](GameObject& object) {
        if (found || object.IsDestroying() || (!includeInactive && !object.activeInHierarchy())) return;
        found = object.Get<T>();
    });
    return found;
}

template <class T> std::vector<T*> Scene::FindAllOfType(bool includeInactive) const
{
    std::vector<T*> found;
    ForEachObject([&](GameObject& object) {
        if (object.IsDestroying() || (!includeInactive && !object.activeInHierarchy())) return;
        for (T* match : object.GetAll<T>())
            found.push_back(match);
    });
    return found;
}

} // namespace engine
