/*
 * Plays the truck's looping and one-shot sounds through three sources. Create must run first,
 * since until then the references are empty and Update and PlayOnce do nothing. Update then
 * derives pitch and volume from the truck's state in each call and starts or stops the loops
 * itself.
 */
#include "platform/vehicle/TruckSounds.h"

#include <algorithm>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {

namespace {

constexpr const char* kFolder = "All Audio Sources";

AudioSource* FindOrMake(GameObject& folder, const char* name, std::string_view clip, bool loop)
{
    GameObject* object = folder.Find(name);
    if (!object) object = folder.GetScene()->CreateObject(name, &folder);
    AudioSource* source = object->Get<AudioSource>();
    // A source already in the scene is returned untouched, with its own clip, loop flag and
    // distances; the settings below are for new ones.
    if (source) return source;
    source = object->Add<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(loop);
    source->SetSpatialBlend(1.0f);
    source->SetMinDistance(5.0f);
    if (!clip.empty()) source->SetClip(AudioClips::Get(clip));
    return source;
}

} // namespace

// 1440 rpm gives pitch 2; the limits are met at 180 and 2160 rpm.
float TruckSounds::EnginePitch(float rpm) { return Math::Clamp(rpm / kLoopRpm, 0.25f, 3.0f); }

float TruckSounds::EngineVolume(float rpm, float throttle, float idleRpm, float governorRpm)
{
    float revs = Math::InverseLerp(idleRpm, governorRpm, rpm);
    // Throttle weighs more than revs: half throttle halfway between idle and governor gives 0.3 +
    // 0.2 = 0.5, a volume of 0.675.
    return Math::Lerp(0.35f, 1.0f, 0.6f * Math::Clamp01(throttle) + 0.4f * revs);
}

float TruckSounds::BrakeVolume(float brake, float speedKmh)
{
    // Full brake at 20 km/h gives 0.5; at a standstill it is 0, which makes Update stop the loop.
    return Math::Clamp01(brake) * Math::Clamp01(std::abs(speedKmh) / 40.0f);
}

float TruckSounds::BrakePitch(float speedKmh) { return Math::Lerp(0.8f, 1.2f, std::abs(speedKmh) / 100.0f); }

void TruckSounds::Create(GameObject& truck, const std::string& brakeClip)
{
    GameObject* folder = truck.Find(kFolder);
    if (!folder) folder = truck.GetScene()->CreateObject(kFolder, &truck);
    engine = FindOrMake(*folder, "Engine", "EngineLoop", true);
    brake = FindOrMake(*folder, "Brake", brakeClip, true);
    effects = FindOrMake(*folder, "Effects", "", false);
}

void TruckSounds::Update(
    float rpm, float throttle, bool engineTurning, float idleRpm, float governorRpm, float brakeLevel, float speedKmh)
{
    if (AudioSource* source = engine.get(); source && source->isActiveAndEnabled()) {
        if (engineTurning) {
            source->SetPitch(EnginePitch(rpm));
            source->SetVolume(EngineVolume(rpm, throttle, idleRpm, governorRpm));
            if (!source->isPlaying()) source->Play();
        } else if (source->isPlaying()) {
            source->Stop();
        }
    }
    // Without a clip there is nothing to loop, so the brake source is skipped.
    if (AudioSource* source = brake.get(); source && source->isActiveAndEnabled() && source->clip()) {
        float volume = BrakeVolume(brakeLevel, speedKmh);
        source->SetVolume(volume);
        source->SetPitch(BrakePitch(speedKmh));
        if (volume > 0.0f && !source->isPlaying()) source->Play();
        if (volume <= 0.0f && source->isPlaying()) source->Stop();
    }
}

void TruckSounds::PlayOnce(std::string_view clipName, float volume)
{
    AudioSource* source = effects.get();
    if (!source || !source->isActiveAndEnabled()) return;
    source->PlayOneShot(AudioClips::Get(clipName), volume);
}

} // namespace engine
