#pragma once

#include <string_view>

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
    /// Forgets every loaded template (tests, and the application at quit).
    static void Clear();
    /// The scene that holds the loaded templates; it is never live.
    static Scene& Storage();
};

} // namespace engine
