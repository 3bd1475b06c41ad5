#include "platform/audio/AudioClips.h"

#include <map>

#include "platform/audio/CabSounds.h"
#include "platform/audio/MenuMusic.h"
#include "platform/audio/Synth.h"
#include "platform/audio/VehicleSounds.h"
#include "platform/audio/WeatherSounds.h"
#include "platform/context/Context.h"

namespace engine {

namespace {
struct Recipe {
    const char* name;
    int channels;
    bool loop;
    std::vector<float> (*make)();
};

const Recipe kRecipes[] = {
    { "EngineLoop", 1, true, &VehicleSounds::EngineLoop },
    { "EngineStart", 1, false, &VehicleSounds::EngineStart },
    { "EngineStop", 1, false, &VehicleSounds::EngineStop },
    { "Horn", 1, true, &VehicleSounds::Horn },
    { "AirBrakeRelease1", 1, false, [] { return VehicleSounds::AirBrakeRelease(1); } },
    { "AirBrakeRelease2", 1, false, [] { return VehicleSounds::AirBrakeRelease(2); } },
    { "BrakeRelease", 1, false, &VehicleSounds::BrakeRelease },
    { "Retarder", 1, true, &VehicleSounds::Retarder },
    { "BlinkerTick", 1, false, &CabSounds::BlinkerTick },
    { "LeverClick", 1, false, &CabSounds::LeverClick },
    { "GearShift", 1, false, &VehicleSounds::GearShift },
    { "ReverseBeeper", 1, true, &CabSounds::ReverseBeeper },
    { "Wiper", 1, true, &CabSounds::Wiper },
    { "Rain", 2, true, &WeatherSounds::Rain },
    { "Thunder1", 2, false, [] { return WeatherSounds::Thunder(1); } },
    { "Thunder2", 2, false, [] { return WeatherSounds::Thunder(2); } },
    { "MenuMusic", 2, true, &MenuMusic::Loop },
};

const Recipe* FindRecipe(std::string_view name)
{
    for (const Recipe& recipe : kRecipes)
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
} // namespace

AudioClip AudioClips::Get(std::string_view name)
{
    auto& made = Made();
    if (auto found = made.find(name); found != made.end()) return found->second;
    if (const Recipe* recipe = FindRecipe(name)) {
        std::vector<float> samples = recipe->make();
        AudioClip clip = AudioClip::FromSamples(recipe->name, samples, recipe->channels, Synth::kRate);
        made.emplace(recipe->name, clip);
        return clip;
    }
    return AudioClip::FindLive(name);
}

std::vector<std::string> AudioClips::LibraryNames()
{
    std::vector<std::string> names;
    for (const Recipe& recipe : kRecipes)
        names.emplace_back(recipe.name);
    return names;
}

bool AudioClips::IsLoop(std::string_view name)
{
    const Recipe* recipe = FindRecipe(name);
    return recipe && recipe->loop;
}

} // namespace engine
