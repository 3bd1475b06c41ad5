#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "platform/scene/AsyncLoad.h"

namespace engine {

class Scene;
class GameObject;

/// The scenes of the game: the active one (from assets/scenes/<Name>.json), the objects kept
/// across loads, and the build list that numbers the scenes (Loading 0, Welcome 1, Main 2).
class SceneManager {
public:
    static void SetBuildList(std::vector<std::string> names);
    static const std::vector<std::string>& BuildList();
    /// The build index of a scene name, or -1.
    static int BuildIndexOf(std::string_view name);

    static Scene* Active();
    /// The scene that holds objects kept across loads; it is always live.
    static Scene& Kept();
    /// Every live scene, kept objects first; the application steps them in this order.
    static std::vector<Scene*> LiveScenes();

    /// Reads and builds a scene and makes it the active one at once, replacing the previous.
    /// For start-up and tests; components ask with Load, which waits for the end of the frame.
    [[nodiscard]] static tl::expected<Scene*, std::string> LoadNow(std::string_view name);
    /// Replaces the active scene at the end of this frame. False (one log line) for an unknown
    /// scene name or build index.
    static bool Load(std::string_view name);
    static bool Load(int buildIndex);
    /// Starts loading a scene in the background; it replaces the active scene when built.
    static std::shared_ptr<AsyncLoad> LoadAsync(std::string_view name);
    /// Keeps an object (its root, with everything below) alive across scene loads.
    static void KeepAcrossLoads(GameObject& object);

    /// The object at `path` in the active scene, then among the kept objects; null when absent.
    static GameObject* Find(std::string_view path);

    /// Advances background loads; the application calls it once a frame.
    static void Update();
    /// Applies a requested or finished load; the application calls it after the frame's destroys.
    static void EndOfFrame();
    /// Unloads everything (quit, tests).
    static void UnloadAll();

    static std::string ScenePath(std::string_view name);
    /// Whether `name` names a scene file that is there; the one line that says why not, if not.
    [[nodiscard]] static tl::expected<void, std::string> CheckScene(std::string_view name);
};

} // namespace engine
