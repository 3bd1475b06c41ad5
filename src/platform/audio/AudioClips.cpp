/*
 * Looks sounds up by name and synthesises them from recipes. Get tries the clips already made in
 * this context, then the recipes, then clips that code made under that name. Prepare moves the
 * synthesis to other threads, and Get later collects the samples and builds the clip on the
 * calling thread. Recipes are shared by the whole program, while made and pending clips belong to
 * the current context.
 */
#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <cassert>
#include <future>
#include <map>

#include "platform/audio/Synth.h"
#include "platform/audio/VehicleSounds.h"
#include "platform/context/Context.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

constexpr AudioRecipe kOwnRecipes[] = {
    { "EngineLoop", 1, true, &VehicleSounds::EngineLoop },
    { "EngineStart", 1, false, &VehicleSounds::EngineStart },
    { "EngineStop", 1, false, &VehicleSounds::EngineStop },
    { "Horn", 1, true, &VehicleSounds::Horn },
    { "AirBrakeRelease1", 1, false, [] { return VehicleSounds::AirBrakeRelease(1); } },
    { "AirBrakeRelease2", 1, false, [] { return VehicleSounds::AirBrakeRelease(2); } },
    { "BrakeRelease", 1, false, &VehicleSounds::BrakeRelease },
    { "Retarder", 1, true, &VehicleSounds::Retarder },
    { "GearShift", 1, false, &VehicleSounds::GearShift },
};

// A program-wide registry, like the component types: the game's recipes are registered by
// static initialisers and belong to no run.
std::vector<AudioRecipe>& Registered()
{
    // A local static is built on first use, so Register works from a static initialiser in any
    // source file, whatever order they run in.
    static std::vector<AudioRecipe> registered;
    return registered;
}

const AudioRecipe* FindRecipe(std::string_view name)
{
    for (const AudioRecipe& recipe : kOwnRecipes)
        if (name == recipe.name) return &recipe;
    for (const AudioRecipe& recipe : Registered())
        if (name == recipe.name) return &recipe;
    return nullptr;
}

// Clips are synthesised once a run, when first asked for.
struct MadeClips {
    std::map<std::string, AudioClip, std::less<>> clips;
};

std::map<std::string, AudioClip, std::less<>>& Made()
{
    return Context::Current().Get<MadeClips>().clips;
}

// Samples being synthesised on other threads (Prepare), taken by the first Get.
struct PreparedClips {
    std::map<std::string, std::future<std::vector<float>>, std::less<>> pending;
};

std::vector<float> TakePrepared(std::string_view name, const AudioRecipe& recipe)
{
    auto& pending = Context::Current().Get<PreparedClips>().pending;
    if (auto found = pending.find(name); found != pending.end()) {
        // Waits here if the other thread is still at work, so the samples are made once and not
        // started again on this thread.
        std::vector<float> samples = found->second.get();
        // A future gives its result once; the clip itself is kept by Get from here on.
        pending.erase(found);
        return samples;
    }
    return recipe.make();
}
} // namespace

bool AudioClips::Register(std::span<const AudioRecipe> recipes)
{
    bool all = true;
    for (const AudioRecipe& recipe : recipes) {
        assert(recipe.name && recipe.make && "A sound recipe needs a name and a function that makes its samples.");
        // Recipes accepted earlier in this same call are already in the registry, so a name
        // repeated within `recipes` is caught as well.
        if (FindRecipe(recipe.name)) {
            Log::Error("audio: {}: two sound recipes have this name; the first is kept", recipe.name);
            all = false;
            continue;
        }
        Registered().push_back(recipe);
    }
    return all;
}

AudioClip AudioClips::Get(std::string_view name)
{
    auto& made = Made();
    if (auto found = made.find(name); found != made.end()) return found->second;
    if (const AudioRecipe* recipe = FindRecipe(name)) {
        std::vector<float> samples = TakePrepared(name, *recipe);
        AudioClip clip = AudioClip::FromSamples(recipe->name, samples, recipe->channels, Synth::kRate);
        // The map's copy of the handle keeps the samples alive for the run, even when every caller
        // lets go of theirs.
        made.emplace(recipe->name, clip);
        return clip;
    }
    // Clips found this way are not added to the map, so the library does not keep them alive.
    return AudioClip::FindLive(name);
}

void AudioClips::Prepare(std::span<const std::string_view> names)
{
    auto& pending = Context::Current().Get<PreparedClips>().pending;
    for (std::string_view name : names) {
        const AudioRecipe* recipe = FindRecipe(name);
        // A name listed twice is started once, because its first entry is pending by the time the
        // second is reached.
        if (!recipe || Made().contains(name) || pending.contains(name)) continue;
        // A recipe is a pure function of nothing: it reads no shared state, the random source
        // included, so it may run on any thread.
        pending.emplace(std::string(name), std::async(std::launch::async, recipe->make));
    }
}

std::vector<std::string> AudioClips::LibraryNames()
{
    std::vector<std::string> names;
    for (const AudioRecipe& recipe : kOwnRecipes)
        names.emplace_back(recipe.name);
    // Sorted because the order in which static initialisers in different files register their
    // recipes is not fixed.
    std::vector<std::string> added;
    for (const AudioRecipe& recipe : Registered())
        added.emplace_back(recipe.name);
    std::sort(added.begin(), added.end());
    names.insert(names.end(), added.begin(), added.end());
    return names;
}

bool AudioClips::IsLoop(std::string_view name)
{
    const AudioRecipe* recipe = FindRecipe(name);
    return recipe && recipe->loop;
}

} // namespace engine
