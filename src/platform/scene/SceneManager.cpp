/*
 * Switches scenes at fixed points of the frame, so a component that asks for a new scene is not
 * destroyed in the middle of its own call. Load only notes a name, and EndOfFrame builds and
 * activates it. LoadAsync parses on a worker thread, Update then builds a batch of nodes per call,
 * and EndOfFrame swaps the finished scene in. LoadNow does the whole path at once. The state sits
 * in one Manager taken from the current Context and is used without a lock, so these calls belong
 * on one thread.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>

#include "platform/context/Context.h"
#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneBuilder.h"

namespace engine {

namespace {

// Objects built per frame by a background load: keeps the loading screen moving at 60 fps.
constexpr size_t kNodesPerFrame = 150;

// Moves through three stages: `parsing` is pending, then `builder` is set and nodes are being
// built, then `built` is true and the scene waits for EndOfFrame. `builder` refers to `scene`, so
// it is declared after it and destroyed before it.
struct BackgroundLoad {
    std::shared_ptr<AsyncLoad> handle;
    std::future<tl::expected<nlohmann::json, std::string>> parsing;
    std::shared_ptr<const nlohmann::json> document;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuilder> builder;
    bool built = false;
};

// An empty `requested` means no load is asked for; a later Load in the same frame overwrites an
// earlier one.
struct Manager {
    std::vector<std::string> buildList { "Loading", "Welcome", "Main" };
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> kept;
    std::string requested;
    std::unique_ptr<BackgroundLoad> background;
};

Manager& TheManager() { return Context::Current().Get<Manager>(); }

bool IsSceneName(std::string_view name)
{
    // The name becomes a file name: no folders, and no control characters (a NUL would end it).
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos
        && name != "." && name != ".." && !JsonUtil::HasControlCharacter(name);
}

tl::expected<std::unique_ptr<Scene>, std::string> BuildScene(std::string_view name, const nlohmann::json& document)
{
    auto shared = std::make_shared<const nlohmann::json>(document);
    std::string source = "scenes/" + std::string(name) + ".json";
    auto objects = shared->find("objects");
    if (!shared->is_object() || objects == shared->end() || !objects->is_array())
        return tl::make_unexpected(source + ": a scene document needs an \"objects\" list");
    // The scene is created not live and BuildAll is left at its default of not activating; SetLive
    // in MakeActive does that later.
    auto scene = std::make_unique<Scene>(std::string(name), false);
    SceneBuilder::BuildAll(*scene, shared, *objects, source);
    return scene;
}

void MakeActive(std::unique_ptr<Scene> scene)
{
    Manager& manager = TheManager();
    // The old scene's components see OnDeactivate and OnDestroy before the new scene starts.
    manager.active.reset();
    // Stored before it goes live, so code started by SetLive that asks Active() gets the new
    // scene. While the old one was being torn down, Active() gave null, because reset() clears the
    // pointer before deleting.
    manager.active = std::move(scene);
    manager.active->SetLive(true);
    Log::Info("scene: {} is active ({} objects)", manager.active->Name(), manager.active->ObjectCount());
}

} // namespace

void SceneManager::SetBuildList(std::vector<std::string> names) { TheManager().buildList = std::move(names); }

const std::vector<std::string>& SceneManager::BuildList() { return TheManager().buildList; }

int SceneManager::BuildIndexOf(std::string_view name)
{
    const auto& list = TheManager().buildList;
    auto found = std::find(list.begin(), list.end(), name);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

Scene* SceneManager::Active() { return TheManager().active.get(); }

Scene& SceneManager::Kept()
{
    Manager& manager = TheManager();
    // Created on first use; LiveScenes leaves it out until then.
    if (!manager.kept) manager.kept = std::make_unique<Scene>("DontDestroyOnLoad", true);
    return *manager.kept;
}

std::vector<Scene*> SceneManager::LiveScenes()
{
    Manager& manager = TheManager();
    std::vector<Scene*> scenes;
    if (manager.kept) scenes.push_back(manager.kept.get());
    if (manager.active) scenes.push_back(manager.active.get());
    return scenes;
}

std::string SceneManager::ScenePath(std::string_view name)
{
    return Paths::Asset("scenes/" + std::string(name) + ".json").string();
}

tl::expected<void, std::string> SceneManager::CheckScene(std::string_view name)
{
    if (!IsSceneName(name)) return tl::make_unexpected(fmt::format("'{}' is not a scene name", name));
    std::error_code error;
    // With the error_code overload a file system failure counts as "not there" instead of
    // throwing.
    if (!std::filesystem::is_regular_file(ScenePath(name), error))
        return tl::make_unexpected(fmt::format("there is no scene '{}' ({} is missing)", name, ScenePath(name)));
    return {};
}

// The failing steps all return before MakeActive, so the current scene stays in place when the
// document cannot be read or used.
tl::expected<Scene*, std::string> SceneManager::LoadNow(std::string_view name)
{
    if (!IsSceneName(name))
        return tl::make_unexpected(fmt::format("scene: '{}' is not a scene name", JsonUtil::Printable(name)));
    auto document = JsonUtil::LoadFile(ScenePath(name));
    if (!document) return tl::make_unexpected("scene: " + document.error());
    auto scene = BuildScene(name, *document);
    if (!scene) return tl::make_unexpected("scene: " + scene.error());
    MakeActive(std::move(*scene));
    return Active();
}

bool SceneManager::Load(std::string_view name)
{
    if (!IsSceneName(name)) {
        Log::Error("scene: '{}' is not a scene name", JsonUtil::Printable(name));
        return false;
    }
    // True means only that the request is noted. Whether the file exists shows when EndOfFrame
    // loads it, and a failure there is logged.
    TheManager().requested = std::string(name);
    return true;
}

bool SceneManager::Load(int buildIndex)
{
    const auto& list = TheManager().buildList;
    // The negative test must come first, as the cast would turn -1 into a huge number. With three
    // scenes, 0 to 2 pass and 3 is refused.
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) {
        Log::Error("scene: build index {} is not in the build list of {} scenes", buildIndex, list.size());
        return false;
    }
    return Load(list[static_cast<size_t>(buildIndex)]);
}

// The caller follows the load through the shared handle: `done` with an `error` means it failed or
// was replaced. The pointer returned is never null.
std::shared_ptr<AsyncLoad> SceneManager::LoadAsync(std::string_view name)
{
    Manager& manager = TheManager();
    auto handle = std::make_shared<AsyncLoad>();
    handle->name = std::string(name);
    if (!IsSceneName(name)) {
        handle->error = fmt::format("scene: '{}' is not a scene name", JsonUtil::Printable(name));
        Log::Error("{}", handle->error);
        handle->done = true;
        return handle;
    }
    if (manager.background) {
        // One load at a time, as on the device: the newer request wins.
        manager.background->handle->error = "scene: load replaced by " + std::string(name);
        manager.background->handle->done = true;
        // valid() is false once Update has taken the result with get(), and waiting then would be
        // undefined. Otherwise this blocks until the old worker has finished reading.
        if (manager.background->parsing.valid()) manager.background->parsing.wait();
    }
    auto load = std::make_unique<BackgroundLoad>();
    load->handle = handle;
    // Reading and parsing the document is the slow part that needs no objects: a worker does it.
    load->parsing = std::async(std::launch::async, [path = ScenePath(name)] { return JsonUtil::LoadFile(path); });
    manager.background = std::move(load);
    return handle;
}

void SceneManager::KeepAcrossLoads(GameObject& object)
{
    GameObject* root = &object.transform().root()->gameObject();
    if (root != &object)
        Log::Warn("scene: '{}' is not a root object; its root '{}' is kept instead", object.Path(), root->Name());
    Scene* from = root->GetScene();
    // Moving applies to the whole root, so a second call for anything below a kept root ends here.
    if (from == &Kept()) return;
    from->MoveRootTo(*root, Kept());
}

GameObject* SceneManager::Find(std::string_view path)
{
    Manager& manager = TheManager();
    if (manager.active)
        if (GameObject* found = manager.active->Find(path)) return found;
    if (manager.kept) return manager.kept->Find(path);
    return nullptr;
}

void SceneManager::Update()
{
    Manager& manager = TheManager();
    BackgroundLoad* load = manager.background.get();
    // A built scene is left alone until EndOfFrame takes it.
    if (!load || load->built) return;
    AsyncLoad& handle = *load->handle;
    if (!load->builder) {
        // A zero wait only polls, so the frame does not stall on the worker.
        if (load->parsing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            handle.progressValue = std::max(handle.progressValue, 0.05f);
            return;
        }
        auto document = load->parsing.get();
        if (!document) {
            handle.error = "scene: " + document.error();
            Log::Error("{}", handle.error);
            handle.done = true;
            // The caller may have dropped its copy of the handle, so this reset can free it; the
            // writes through `handle` have to come first.
            manager.background.reset();
            return;
        }
        auto objects = document->find("objects");
        if (!document->is_object() || objects == document->end() || !objects->is_array()) {
            handle.error
                = fmt::format("scene: scenes/{}.json: a scene document needs an \"objects\" list", handle.name);
            Log::Error("{}", handle.error);
            handle.done = true;
            manager.background.reset();
            return;
        }
        // Moving the document out ends the use of `objects`, so the list is looked up again below.
        // The builder works on pointers into the document, which is why it gets shared ownership.
        load->document = std::make_shared<const nlohmann::json>(std::move(*document));
        load->scene = std::make_unique<Scene>(handle.name, false);
        load->builder = std::make_unique<SceneBuilder>(*load->scene, "scenes/" + handle.name + ".json");
        load->builder->Add(load->document, (*load->document)["objects"], nullptr);
        handle.progressValue = 0.1f;
        return;
    }
    bool finished = load->builder->Step(kNodesPerFrame);
    // At least 1, so an empty object list does not divide by zero.
    size_t total = std::max<size_t>(load->builder->Total(), 1);
    // Building covers the range from 0.1 to 0.9: 150 of 600 nodes give 0.1 + 0.8 * 0.25 = 0.3.
    // EndOfFrame sets the last step to 1.
    handle.progressValue = 0.1f + 0.8f * static_cast<float>(load->builder->Built()) / static_cast<float>(total);
    if (finished) {
        load->builder->Finish();
        load->built = true;
        handle.progressValue = 0.9f;
    }
}

void SceneManager::EndOfFrame()
{
    Manager& manager = TheManager();
    if (manager.background && manager.background->built) {
        // Taken out of the manager before activation, so a component that calls LoadAsync as it
        // starts begins a fresh load instead of replacing this one.
        auto load = std::move(manager.background);
        load->builder.reset();
        MakeActive(std::move(load->scene));
        load->handle->progressValue = 1.0f;
        load->handle->done = true;
        // A name noted by Load stays queued and is handled at the end of the next frame.
        return;
    }
    if (!manager.requested.empty()) {
        std::string name = std::move(manager.requested);
        // Cleared before loading, so a Load made by the new scene's starting components survives
        // for the next frame. A moved-from string is not guaranteed to be empty.
        manager.requested.clear();
        if (auto loaded = LoadNow(name); !loaded) Log::Error("{}", loaded.error());
    }
}

void SceneManager::UnloadAll()
{
    Manager& manager = TheManager();
    // The worker is left to finish before its load is dropped. The active scene then goes before
    // the kept one, so its teardown can still reach kept objects.
    if (manager.background && manager.background->parsing.valid()) manager.background->parsing.wait();
    manager.background.reset();
    manager.requested.clear();
    manager.active.reset();
    manager.kept.reset();
}

} // namespace engine
