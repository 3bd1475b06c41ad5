#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/ObjRef.h"

namespace engine {

class Scene;
class GameObject;
class Component;

/// Turns the nodes of a scene or template document into objects, a few at a time if asked,
/// without activating them. References between objects are resolved by Finish, once every
/// object exists. Problems in the document are logged with the file and the object's path;
/// the rest of the document is still built.
///
/// A node: {"name" (without control characters), "tag", "layer", "active", "position", "rotation" (Euler degrees or
/// [x, y, z, w]), "scale", "components": [{"type": "Name", "enabled": true, field: value...}],
/// "children": [...]}. A node with "template": "Truck/Renault" is an instance of that template;
/// its other keys override the copy, and "overrides": {"Child/Path": {...}} reaches into it.
/// A control's event lists name what it calls (see ActionBinding):
///     {"type": "Button", "onClick": [{"object": "/UI/DashBoard", "component": "DashboardButtons",
///                                     "call": "OnClick", "arg": "ConnectTrailer"}]}
class SceneBuilder {
public:
    /// Most levels of objects a document may nest, templates' insides included: the game's
    /// deepest trees (a truck in its scene) have 8. Nodes below are refused with one line.
    static constexpr int kMaxDepth = 64;

    SceneBuilder(Scene& scene, std::string source);

    /// Builds a list of nodes (or one node) at once and resolves its references; with `activate`
    /// the objects are activated too, for a scene that is already live. Returns the top objects.
    static std::vector<GameObject*> BuildAll(Scene& scene, std::shared_ptr<const nlohmann::json> document,
        const nlohmann::json& nodes, std::string source, GameObject* parent = nullptr, bool activate = false);

    /// Queues a list of nodes (or one node) to be built under `parent`.
    void Add(std::shared_ptr<const nlohmann::json> document, const nlohmann::json& nodes, GameObject* parent);
    /// Builds at most `budget` nodes. Returns true when everything queued is built.
    bool Step(size_t budget = static_cast<size_t>(-1));
    /// Resolves references; call once after the last Step.
    void Finish();
    /// Activates the built objects, for a document built into a scene that is already live.
    void Activate();

    size_t Built() const { return built; }
    size_t Total() const { return total; }
    /// The objects made from the queued lists' top nodes, in order.
    std::vector<GameObject*> Roots() const;

private:
    struct Work {
        const nlohmann::json* node;
        ObjRef<GameObject> parent;
        bool top;
    };
    struct PendingRefs {
        ObjRef<Component> component;
        const nlohmann::json* fields;
        std::string where;
    };

    GameObject* BuildNode(const nlohmann::json& node, GameObject* parent);
    void ApplyProperties(const nlohmann::json& node, GameObject& object);
    void ApplyComponents(const nlohmann::json& list, GameObject& object);
    void QueueChildren(const nlohmann::json& node, GameObject& object);
    static size_t CountNodes(const nlohmann::json& node);

    Scene& scene;
    std::string source;
    std::vector<std::shared_ptr<const nlohmann::json>> documents;
    std::vector<Work> work;
    std::vector<PendingRefs> pendingRefs;
    std::vector<ObjRef<GameObject>> roots;
    size_t built = 0;
    size_t total = 0;
};

} // namespace engine
