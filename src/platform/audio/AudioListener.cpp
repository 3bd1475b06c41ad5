#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <AL/al.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"

namespace engine {

REGISTER_COMPONENT(AudioListener)

namespace {
float masterVolume = 1.0f;
bool globalPause = false;

// Active listeners in activation order; each removes itself when it goes inactive.
std::vector<AudioListener*>& Active()
{
    // Never destroyed: listeners in long-lived scenes may go after it would have.
    static auto* active = new std::vector<AudioListener*>();
    return *active;
}

void Forget(AudioListener* listener)
{
    auto& active = Active();
    active.erase(std::remove(active.begin(), active.end(), listener), active.end());
}
} // namespace

AudioListener::~AudioListener() { Forget(this); }

void AudioListener::OnActivate()
{
    Forget(this);
    Active().push_back(this);
}

void AudioListener::OnDeactivate() { Forget(this); }

AudioListener* AudioListener::Current() { return Active().empty() ? nullptr : Active().back(); }

float AudioListener::Volume() { return masterVolume; }

void AudioListener::SetVolume(float volume)
{
    masterVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (AudioDevice::Current()) alListenerf(AL_GAIN, masterVolume);
}

bool AudioListener::Paused() { return globalPause; }

void AudioListener::SetPaused(bool paused)
{
    if (paused == globalPause) return;
    // Time heard so far counts before the clock stands still (or starts again).
    AudioSource::AdvanceAll();
    globalPause = paused;
    AudioSource::SyncAll();
}

} // namespace engine
