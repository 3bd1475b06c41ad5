#pragma once

namespace engine {

/// The truck's controls on a desktop keyboard: held keys ease the pedals and the steering in
/// and out, single presses give commands. Reads engine::Input; main thread only.
///
/// W or Up: throttle. S or Down: brake. A/D or Left/Right: steering. Space: full brake.
/// R: retarder. P: parking brake (toggles). I: engine start and stop. L: headlights.
/// Left Shift / Left Ctrl: gear up / down. G: drive or reverse.
class KeyboardDriver {
public:
    static constexpr float kPedalRise = 2.0f; ///< per second while held
    static constexpr float kPedalFall = 4.0f; ///< per second once released
    static constexpr float kSteerRise = 1.5f; ///< per second while held, at a standstill
    /// per second while held from kSteerEaseKmh on: the wheel goes in gently at speed, so a
    /// held key never flicks a heavy rig into a lean
    static constexpr float kSteerRiseAtSpeed = 0.6f;
    static constexpr float kSteerEaseKmh = 60.0f;
    static constexpr float kSteerReturn = 3.0f; ///< per second back to the middle, at any speed

    /// Pedals and steering after the keys of this frame.
    struct Inputs {
        float throttle = 0.0f; ///< 0..1 (the W / Up pedal)
        float brake = 0.0f; ///< 0..1 (the S / Down pedal)
        bool fullBrake = false; ///< Space held
        float steer = 0.0f; ///< -1..1
        float retarder = 0.0f; ///< 0..1
        bool parkingBrake = false;
    };
    /// Presses of this frame.
    struct Commands {
        bool startStop = false;
        bool headlights = false;
        bool gearUp = false;
        bool gearDown = false;
        bool toggleReverse = false;
    };

    /// Reads the keys for a frame of `dt` seconds with the truck at `speedKmh`.
    Commands Update(float dt, float speedKmh = 0.0f);
    /// Per second the steering follows a held key at `speedKmh`.
    static float SteerRise(float speedKmh);
    const Inputs& Current() const { return inputs; }
    /// Pedals and steering back to rest, parking brake kept.
    void Release();

    /// `value` eased towards 1 at `rise` per second while `held`, else towards 0 at `fall`.
    static float Ease(float value, bool held, float rise, float fall, float dt);

private:
    Inputs inputs;
};

} // namespace engine
