#pragma once

#include <string>
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/scene/ObjRef.h"

namespace engine {

class GameObject;

/// The truck's own sounds, on the sources under its "All Audio Sources" (made when missing):
/// "Engine", the engine loop whose pitch and volume follow rpm and throttle; "Brake", a loop
/// that follows brake and speed (silent unless given a clip); "Effects", the one-shots (start,
/// stop, gear changes). The cab view moves "All Audio Sources" away to make them distant.
class TruckSounds {
public:
    /// rpm at which the engine loop plays at pitch 1 (it was recorded idling there).
    static constexpr float kLoopRpm = 720.0f;

    /// Playback speed of the engine loop at `rpm`, within the mixer's 0.25..3.
    static float EnginePitch(float rpm);
    /// Volume of the engine loop, 0..1: a quiet idle, louder with throttle and revs.
    static float EngineVolume(float rpm, float throttle, float idleRpm, float governorRpm);
    /// Volume of the brake loop, 0..1, from the brake 0..1 and the speed in km/h.
    static float BrakeVolume(float brake, float speedKmh);
    /// Pitch of the brake loop, from the speed in km/h.
    static float BrakePitch(float speedKmh);

    /// Finds or makes the sources under `truck`.
    void Create(GameObject& truck, const std::string& brakeClip);
    /// Each frame: loops follow the engine and the brake.
    void Update(
        float rpm, float throttle, bool engineTurning, float idleRpm, float governorRpm, float brake, float speedKmh);
    /// Plays a clip of the sound library once on "Effects".
    void PlayOnce(std::string_view clipName, float volume = 1.0f);

    AudioSource* Engine() const { return engine.get(); }
    AudioSource* Brake() const { return brake.get(); }
    AudioSource* Effects() const { return effects.get(); }

private:
    ObjRef<AudioSource> engine;
    ObjRef<AudioSource> brake;
    ObjRef<AudioSource> effects;
};

} // namespace engine
