#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

/// The game's sounds by name. The repository holds no sound files: each library clip is
/// synthesised the first time it is asked for and kept for the rest of the run.
///
/// Library: "EngineLoop" (loop; pitch = rpm / 720), "EngineStart", "EngineStop", "Horn" (loop),
/// "AirBrakeRelease1", "AirBrakeRelease2", "BrakeRelease", "Retarder" (loop), "BlinkerTick",
/// "LeverClick", "GearShift", "ReverseBeeper" (loop), "Wiper" (loop), "Rain" (loop),
/// "Thunder1", "Thunder2", "MenuMusic" (loop). Rain, thunder and music are stereo. Main thread only.
class AudioClips {
public:
    /// The library clip called `name`, or else a clip made in code under that name that is
    /// still alive; an empty clip when there is neither.
    static AudioClip Get(std::string_view name);
    /// The library's names, in the order above.
    static std::vector<std::string> LibraryNames();
    /// Whether the library clip is meant to repeat (its end runs into its start).
    static bool IsLoop(std::string_view name);
};

} // namespace engine
