#pragma once

#include <optional>

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_sensor.h>
#include <glm/glm.hpp>

namespace engine {

/// The device's tilt, in g along the axes of the landscape screen (x right, y up, z out of the
/// screen towards the player), pointing where gravity pulls: a device lying flat reads
/// (0, 0, -1), tilted with its right edge down x > 0.
///
/// Where the device has an accelerometer (phones, through SDL's sensor API) it is read each
/// frame. Without one, the keys "," and "." tilt the screen left and right, easing to
/// ±kKeyTilt g, so tilt steering can be tried on a desktop. Tests inject a reading, which wins
/// over both until it is cleared.
class Accelerometer {
public:
    static constexpr float kKeyTilt = 0.35f; ///< g while "," or "." is held
    static constexpr float kKeyTiltRate = 1.5f; ///< g per second towards that
    static constexpr SDL_Keycode kTiltLeftKey = SDLK_COMMA;
    static constexpr SDL_Keycode kTiltRightKey = SDLK_PERIOD;

    Accelerometer() = default;
    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;
    Accelerometer(Accelerometer&& other) noexcept;
    Accelerometer& operator=(Accelerometer&& other) noexcept;
    ~Accelerometer();

    /// Opens the first accelerometer SDL offers (starting SDL's sensor subsystem); false, with
    /// one log line, when there is none and the keys stand in.
    bool Open();
    /// Closes the sensor and SDL's sensor subsystem, if Open started them.
    void Close();
    bool IsOpen() const { return device != nullptr; }

    /// What the game reads: the injected value, else the sensor, else the keys' tilt.
    glm::vec3 Reading() const;
    /// Whether a real accelerometer feeds Reading().
    bool available() const { return sensorAvailable; }
    void SetAvailable(bool available) { sensorAvailable = available; }

    /// Once a frame: reads the open sensor and eases the keys' tilt by `realSeconds`.
    void Step(float realSeconds, bool leftHeld, bool rightHeld);
    /// One sensor report in SDL's units (m/s² along the portrait device's axes, away from
    /// gravity); ignored unless a sensor is available.
    void OnSensorData(const float* data);

    void Inject(glm::vec3 g) { injected = g; }
    void ClearInjected() { injected.reset(); }

    /// Flat again, nothing injected, keys let go; an open sensor stays open.
    void Reset();

    /// SDL's report to this class's axes: portrait device axes in m/s² pointing away from
    /// gravity to landscape screen axes in g pointing where gravity pulls. `landscapeFlipped`:
    /// the device is turned with its left side up.
    static glm::vec3 DeviceToScreen(const float* data, bool landscapeFlipped);

private:
    SDL_Sensor* device = nullptr;
    bool startedSensorSubsystem = false;
    bool sensorAvailable = false;
    glm::vec3 sensor { 0.0f, 0.0f, -1.0f };
    float keyTilt = 0.0f;
    std::optional<glm::vec3> injected;
};

} // namespace engine
