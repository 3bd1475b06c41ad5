/*
 * Turns JSON nodes into game objects in stages. Add queues nodes on a work stack, Step builds a
 * limited number of them and queues their children, Finish resolves references, and Activate
 * starts the finished trees. Each component's Reflect runs twice, for plain values while building
 * and for references in Finish, when the objects they name exist. Work items and pending
 * references point into the JSON, so documents holds on to it. Faulty nodes and properties are
 * logged and skipped, and the rest is still built.
 */
#include "platform/scene/SceneBuilder.h"

#include <algorithm>

#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/scene/JsonFieldReader.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"

namespace engine {

namespace {

// A key missing here is reported as unknown by BuildNode even if other code reads it, so a new
// node key has to be added. Keys inside override entries are not checked against this list.
const char* const kNodeKeys[] = { "name", "tag", "layer", "active", "position", "rotation", "scale", "components",
    "children", "template", "overrides" };

bool IsNodeKey(const std::string& key)
{
    return std::find(std::begin(kNodeKeys), std::end(kNodeKeys), key) != std::end(kNodeKeys);
}

// How a node is named in messages before it has an object: its name, or "?".
std::string Label(const nlohmann::json& node)
{
    auto name = node.find("name");
    if (name == node.end() || !name->is_string()) return "?";
    return JsonUtil::Printable(name->get_ref<const std::string&>());
}

// Objects above `object`, itself included.
int DepthOf(const GameObject* object)
{
    // Null gives 0, so a node at the root gets depth 1 in BuildNode.
    int depth = 0;
    for (; object; object = object->Parent())
        ++depth;
    return depth;
}

// Levels of objects in the tree under `root`, itself included.
int HeightOf(const GameObject& root)
{
    int height = 0;
    // Each entry carries its own level, starting at 1, so no recursion is needed. A root with a
    // child and a grandchild has height 3.
    std::vector<std::pair<const GameObject*, int>> open { { &root, 1 } };
    while (!open.empty()) {
        auto [object, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (size_t i = 0; i < object->ChildCount(); ++i)
            open.emplace_back(object->Child(i), level + 1);
    }
    return height;
}

} // namespace

SceneBuilder::SceneBuilder(Scene& scene, std::string source)
    : scene(scene)
    , source(std::move(source))
{
}

// Runs all the stages in their required order. The nodes must belong to the document, whose shared
// pointer Add stores to keep them alive. Without activate the objects stay inactive, and the
// caller has to activate them.
std::vector<GameObject*> SceneBuilder::BuildAll(Scene& scene, std::shared_ptr<const nlohmann::json> document,
    const nlohmann::json& nodes, std::string source, GameObject* parent, bool activate)
{
    SceneBuilder builder(scene, std::move(source));
    builder.Add(std::move(document), nodes, parent);
    builder.Step();
    builder.Finish();
    if (activate) builder.Activate();
    return builder.Roots();
}

size_t SceneBuilder::CountNodes(const nlohmann::json& node)
{
    // Without recursion: a document made by code may nest deeper than the stack could follow;
    // nodes below kMaxDepth are not built and not counted.
    size_t count = 0;
    std::vector<std::pair<const nlohmann::json*, int>> open { { &node, 1 } };
    while (!open.empty()) {
        auto [next, depth] = open.back();
        open.pop_back();
        // Anything in the list counts as one, even an entry that is not an object, because Step
        // also counts it as built.
        ++count;
        if (depth >= kMaxDepth || !next->is_object()) continue;
        if (auto children = next->find("children"); children != next->end() && children->is_array())
            for (const auto& child : *children)
                open.emplace_back(&child, depth + 1);
    }
    return count;
}

void SceneBuilder::Add(std::shared_ptr<const nlohmann::json> document, const nlohmann::json& nodes, GameObject* parent)
{
    documents.push_back(std::move(document));
    if (nodes.is_object()) {
        // Step takes from the back, so inserting at the front puts this node behind everything
        // already queued.
        work.insert(work.begin(), { &nodes, parent, true });
        total += CountNodes(nodes);
        return;
    }
    if (!nodes.is_array()) {
        Log::Error("scene: {}: objects should be a list of nodes", source);
        return;
    }
    // The work list is a stack: queue in reverse so nodes are built in document order.
    std::vector<Work> queued;
    for (const auto& node : nodes) {
        queued.push_back({ &node, parent, true });
        total += CountNodes(node);
    }
    // With x already waiting, adding A, B and C gives the stack C, B, A, x, which is built as x,
    // A, B, C.
    work.insert(work.begin(), queued.rbegin(), queued.rend());
}

bool SceneBuilder::Step(size_t budget)
{
    // The budget limits the entries taken in one call, so a large document can be spread over
    // several. The result is true once nothing is left to build, and a budget of 0 builds nothing.
    while (!work.empty() && budget-- > 0) {
        Work next = work.back();
        work.pop_back();
        // A zero id means the node belongs at the root. An id without an object means the parent
        // has gone since the node was queued, and building it at the root instead would put it in
        // the wrong place.
        GameObject* parent = next.parent.get();
        if (next.parent.Id() && !parent) continue; // its parent failed to build
        GameObject* object = BuildNode(*next.node, parent);
        ++built;
        // Only nodes passed to Add count as roots; children are reached through them. They are
        // kept as handles so Roots can leave out objects destroyed later.
        if (object && next.top) roots.emplace_back(object);
    }
    return work.empty();
}

GameObject* SceneBuilder::BuildNode(const nlohmann::json& node, GameObject* parent)
{
    auto under = [parent] { return parent ? "'" + parent->Path() + "'" : std::string("the root"); };
    if (!node.is_object()) {
        Log::Error(
            "scene: {}: a node under {} is {}, not an object; skipped", source, under(), JsonUtil::Describe(node));
        return nullptr;
    }
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!IsNodeKey(it.key()))
            Log::Warn(
                "scene: {}: node '{}' has an unknown key '{}'", source, Label(node), JsonUtil::Printable(it.key()));

    // Deeper trees would overflow the stack of the code that walks them.
    int depth = DepthOf(parent) + 1;
    // Returning from here comes before QueueChildren, which is why the children are skipped too.
    auto tooDeep = [&] {
        Log::Error("scene: {}: node '{}' under {} would nest objects deeper than {}; skipped with its children", source,
            Label(node), under(), kMaxDepth);
        return nullptr;
    };
    if (depth > kMaxDepth) return tooDeep();

    GameObject* object = nullptr;
    if (auto templateName = node.find("template"); templateName != node.end()) {
        auto name = JsonUtil::ReadName(*templateName);
        if (!name) {
            Log::Error("scene: {}: node '{}': template: {}; node skipped", source, Label(node), name.error());
            return nullptr;
        }
        GameObject* original = Templates::Load(*name);
        if (!original) {
            Log::Error("scene: {}: node '{}': template '{}' is not available; node skipped", source, Label(node),
                JsonUtil::Printable(*name));
            return nullptr;
        }
        // The parent's depth plus the template's height is the depth of its deepest object: a
        // parent at depth 3 and a template of height 4 reach 7. Checking before the clone leaves
        // nothing to undo.
        if (depth - 1 + HeightOf(*original) > kMaxDepth) return tooDeep();
        // The copy is left inactive, so the node's properties and overrides are in place before
        // any OnCreate runs.
        object = scene.CloneInactive(*original, parent);
    } else {
        object = scene.NewObject("GameObject", parent);
    }
    ApplyProperties(node, *object);

    if (auto overrides = node.find("overrides"); overrides != node.end()) {
        if (!overrides->is_object()) {
            Log::Error("scene: {}: '{}': overrides should map child paths to changes, got {}", source, object->Path(),
                JsonUtil::Describe(*overrides));
        } else {
            for (auto it = overrides->begin(); it != overrides->end(); ++it) {
                // The key is a path below this object. The node's own children are not built until
                // later, so overrides reach what the template supplied.
                GameObject* target = object->Find(it.key());
                if (!target || !it.value().is_object()) {
                    Log::Warn("scene: {}: '{}': override of '{}' has no such child", source, object->Path(),
                        JsonUtil::Printable(it.key()));
                    continue;
                }
                ApplyProperties(it.value(), *target);
                // An override may also hang new nodes under a template's child; they go through
                // the same work stack.
                QueueChildren(it.value(), *target);
            }
        }
    }
    // Pushed after the children from overrides, so these are built before them.
    QueueChildren(node, *object);
    return object;
}

void SceneBuilder::QueueChildren(const nlohmann::json& node, GameObject& object)
{
    auto children = node.find("children");
    if (children == node.end()) return;
    if (!children->is_array()) {
        Log::Error("scene: {}: '{}': children should be a list of nodes, got {}", source, object.Path(),
            JsonUtil::Describe(*children));
        return;
    }
    // Pushed in reverse onto the top of the stack, so the first child is popped next, and its
    // whole subtree is built before its next sibling.
    for (auto it = children->rbegin(); it != children->rend(); ++it)
        work.push_back({ &*it, &object, false });
}

// Serves both a node and an override entry. A key that is absent changes nothing, so a template's
// values survive unless the document names them.
void SceneBuilder::ApplyProperties(const nlohmann::json& node, GameObject& object)
{
    auto warn = [&](const char* key, const std::string& reason) {
        Log::Warn("scene: {}: '{}': {}: {}; left as it was", source, object.Path(), key, reason);
    };
    if (auto name = node.find("name"); name != node.end()) {
        // A name becomes part of every path below it.
        if (auto read = JsonUtil::ReadName(*name))
            object.SetName(*read);
        else
            warn("name", read.error());
    }
    if (auto tag = node.find("tag"); tag != node.end()) {
        if (auto read = JsonUtil::ReadText(*tag))
            object.SetTag(*read);
        else
            warn("tag", read.error());
    }
    if (auto layer = node.find("layer"); layer != node.end()) {
        // Stays at -1 when a number cannot be read or is out of range, so the range check below
        // catches that along with unresolved names.
        int value = -1;
        if (layer->is_string())
            value = Layers::NameToLayer(layer->get<std::string>());
        else if (auto number = JsonUtil::ReadInt(*layer, 0, Layers::kCount - 1))
            value = static_cast<int>(*number);
        if (value < 0 || value >= Layers::kCount)
            Log::Warn("scene: {}: '{}': unknown layer {}", source, object.Path(), JsonUtil::Describe(*layer));
        else
            object.SetLayer(value);
    }
    if (auto active = node.find("active"); active != node.end()) {
        if (auto read = JsonUtil::ReadBool(*active))
            object.selfActive = *read;
        else
            warn("active", read.error());
    }

    Transform& transform = object.transform();
    if (auto position = node.find("position"); position != node.end()) {
        if (auto value = JsonUtil::ReadVec3(*position))
            transform.SetLocalPosition(*value);
        else
            Log::Warn("scene: {}: '{}': position should be [x, y, z]", source, object.Path());
    }
    if (auto rotation = node.find("rotation"); rotation != node.end()) {
        // The length decides the form: [0, 90, 0] is read as Euler degrees and [0, 0, 0, 1] as a
        // quaternion. Four entries that cannot be read are reported and not tried as angles.
        if (rotation->is_array() && rotation->size() == 4) {
            if (auto value = JsonUtil::ReadQuat(*rotation))
                transform.SetLocalRotation(*value);
            else
                Log::Warn("scene: {}: '{}': rotation: {}", source, object.Path(), value.error());
        } else if (auto euler = JsonUtil::ReadVec3(*rotation)) {
            transform.SetLocalRotation(Math::Euler(*euler));
        } else {
            Log::Warn(
                "scene: {}: '{}': rotation should be Euler degrees [x, y, z] or [x, y, z, w]", source, object.Path());
        }
    }
    if (auto scale = node.find("scale"); scale != node.end()) {
        // A single number scales all axes, so 2 becomes (2, 2, 2).
        if (auto uniform = JsonUtil::ReadFloat(*scale))
            transform.SetLocalScale(glm::vec3(*uniform));
        else if (auto value = JsonUtil::ReadVec3(*scale))
            transform.SetLocalScale(*value);
        else
            Log::Warn("scene: {}: '{}': scale should be [x, y, z] or a number", source, object.Path());
    }
    if (auto components = node.find("components"); components != node.end()) {
        if (!components->is_array())
            Log::Error("scene: {}: '{}': components should be a list, got {}", source, object.Path(),
                JsonUtil::Describe(*components));
        else
            ApplyComponents(*components, object);
    }
}

void SceneBuilder::ApplyComponents(const nlohmann::json& list, GameObject& object)
{
    // The n-th entry of a type meets the n-th existing component of that type (from a template),
    // so instances override fields in place; further entries add components.
    std::vector<std::pair<const ComponentType*, size_t>> seen;
    for (const auto& entry : list) {
        auto typeName = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || typeName == entry.end() || !typeName->is_string()) {
            Log::Error("scene: {}: '{}': a component entry has no type", source, object.Path());
            continue;
        }
        const ComponentType* type = ComponentType::Find(typeName->get<std::string>());
        if (!type) {
            Log::Error("scene: {}: '{}': unknown component type '{}'", source, object.Path(),
                JsonUtil::Printable(typeName->get<std::string>()));
            continue;
        }
        auto counter = std::find_if(seen.begin(), seen.end(), [&](auto& s) { return s.first == type; });
        // The stored number is the last occurrence used: the first entry of a type gets 0 and is
        // recorded, the second gets 1, the third 2.
        size_t occurrence = counter == seen.end() ? 0 : ++counter->second;
        if (counter == seen.end()) seen.emplace_back(type, 0);

        Component* component = nullptr;
        size_t index = 0;
        for (const auto& existing : object.Components())
            if (&existing->Type() == type && index++ == occurrence) {
                component = existing.get();
                break;
            }
        if (!component) component = object.Add(*type);
        if (!component) continue;
        if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
            if (auto read = JsonUtil::ReadBool(*enabled))
                component->isEnabled = *read;
            else
                Log::Warn("scene: {}: '{}': {}: enabled: {}; left as it was", source, object.Path(), type->Name(),
                    read.error());
        }

        JsonFieldReader::Context context;
        context.pass = JsonFieldReader::Pass::Values;
        context.base = &object;
        context.source = source;
        context.where = object.Path() + ": " + type->Name();
        JsonFieldReader reader(entry, context);
        // These two keys are handled by the code above and are not fields of the component.
        reader.Ignore({ "type", "enabled" });
        component->Reflect(reader);
        reader.Finish();
        // References wait for Finish because they may name objects further down the document. The
        // component is held by handle as it may be gone by then, while the entry pointer relies on
        // the stored document.
        pendingRefs.push_back({ component, &entry, context.where });
    }
}

// Call this when Step has returned true; a reference to a node still on the work stack would find
// no object.
void SceneBuilder::Finish()
{
    std::vector<GameObject*> top = Roots();
    for (const PendingRefs& pending : pendingRefs) {
        Component* component = pending.component.get();
        if (!component) continue;
        JsonFieldReader::Context context;
        context.pass = JsonFieldReader::Pass::References;
        // Relative paths start from the object that holds the component.
        context.base = &component->gameObject();
        context.source = source;
        context.where = pending.where;
        // "/A/B" names a top node of this document first, then anything in the scene.
        context.findAbsolute = [this, &top](std::string_view path) -> GameObject* {
            std::string_view rest = path;
            while (!rest.empty() && rest.front() == '/')
                rest.remove_prefix(1);
            size_t slash = rest.find('/');
            std::string_view first = rest.substr(0, slash);
            for (GameObject* root : top) {
                // Top nodes may share a name, so a miss under one moves on to the next. Trying
                // them before the scene lets a document loaded beside objects of the same name
                // refer to its own.
                if (root->Name() != first) continue;
                if (slash == std::string_view::npos) return root;
                if (GameObject* found = root->Find(rest.substr(slash + 1))) return found;
            }
            return scene.Find(path);
        };
        JsonFieldReader reader(*pending.fields, std::move(context));
        component->Reflect(reader);
    }
    // Emptied so that a later Add, Step and Finish on the same builder handles only the new
    // components.
    pendingRefs.clear();
}

// Belongs after Finish, so that OnCreate and OnActivate find their references filled in. Roots
// under an inactive parent, or in a scene that is not live, stay inactive.
void SceneBuilder::Activate()
{
    for (GameObject* root : Roots())
        scene.ApplyActivation(*root);
}

std::vector<GameObject*> SceneBuilder::Roots() const
{
    std::vector<GameObject*> list;
    // A root destroyed since it was built, perhaps by an activation step, reads null and is
    // dropped.
    for (const auto& root : roots)
        if (GameObject* object = root.get()) list.push_back(object);
    return list;
}

} // namespace engine
