/*
 * Builds templates on first request and hands out the same root object afterwards. Load looks in
 * the cache, then takes the document from a registered source or else from a file, and has
 * SceneBuilder build it into a storage scene that is not live. Names that failed are remembered
 * too, so they are logged once and not tried again until Clear.
 */
#include "platform/scene/Templates.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/context/Context.h"
#include "platform/core/JsonUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneBuilder.h"

namespace engine {

namespace {

// `storage` owns the objects and `loaded` only refers to them. The std::less<> comparators allow
// lookups by string_view without making a string.
struct TemplateCache {
    std::unique_ptr<Scene> storage;
    std::map<std::string, ObjRef<GameObject>, std::less<>> loaded;
    std::set<std::string, std::less<>> failed;
    std::set<std::string, std::less<>> loading; // guards against a template that includes itself
};

TemplateCache& Cache() { return Context::Current().Get<TemplateCache>(); }

using SourceMap = std::map<std::string, std::function<std::shared_ptr<const nlohmann::json>()>, std::less<>>;

// A program-wide registry, like the component types: sources are registered by static
// initialisers, belong to no run and outlive every cache.
SourceMap& Sources()
{
    // Constructed on first call, so static initialisers in other source files can register
    // whatever order they run in.
    static SourceMap sources;
    return sources;
}

bool IsSafeName(std::string_view name)
{
    // Names come from scene data and saved state (a truck name); keep them inside templates/.
    // A NUL would end the file name early, so no control characters either.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos
        || JsonUtil::HasControlCharacter(name))
        return false;
    size_t start = 0;
    // The test is <= so that a trailing slash is caught: "Truck/" leaves start at 6, equal to the
    // size, and the empty last segment is refused. "Truck/Renault" passes as "Truck" and then
    // "Renault".
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view segment = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

} // namespace

Scene& Templates::Storage()
{
    TemplateCache& cache = Cache();
    if (!cache.storage) cache.storage = std::make_unique<Scene>("Templates", false);
    return *cache.storage;
}

// Reads the pointer directly, so asking does not create the storage scene.
bool Templates::IsStorage(const Scene* scene) { return scene && Cache().storage.get() == scene; }

GameObject* Templates::Load(std::string_view name)
{
    TemplateCache& cache = Cache();
    // If the remembered root no longer exists, the search falls through and the template is built
    // again.
    if (auto found = cache.loaded.find(name); found != cache.loaded.end())
        if (GameObject* root = found->second.get()) return root;
    if (cache.failed.contains(name)) return nullptr;

    auto fail = [&](std::string line) -> GameObject* {
        Log::Error("{}", line);
        cache.failed.emplace(name);
        return nullptr;
    };
    if (!IsSafeName(name))
        return fail(fmt::format("templates: '{}' is not a template name", JsonUtil::Printable(name)));
    // A name still in this set means the call came from inside that template's own build, which
    // would otherwise recurse without end.
    if (cache.loading.contains(name)) return fail(fmt::format("templates: {} includes itself", name));

    std::string relative;
    std::shared_ptr<const nlohmann::json> shared;
    // A registered source wins over a file of the same name.
    if (auto source = Sources().find(name); source != Sources().end()) {
        relative = std::string(name) + " (generated)";
        shared = source->second ? source->second() : nullptr;
        if (!shared) return fail(fmt::format("templates: {}: its source made no document", relative));
    } else {
        relative = "templates/" + std::string(name) + ".json";
        auto document = JsonUtil::LoadFile(Paths::Asset(relative));
        if (!document) return fail("templates: " + document.error());
        shared = std::make_shared<const nlohmann::json>(std::move(*document));
    }
    if (!shared->is_object()) return fail(fmt::format("templates: {}: the document should be one node", relative));

    cache.loading.emplace(name);
    std::vector<GameObject*> roots = SceneBuilder::BuildAll(Storage(), shared, *shared, relative);
    cache.loading.erase(cache.loading.find(name));

    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is used.
    if (roots.empty()) return fail(fmt::format("templates: {}: nothing could be built", relative));
    // An unnamed root takes the template's own name, as "Truck/Renault" gives "Renault".
    if (!shared->contains("name")) roots.front()->SetName(std::string(name.substr(name.rfind('/') + 1)));
    cache.loaded[std::string(name)] = roots.front();
    return roots.front();
}

void Templates::RegisterSource(std::string name, std::function<std::shared_ptr<const nlohmann::json>()> make)
{
    // Registering a name again replaces its source, but a template already in the cache stays
    // until Clear.
    Sources()[std::move(name)] = std::move(make);
}

void Templates::Clear()
{
    TemplateCache& cache = Cache();
    cache.loaded.clear();
    // Forgetting failures lets a corrected document load on the next request.
    cache.failed.clear();
    cache.storage.reset();
}

} // namespace engine
