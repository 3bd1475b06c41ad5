/*
 * Tracks which listener is in use and holds the master volume and the global pause. Listeners join
 * a list when activated and leave it when deactivated or destroyed; the last entry is the current
 * one, so when it leaves, the one activated before it takes over. This state belongs to the
 * context, not to a listener, and works with none present.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <AL/al.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/context/Context.h"

namespace engine {

REGISTER_COMPONENT(AudioListener)

namespace {
struct Listening {
    float masterVolume = 1.0f;
    bool globalPause = false;
    // Active listeners in activation order; each removes itself when it goes inactive.
    std::vector<AudioListener*> active;
};

Listening& State() { return Context::Current().Get<Listening>(); }

std::vector<AudioListener*>& Active() { return State().active; }

void Forget(AudioListener* listener)
{
    auto& active = Active();
    active.erase(std::remove(active.begin(), active.end(), listener), active.end());
}
} // namespace

AudioListener::~AudioListener() { Forget(this); }

void AudioListener::OnActivate()
{
    // Removing first keeps each listener in the list once and moves a reactivated one to the end.
    Forget(this);
    Active().push_back(this);
}

void AudioListener::OnDeactivate() { Forget(this); }

AudioListener* AudioListener::Current() { return Active().empty() ? nullptr : Active().back(); }

float AudioListener::Volume() { return State().masterVolume; }

void AudioListener::SetVolume(float volume)
{
    // A NaN would pass through std::clamp, so it is turned into silence.
    State().masterVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    // Without a device the value is just stored; the next device reads it when it opens.
    if (AudioDevice::Current()) alListenerf(AL_GAIN, State().masterVolume);
}

bool AudioListener::Paused() { return State().globalPause; }

void AudioListener::SetPaused(bool paused)
{
    if (paused == State().globalPause) return;
    // Time heard so far counts before the clock stands still (or starts again).
    AudioSource::AdvanceAll();
    State().globalPause = paused;
    AudioSource::SyncAll();
}

} // namespace engine
