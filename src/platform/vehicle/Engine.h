#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <tl/expected.hpp>

namespace engine {

class Reflector;

/// What a truck's diesel is made of. The defaults are a 13-litre six of the 350 kW class:
/// 2400 N·m from 1000 to 1400 rpm, 353 kW at 1900 rpm.
struct EngineSettings {
    float maxTorque = 2400.0f; ///< N·m at the torque peak
    /// Full-load torque as (rpm, fraction of maxTorque) points with rising rpm; straight lines
    /// between them, the end values beyond.
    std::vector<glm::vec2> torqueCurve {
        { 0.0f, 0.3f },
        { 600.0f, 0.55f },
        { 800.0f, 0.8f },
        { 1000.0f, 1.0f },
        { 1400.0f, 1.0f },
        { 1700.0f, 0.87f },
        { 1900.0f, 0.74f },
        { 2100.0f, 0.64f },
        { 2300.0f, 0.5f },
    };
    float idleRpm = 600.0f; ///< the idle governor holds this with no throttle
    float governorRpm = 2100.0f; ///< fuel is cut over the last `governorBand` rpm below this
    float governorBand = 100.0f; ///< rpm
    float maxRpm = 2500.0f; ///< the crank never turns faster (overrun downhill included)
    float inertia = 3.5f; ///< kg·m² of crank, flywheel and clutch disc
    float displacement = 12.8f; ///< litres swept per two turns
    /// Friction mean effective pressure fmep = x + y·(rpm/1000) + z·(rpm/1000)² in bar; this is
    /// what brakes the truck when the throttle is shut.
    glm::vec3 frictionFmep { 1.6f, 0.3f, 0.1f };
    float starterRpm = 200.0f; ///< the starter motor cranks up to this
    float starterTorque = 300.0f; ///< N·m the starter gives at a standstill

    void Reflect(Reflector& r);
    /// The first value that cannot work ("idleRpm must be below governorRpm").
    [[nodiscard]] tl::expected<void, std::string> Check() const;
};

/// The engine's crank: torque from throttle and speed, idle and maximum-speed governors,
/// friction, and its own spin while the clutch is open. Angles in radians, speeds in rad/s unless
/// the name says rpm.
class Engine {
public:
    static constexpr float kRpmToRadPerSecond = 3.14159265f / 30.0f;

    explicit Engine(EngineSettings settings = {});

    const EngineSettings& Settings() const { return settings; }

    /// Combustion happens only while running; a stopped engine only has friction (and the starter).
    bool Running() const { return running; }
    void SetRunning(bool isRunning) { running = isRunning; }
    /// The starter turns the crank (before the engine fires).
    bool Cranking() const { return cranking; }
    void SetCranking(bool isCranking) { cranking = isCranking; }

    float Rpm() const { return omega / kRpmToRadPerSecond; }
    float AngularVelocity() const { return omega; }
    /// Sets the crank speed, kept within 0..maxRpm.
    void SetRpm(float rpm);

    /// N·m of full-load torque at `rpm` (the published curve: what the crank gives at full
    /// throttle, friction already taken off).
    float FullLoadTorque(float rpm) const;
    /// N·m lost to friction at `rpm` (positive; it opposes the turning crank).
    float FrictionTorque(float rpm) const;
    /// The fuel actually given, 0..1: the driver's throttle, raised by the idle governor below
    /// idle, cut by the maximum-speed governor, 0 while not running.
    float Fuel(float throttle, float rpm) const;
    /// Net N·m at the crank for a throttle of 0..1 at `rpm`: combustion minus friction, plus the
    /// starter while cranking. Negative means engine braking.
    float Torque(float throttle, float rpm) const;

    /// Turns the crank by `torque` N·m (its own torque minus what the clutch takes) for `dt` s.
    void Integrate(float torque, float dt);

private:
    EngineSettings settings;
    float omega = 0.0f;
    bool running = false;
    bool cranking = false;
};

} // namespace engine
