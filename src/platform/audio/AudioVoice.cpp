/*
 * Plays one clip either through an OpenAL source or, while `source` is 0, by counting the position
 * along the real clock. Acquire moves a simulated voice into the mixer at its current position,
 * Release gives the source up, and Finish also resets the play state. Advance comes before a
 * change of pitch or pause, because it books the time since the last call under the old values.
 */
#include "platform/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

#include <AL/al.h>
#include <AL/alext.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/context/Context.h"
#include "platform/core/Log.h"
#include "platform/time/Time.h"

namespace engine {

namespace {
// One line a run is enough when the mixer runs out of sources.
struct SourceWarning {
    bool given = false;
};
} // namespace

AudioVoice::~AudioVoice() { Release(); }

AudioVoice::AudioVoice(AudioVoice&& other) noexcept
    : clip(std::move(other.clip))
    , mix(other.mix)
    , playing(other.playing)
    , paused(other.paused)
    , position(other.position)
    , clock(other.clock)
    , source(other.source)
{
    // The id has one owner: zeroing it keeps the moved-from voice's destructor from deleting the
    // source this voice now holds.
    other.source = 0;
    other.playing = false;
}

AudioVoice& AudioVoice::operator=(AudioVoice&& other) noexcept
{
    if (this == &other) return *this;
    // Gives up this voice's own source before its id is overwritten and lost.
    Release();
    clip = std::move(other.clip);
    mix = other.mix;
    playing = other.playing;
    paused = other.paused;
    position = other.position;
    clock = other.clock;
    source = other.source;
    other.source = 0;
    other.playing = false;
    return *this;
}

void AudioVoice::Start(const AudioClip& newClip, float offset, const Mix& newMix)
{
    Release();
    clip = newClip;
    mix = newMix;
    paused = false;
    clock = Time::RealNow();
    position = 0.0;
    playing = clip && clip.samples() > 0;
    if (!playing) return;
    // Seek comes first, while `source` is still 0: it only sets the position, which Acquire then
    // hands to the new source.
    Seek(offset);
    Acquire();
}

void AudioVoice::Stop() { Finish(); }

void AudioVoice::SetPaused(bool pause)
{
    if (!playing) return;
    Advance();
    // Advance may just have reached the end of the clip, and a finished voice must not become
    // paused.
    if (!playing) return;
    paused = pause;
    if (source) PushRunState();
}

void AudioVoice::Apply(const Mix& newMix)
{
    Advance();
    mix = newMix;
    if (!playing) return;
    if (!source) {
        // A device opened since the sound began: it moves into the mixer where it is.
        Acquire();
        return;
    }
    PushMix();
    PushRunState();
}

void AudioVoice::Advance()
{
    double now = Time::RealNow();
    double elapsed = std::max(0.0, now - clock);
    // The clock moves on even while paused or in the mixer, so that time is not added to the
    // position later.
    clock = now;
    if (!playing) return;
    if (source) {
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            Finish();
        } else if (state == AL_PLAYING || state == AL_PAUSED) {
            // A source not yet started reports 0 here, not the offset it was given.
            ALfloat seconds = 0.0f;
            alGetSourcef(source, AL_SEC_OFFSET, &seconds);
            position = seconds;
        }
        return;
    }
    if (paused || AudioListener::Paused()) return;
    double length = clip.length();
    position += elapsed * mix.pitch;
    // A looping 2 s clip at 1.5 s that moves on by 1 s reaches 2.5 and wraps to 0.5; without the
    // loop it finishes and returns to 0.
    if (position >= length) {
        if (mix.loop && length > 0.0)
            position = std::fmod(position, length);
        else
            Finish();
    }
}

void AudioVoice::Detach()
{
    // Reads the last offset while the source still exists; after Release the simulation goes on
    // from there.
    Advance();
    Release();
    clock = Time::RealNow();
}

void AudioVoice::Seek(float seconds)
{
    if (!clip) return;
    // The limit is the start of the last sample, not the length: 100 samples at 100 Hz stop at
    // 0.99 s. NaN becomes 0, as clamp would let it through.
    double last = std::max(0.0, double(clip.samples() - 1) / clip.frequency());
    position = std::clamp(double(std::isnan(seconds) ? 0.0f : seconds), 0.0, last);
    clock = Time::RealNow();
    if (source) alSourcef(source, AL_SEC_OFFSET, ALfloat(position));
}

void AudioVoice::Finish()
{
    Release();
    playing = false;
    paused = false;
    position = 0.0;
}

void AudioVoice::Acquire()
{
    // Giving up at any step leaves the voice simulated, and the next Apply tries again.
    if (source || !playing || !AudioDevice::Current()) return;
    ALuint buffer = clip.BufferId();
    if (!buffer) return;
    // Clears any older error, so the check below sees only what alGenSources reports.
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        bool& warnedNoSource = Context::Current().Get<SourceWarning>().given;
        if (!warnedNoSource)
            Log::Warn("audio: the mixer has no free source for '{}'; it and any others are simulated", clip.name());
        warnedNoSource = true;
        return;
    }
    source = id;
    // Positions count from the listener, which is how `mix.direction` is given.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    PushMix();
    alSourcef(source, AL_SEC_OFFSET, ALfloat(position));
    PushRunState();
}

void AudioVoice::Release()
{
    // With no current device the id is only forgotten and no OpenAL call is made.
    if (source && AudioDevice::Current()) {
        ALuint id = source;
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, 0);
        alDeleteSources(1, &id);
    }
    source = 0;
}

void AudioVoice::PushMix()
{
    alSourcef(source, AL_GAIN, mix.gain);
    alSourcef(source, AL_PITCH, mix.pitch);
    alSourcei(source, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
    alSource3f(source, AL_POSITION, mix.direction.x, mix.direction.y, mix.direction.z);
    alSourcef(source, AL_SOURCE_RADIUS, mix.spread);
    // A mixer without source radii still pans; the unknown property is no fault.
    alGetError();
}

void AudioVoice::PushRunState()
{
    bool wantRunning = playing && !paused && !AudioListener::Paused();
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // A stopped source has reached its end: the next Advance retires it; playing it again here
    // would start the clip over.
    if (wantRunning && (state == AL_INITIAL || state == AL_PAUSED))
        alSourcePlay(source);
    else if (!wantRunning && state == AL_PLAYING)
        alSourcePause(source);
}

} // namespace engine
