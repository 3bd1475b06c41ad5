#pragma once

#include <memory>

#include "platform/app/AppSubsystem.h"
#include "platform/audio/AudioDevice.h"

namespace engine {

/// Owns the sound card's device for a run. A headless run has none (Create returns null); a
/// machine without a sound card logs one line and runs silently, sources simulated.
class AudioSubsystem : public AppSubsystem {
public:
    /// Null for headless runs.
    static std::unique_ptr<AppSubsystem> Create(const AppOptions& options);

    /// Opens the default output; never fails the start.
    bool Start(const AppOptions& options) override;
    /// The frame's sound: master volume, source places and gains.
    void Render() override;
    void Shutdown() override;

    /// The open device, or null when none could be opened.
    AudioDevice* Device() const { return device.get(); }

private:
    std::unique_ptr<AudioDevice> device;
};

} // namespace engine
