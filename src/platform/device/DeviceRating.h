#pragma once

#include <string>
#include <string_view>

#include "platform/device/DeviceFacts.h"
#include "platform/scene/Component.h"

namespace engine {

/// Rates the device for the automatic graphics-quality choice: Detect() reads the processor
/// cores, the memory and the GPU's renderer string, and the total score is the sum of three
/// whole-number parts:
///
///     cores    1: 1, 2: 2, 4: 3, 6: 4, 8: 5, 12 or more: 6 (fewer than a step: the step below)
///     memory   1 GB: 1, 2: 2, 3: 3, 4: 4, 6: 5, 8 or more: 6 (a step is reached at 85 % of it,
///              since phones report less than the memory they are sold with)
///     GPU      1 (software renderers, Mali-4xx/T6xx, Adreno 3xx, PowerVR SGX) to 8 (Adreno
///              730 and later, Mali-G715 and later, desktop NVIDIA and Radeon RX); 3 when the
///              renderer is unknown or missing (a headless run has no GL)
///
/// Phones land in the bands the quality choice uses: a budget phone (4 cores, 2 GB, Mali-T720)
/// scores about 7 (12 or less: low), a mid-range one (8 cores, 4 GB, Adreno 610) 13 (13 to 15:
/// medium), a recent high-end one (8 cores, 8 GB, Adreno 650) 17 (16 or more: high). Whole
/// numbers never fall between 15 and 16. A desktop with a discrete GPU scores about 20; one
/// rendering in software (llvmpipe) lands at medium.
class DeviceRating : public Component {
public:
    DeviceFacts facts; ///< what the last Detect found
    float totalScore = 0.0f; ///< the last Detect's score
    /// A score to report instead of the hardware's (for trying the quality bands); negative: none.
    float scoreOverride = -1.0f;

    void Reflect(Reflector& r) override;

    /// Reads the hardware, with the GPU renderer the window reported (SetGpuRenderer), and
    /// rates it. Returns TotalScore().
    float Detect();
    /// The same with the renderer string given.
    float Detect(std::string_view gpuRenderer);
    float TotalScore() const { return totalScore; }

    /// The window tells the rating which GPU it got, once its GL context exists.
    static void SetGpuRenderer(std::string renderer);
    static const std::string& GpuRenderer();

    /// The hardware facts of this machine; `gpuRenderer` is left empty.
    static DeviceFacts ReadHardware();
    static int Score(const DeviceFacts& device);
    static int CoreScore(int cores);
    static int MemoryScore(int memoryMb);
    static int GpuScore(std::string_view renderer);
};

} // namespace engine
