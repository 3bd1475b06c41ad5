#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Scene;

/// Object templates: documents under assets/templates/ ("Truck/Renault" is
/// assets/templates/Truck/Renault.json), loaded once into an inactive tree that is copied into
/// a scene with Scene::Clone.
class Templates {
public:
    /// The template's root, loaded on first use and cached; null (with one log line, once) when
    /// the document is missing or malformed. The tree never runs; copy it to use it.
    static GameObject* Load(std::string_view name);
    /// Makes the template `name` from code instead of a file: the first Load of that name calls
    /// `make` and builds the document it returns (null: the template fails to load, with one log
    /// line). A registered name wins over a file of the same name. Sources stay registered
    /// across Clear; registering a name again replaces its source for later loads.
    static void RegisterSource(std::string name, std::function<std::shared_ptr<const nlohmann::json>()> make);
    /// Forgets every loaded template (tests, and the application at quit).
    static void Clear();
    /// The scene that holds the loaded templates; it is never live.
    static Scene& Storage();
    /// Whether `scene` is that storage (without making it).
    static bool IsStorage(const Scene* scene);
};

} // namespace engine
