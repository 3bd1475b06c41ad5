#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/scene/Component.h"

namespace engine {

/// Plays clips from its object. Without an open device (headless runs, no sound card) every
/// source still keeps its state: the playing flag, the time, volume and pitch, and a
/// non-looping clip ends when its length has passed at the source's pitch.
///
/// A source stops when its object or the component is deactivated, and plays its clip on each
/// activation when playOnAwake is set. Play on an inactive source does nothing (one log line).
class AudioSource : public Component {
public:
    /// The scene-set fields.
    struct Settings {
        AudioClip clip;
        float volume = 1.0f; ///< 0..1
        float pitch = 1.0f; ///< playback speed 0..3; also shifts the tone
        bool loop = false;
        bool mute = false; ///< silent but still playing: time goes on
        bool playOnAwake = true; ///< play `clip` whenever the source is activated
        /// 0 heard the same everywhere; 1 placed at the object, panned and attenuated by the
        /// distance to the listener; in between a mix of the two.
        float spatialBlend = 0.0f;
        float minDistance = 1.0f; ///< metres within which a placed source is at full volume
        float maxDistance = 500.0f; ///< metres beyond which it gets no quieter
    };

    AudioSource();
    ~AudioSource() override;

    void Reflect(Reflector& r) override;
    void OnActivate() override;
    void OnDeactivate() override;

    const AudioClip& clip() const { return settings.clip; }
    /// A different clip stops what is playing.
    void SetClip(const AudioClip& clip);
    float volume() const { return settings.volume; }
    void SetVolume(float volume);
    float pitch() const { return settings.pitch; }
    void SetPitch(float pitch);
    bool loop() const { return settings.loop; }
    void SetLoop(bool loop);
    bool mute() const { return settings.mute; }
    void SetMute(bool mute);
    bool playOnAwake() const { return settings.playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { settings.playOnAwake = playOnAwake; }
    float spatialBlend() const { return settings.spatialBlend; }
    void SetSpatialBlend(float blend);
    float minDistance() const { return settings.minDistance; }
    void SetMinDistance(float metres);
    float maxDistance() const { return settings.maxDistance; }
    void SetMaxDistance(float metres);

    /// Plays `clip` from the start; a paused source goes on from where it was instead.
    void Play();
    /// Stops the clip and every one-shot; time goes back to 0.
    void Stop();
    /// Holds the clip and the one-shots; UnPause (or Play) goes on.
    void Pause();
    void UnPause();
    /// Plays `clip` once over whatever the source plays, at volume × `volumeScale`, without
    /// changing the source's clip. Stop ends it too.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    /// The clip or a one-shot is sounding (not paused; muted counts as playing).
    bool isPlaying() const;
    /// Seconds into the clip; 0 when stopped.
    float time() const;
    void SetTime(float seconds);

    /// The gain the mixer gets, 0..1: volume, mute and the distance to the listener, before
    /// the master volume.
    float EffectiveGain() const;

    /// Sends every source's settings and place to the mixer; the device calls it each frame.
    static void SyncAll();
    /// Brings every source's clock up to now.
    static void AdvanceAll();
    /// Hands every source back to simulation; for a device about to close.
    static void DetachAll();

private:
    static constexpr size_t kMaxOneShots = 8; ///< the oldest one-shot gives way beyond this

    void Clamp();
    AudioVoice::Mix MixFor(float volumeScale) const;
    void Sync();
    void Prune() const;
    bool CanPlay(const char* what) const;

    Settings settings;
    mutable AudioVoice voice;
    struct OneShot {
        AudioVoice voice;
        float volumeScale = 1.0f;
    };
    mutable std::vector<OneShot> oneShots;
};

} // namespace engine
