/*
 * Registers a factory for the game's sound during static initialisation, opens the playback device
 * at start, updates it on each render and destroys it at shutdown. Without a device the pointer
 * stays null and Render does nothing.
 */
#include "platform/audio/AudioSubsystem.h"

#include "platform/core/Log.h"

namespace engine {

namespace {
// After the window and the renderer, which start first.
constexpr int kOrder = 300;

const bool registered = [] {
    AppSubsystem::RegisterFactory(kOrder, &AudioSubsystem::Create);
    return true;
}();
} // namespace

std::unique_ptr<AppSubsystem> AudioSubsystem::Create(const AppOptions& options)
{
    if (options.headless) return nullptr;
    return std::make_unique<AudioSubsystem>();
}

bool AudioSubsystem::Start(const AppOptions&)
{
    auto opened = AudioDevice::OpenPlayback();
    if (!opened) {
        Log::Warn("audio: {}; the game runs without sound", opened.error());
        // A failed open still counts as a successful start, so the run goes on.
        return true;
    }
    device = std::move(*opened);
    Log::Info("audio: playing through '{}' at {} Hz", device->Name(), device->SampleRate());
    return true;
}

void AudioSubsystem::Render()
{
    if (device) device->Update();
}

void AudioSubsystem::Shutdown() { device.reset(); }

} // namespace engine
