#pragma once

#include <glm/glm.hpp>

#include "platform/audio/AudioClip.h"

namespace engine {

/// One sound of a source: a clip, its play position and, while a device is open, the mixer
/// source that plays it. Without a device (a headless run, no sound card) the position runs
/// on the real clock at the voice's pitch, so a non-looping clip ends when its length has passed.
class AudioVoice {
public:
    /// What the mixer is told about the voice; AudioSource works it out from its settings.
    struct Mix {
        float gain = 1.0f; ///< 0..1, after mute and distance
        float pitch = 1.0f; ///< playback speed, 0..3
        bool loop = false;
        /// Listener-relative direction in the mixer's axes (right-handed, -z ahead); zero for a
        /// sound heard the same in both ears.
        glm::vec3 direction { 0.0f };
        float spread = 0.0f; ///< 0 comes from `direction` alone; towards 1 it spreads round the listener
    };

    AudioVoice() = default;
    ~AudioVoice();
    AudioVoice(AudioVoice&& other) noexcept;
    AudioVoice& operator=(AudioVoice&& other) noexcept;
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    /// Plays `clip` from `offset` seconds; an empty clip plays nothing.
    void Start(const AudioClip& clip, float offset, const Mix& mix);
    /// Ends the sound; the position goes back to 0.
    void Stop();
    /// Holds the sound where it is (or lets it go on); a stopped voice stays stopped.
    void SetPaused(bool paused);
    /// New settings; time played so far counts at the previous pitch.
    void Apply(const Mix& mix);
    /// Brings the position up to now and notices the end of a non-looping clip.
    void Advance();
    /// Hands the sound from the mixer back to simulation; for a device about to close.
    void Detach();

    /// Started, not yet ended or stopped; true while paused too.
    bool Started() const { return playing; }
    bool Paused() const { return paused; }
    /// Sounding: started and not paused (the listener's pause does not count).
    bool Playing() const { return playing && !paused; }
    /// Seconds into the clip.
    float Position() const { return float(position); }
    /// Moves to `seconds` into the clip (kept within it).
    void Seek(float seconds);
    const AudioClip& Clip() const { return clip; }

private:
    void Finish();
    void Acquire();
    void Release();
    void PushMix();
    void PushRunState();

    AudioClip clip;
    Mix mix;
    bool playing = false;
    bool paused = false;
    double position = 0.0; ///< seconds into the clip
    double clock = 0.0; ///< real time of the last Advance
    unsigned source = 0; ///< the mixer's source, 0 when simulated
};

} // namespace engine
