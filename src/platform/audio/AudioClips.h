#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioRecipe.h"

namespace engine {

/// Sounds by name. The repository holds no sound files: each library clip is synthesised the
/// first time it is asked for and kept for the rest of the run.
///
/// The engine's own library is the truck's: "EngineLoop" (loop; pitch = rpm / 720),
/// "EngineStart", "EngineStop", "Horn" (loop), "AirBrakeRelease1", "AirBrakeRelease2",
/// "BrakeRelease", "Retarder" (loop), "GearShift". The game adds its own sounds with Register,
/// from a static initialiser next to their recipes. Main thread only.
class AudioClips {
public:
    /// Adds recipes to the library; call it from a static initialiser. A name the library
    /// already has is refused (one log line) and the first recipe kept. False when any was refused.
    static bool Register(std::span<const AudioRecipe> recipes);

    /// The library clip called `name`, or else a clip made in code under that name that is
    /// still alive; an empty clip when there is neither.
    static AudioClip Get(std::string_view name);
    /// Starts synthesising the library clips `names` on other threads, so that the first Get of
    /// each (while a scene loads or starts) waits for less or nothing. Names that are not in the
    /// library, or made already, are passed over. Main thread only, like Get.
    static void Prepare(std::span<const std::string_view> names);
    /// The truck's own sounds, which every driving scene asks for as its truck is placed.
    static constexpr std::string_view kTruckSounds[]
        = { "EngineLoop", "Horn", "Retarder", "AirBrakeRelease1", "BrakeRelease" };
    /// The library's names: the engine's own in the order above, then the registered ones by name.
    static std::vector<std::string> LibraryNames();
    /// Whether the library clip is meant to repeat (its end runs into its start).
    static bool IsLoop(std::string_view name);
};

} // namespace engine
