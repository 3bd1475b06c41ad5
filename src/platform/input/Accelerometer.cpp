/*
 * Keeps an injected reading, a sensor reading and a key-driven tilt side by side, and Reading
 * picks between them in that order. Step polls the open sensor and eases the key tilt, while
 * OnSensorData also accepts reports delivered as events. The object owns its SDL sensor handle and
 * its start of the sensor subsystem, and a move hands both over.
 */
#include "platform/input/Accelerometer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <SDL2/SDL.h>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace engine {

Accelerometer::Accelerometer(Accelerometer&& other) noexcept { *this = std::move(other); }

Accelerometer& Accelerometer::operator=(Accelerometer&& other) noexcept
{
    if (this == &other) return *this;
    // Releases this object's own sensor before its handle is overwritten; the exchanges then leave
    // `other` with nothing to close.
    Close();
    device = std::exchange(other.device, nullptr);
    startedSensorSubsystem = std::exchange(other.startedSensorSubsystem, false);
    sensorAvailable = std::exchange(other.sensorAvailable, false);
    sensor = other.sensor;
    keyTilt = other.keyTilt;
    injected = other.injected;
    return *this;
}

Accelerometer::~Accelerometer() { Close(); }

bool Accelerometer::Open()
{
    if (device) return true;
    // A search that finds no sensor leaves the subsystem started, so a later Open just searches
    // again.
    if (!startedSensorSubsystem) {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
            Log::Info("input: no sensor support ({}); tilt comes from the , and . keys", SDL_GetError());
            return false;
        }
        startedSensorSubsystem = true;
    }
    for (int i = 0; i < SDL_NumSensors() && !device; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) device = SDL_SensorOpen(i);
    sensorAvailable = device != nullptr;
    if (!device) Log::Info("input: no accelerometer; tilt comes from the , and . keys");
    return device != nullptr;
}

void Accelerometer::Close()
{
    // The window may already have shut SDL down, which closes open sensors itself.
    if (startedSensorSubsystem && SDL_WasInit(SDL_INIT_SENSOR)) {
        // The sensor is closed before the subsystem that serves it.
        if (device) SDL_SensorClose(device);
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
    if (device) sensorAvailable = false;
    device = nullptr;
    startedSensorSubsystem = false;
}

glm::vec3 Accelerometer::Reading() const
{
    if (injected) return *injected;
    if (sensorAvailable) return sensor;
    // Completes a vector of length 1: a tilt of 0.35 gives z = -sqrt(1 - 0.1225), about -0.937.
    return { keyTilt, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - keyTilt * keyTilt)) };
}

void Accelerometer::Step(float realSeconds, bool leftHeld, bool rightHeld)
{
    if (device) {
        float data[3] = { 0.0f, 0.0f, 0.0f };
        if (SDL_SensorGetData(device, data, 3) == 0) OnSensorData(data);
    }
    float target = (rightHeld ? kKeyTilt : 0.0f) - (leftHeld ? kKeyTilt : 0.0f);
    // Full tilt takes 0.35 / 1.5, about 0.23 seconds. Holding both keys aims at 0.
    keyTilt = Math::MoveTowards(keyTilt, target, kKeyTiltRate * std::max(realSeconds, 0.0f));
}

void Accelerometer::OnSensorData(const float* data)
{
    if (!sensorAvailable) return;
    bool flipped = SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayOrientation(0) == SDL_ORIENTATION_LANDSCAPE_FLIPPED;
    sensor = DeviceToScreen(data, flipped);
}

void Accelerometer::Reset()
{
    sensorAvailable = device != nullptr;
    sensor = glm::vec3(0.0f, 0.0f, -1.0f);
    keyTilt = 0.0f;
    injected.reset();
}

glm::vec3 Accelerometer::DeviceToScreen(const float* data, bool landscapeFlipped)
{
    // Lying flat, the sensor reports about +9.81 on z, which becomes -1 g.
    glm::vec3 g = -glm::vec3(data[0], data[1], data[2]) / SDL_STANDARD_GRAVITY;
    // Landscape keeps the device's right side up; flipped, its left side.
    return landscapeFlipped ? glm::vec3(g.y, -g.x, g.z) : glm::vec3(-g.y, g.x, g.z);
}

} // namespace engine
