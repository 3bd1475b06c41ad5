/*
 * Plays a clip through one main voice and overlapping extra sounds through a list of one-shot
 * voices. Setters store a value, clamp it where it has a range, and call Sync, which has MixFor
 * turn settings and listener position into gain, pitch and direction for each voice. Sources enter
 * themselves in a list kept by the context, through which the device and the listener sync,
 * advance or detach them all. Voices are advanced before they are asked about their state, so
 * queries prune finished one-shots too.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflector.h"

namespace engine {

REGISTER_COMPONENT(AudioSource)

namespace {
struct LiveSources {
    std::vector<AudioSource*> list;
};

std::vector<AudioSource*>& Live() { return Context::Current().Get<LiveSources>().list; }

// A NaN becomes the low end of the range; std::clamp alone would let it through.
float Clamped(float value, float low, float high) { return std::isnan(value) ? low : std::clamp(value, low, high); }
} // namespace

AudioSource::AudioSource() { Live().push_back(this); }

AudioSource::~AudioSource()
{
    auto& live = Live();
    // The list is found through the current context again, so a source must be destroyed under the
    // context it was built in.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void AudioSource::Reflect(Reflector& r)
{
    r.Field("clip", settings.clip);
    r.Field("volume", settings.volume);
    r.Field("pitch", settings.pitch);
    r.Field("loop", settings.loop);
    r.Field("mute", settings.mute);
    r.Field("playOnAwake", settings.playOnAwake);
    r.Field("spatialBlend", settings.spatialBlend);
    r.Field("minDistance", settings.minDistance);
    r.Field("maxDistance", settings.maxDistance);
    // Values read from a document get the same limits as those set in code.
    Clamp();
}

void AudioSource::Clamp()
{
    settings.volume = Clamped(settings.volume, 0.0f, 1.0f);
    settings.pitch = Clamped(settings.pitch, 0.0f, 3.0f);
    settings.spatialBlend = Clamped(settings.spatialBlend, 0.0f, 1.0f);
    settings.minDistance = Clamped(settings.minDistance, 0.01f, 1.0e6f);
    // Keeps the far distance at or above the near one: a near of 10 with a far of 5 gives 10 and
    // 10. MixFor needs this, since std::clamp is undefined when its low bound exceeds its high
    // one.
    settings.maxDistance = std::max(settings.minDistance, Clamped(settings.maxDistance, 0.01f, 1.0e6f));
}

void AudioSource::OnActivate()
{
    if (settings.playOnAwake && settings.clip) Play();
}

void AudioSource::OnDeactivate() { Stop(); }

void AudioSource::SetClip(const AudioClip& newClip)
{
    // Setting the same clip again leaves it playing. A different one stops the main voice until
    // Play is called, while one-shots carry on.
    if (newClip == settings.clip) return;
    settings.clip = newClip;
    voice.Stop();
}

void AudioSource::SetVolume(float value)
{
    settings.volume = value;
    Clamp();
    Sync();
}

void AudioSource::SetPitch(float value)
{
    settings.pitch = value;
    Clamp();
    Sync();
}

void AudioSource::SetLoop(bool value)
{
    settings.loop = value;
    Sync();
}

void AudioSource::SetMute(bool value)
{
    settings.mute = value;
    Sync();
}

void AudioSource::SetSpatialBlend(float blend)
{
    settings.spatialBlend = blend;
    Clamp();
    Sync();
}

void AudioSource::SetMinDistance(float metres)
{
    settings.minDistance = metres;
    Clamp();
    Sync();
}

void AudioSource::SetMaxDistance(float metres)
{
    settings.maxDistance = metres;
    Clamp();
    Sync();
}

bool AudioSource::CanPlay(const char* what) const
{
    if (isActiveAndEnabled()) return true;
    Log::Warn("audio: {} on '{}' ignored: the source is inactive", what, gameObject().Path());
    return false;
}

void AudioSource::Play()
{
    if (!CanPlay("Play")) return;
    // Play on a paused voice resumes where it was, one-shots included. In other cases, such as a
    // voice already running or a clip changed since, it starts from 0.
    if (voice.Started() && voice.Paused() && voice.Clip() == settings.clip) {
        UnPause();
        return;
    }
    voice.Start(settings.clip, 0.0f, MixFor(1.0f));
}

void AudioSource::Stop()
{
    voice.Stop();
    oneShots.clear();
}

void AudioSource::Pause()
{
    voice.SetPaused(true);
    for (OneShot& shot : oneShots)
        shot.voice.SetPaused(true);
}

void AudioSource::UnPause()
{
    voice.SetPaused(false);
    for (OneShot& shot : oneShots)
        shot.voice.SetPaused(false);
}

void AudioSource::PlayOneShot(const AudioClip& oneShotClip, float volumeScale)
{
    if (!oneShotClip || !CanPlay("PlayOneShot")) return;
    // Finished shots are cleared first, so that they do not push out one still sounding.
    Prune();
    // New shots go to the end, so the first is the oldest.
    if (oneShots.size() >= kMaxOneShots) oneShots.erase(oneShots.begin());
    OneShot shot;
    // Negative or NaN scales give silence. Scales above 1 are kept and can make up for a low
    // volume, but MixFor still limits the final gain to 1.
    shot.volumeScale = std::max(0.0f, std::isnan(volumeScale) ? 0.0f : volumeScale);
    AudioVoice::Mix mix = MixFor(shot.volumeScale);
    mix.loop = false;
    shot.voice.Start(oneShotClip, 0.0f, mix);
    oneShots.push_back(std::move(shot));
}

bool AudioSource::isPlaying() const
{
    voice.Advance();
    if (voice.Playing()) return true;
    Prune();
    return std::any_of(oneShots.begin(), oneShots.end(), [](const OneShot& shot) { return shot.voice.Playing(); });
}

float AudioSource::time() const
{
    voice.Advance();
    return voice.Position();
}

void AudioSource::SetTime(float seconds)
{
    // Has no effect before the voice is started, and Play does not remember the time asked for.
    if (voice.Started()) voice.Seek(seconds);
}

float AudioSource::EffectiveGain() const { return MixFor(1.0f).gain; }

// Works out what a voice should sound like now, without changing anything. `volumeScale` is 1 for
// the main voice and the shot's own scale for a one-shot. With a blend of 0 the listener's place
// plays no part.
AudioVoice::Mix AudioSource::MixFor(float volumeScale) const
{
    AudioVoice::Mix mix;
    mix.pitch = settings.pitch;
    mix.loop = settings.loop;
    float gain = settings.mute ? 0.0f : settings.volume * volumeScale;
    float blend = settings.spatialBlend;
    if (blend > 0.0f && IsCreated()) {
        glm::vec3 ears { 0.0f };
        glm::quat facing { 1.0f, 0.0f, 0.0f, 0.0f };
        if (AudioListener* listener = AudioListener::Current()) {
            ears = listener->transform().position();
            facing = listener->transform().rotation();
        }
        // Undoing the listener's rotation turns the world offset into one seen from the ears, so
        // turning the head moves the sound.
        glm::vec3 offset = glm::inverse(facing) * (transform().position() - ears);
        float distance = glm::length(offset);
        // Inverse-distance rolloff, clamped to the source's range.
        float attenuation = settings.minDistance / std::clamp(distance, settings.minDistance, settings.maxDistance);
        // Blends between full gain and the attenuated one. With a near distance of 2, a source 8
        // away has an attenuation of 0.25, and a blend of 0.5 multiplies the gain by 0.625. Beyond
        // the far distance the gain stops falling but does not drop to zero.
        gain *= 1.0f + (attenuation - 1.0f) * blend;
        // At the ears themselves there is no direction, and dividing by the distance would give
        // NaN; the mix then keeps its default direction and spread.
        if (distance > 1.0e-4f) {
            // The mixer is right-handed with -z ahead; the scene is left-handed with +z ahead.
            glm::vec3 direction = offset / distance;
            mix.direction = { direction.x, direction.y, -direction.z };
            mix.spread = 1.0f - blend;
        }
    }
    mix.gain = std::clamp(gain, 0.0f, 1.0f);
    return mix;
}

void AudioSource::Sync()
{
    voice.Apply(MixFor(1.0f));
    for (OneShot& shot : oneShots) {
        AudioVoice::Mix mix = MixFor(shot.volumeScale);
        // MixFor copies the source's loop flag, and a looping one-shot would never finish and be
        // pruned.
        mix.loop = false;
        shot.voice.Apply(mix);
    }
    Prune();
}

// Advances each one-shot and drops those that have ended. It is const because isPlaying, a const
// query, relies on it.
void AudioSource::Prune() const
{
    oneShots.erase(std::remove_if(oneShots.begin(), oneShots.end(),
                       [](OneShot& shot) {
                           shot.voice.Advance();
                           return !shot.voice.Started();
                       }),
        oneShots.end());
}

void AudioSource::SyncAll()
{
    for (AudioSource* source : Live())
        source->Sync();
}

// Brings all voices up to the present without applying new settings; the listener needs this just
// before the global pause changes.
void AudioSource::AdvanceAll()
{
    for (AudioSource* source : Live()) {
        source->voice.Advance();
        for (OneShot& shot : source->oneShots)
            shot.voice.Advance();
    }
}

// Called as the device closes, before the clips' buffers are deleted. The voices stay in place, so
// sources keep their one-shots.
void AudioSource::DetachAll()
{
    for (AudioSource* source : Live()) {
        source->voice.Detach();
        for (OneShot& shot : source->oneShots)
            shot.voice.Detach();
    }
}

} // namespace engine
