#include "platform/input/InputSubsystem.h"

#include <SDL2/SDL.h>

#include "platform/app/WindowEvents.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace engine {

namespace {
const bool registered = [] {
    AppSubsystem::RegisterFactory(InputSubsystem::kOrder,
        [](const AppOptions&) -> std::unique_ptr<AppSubsystem> { return std::make_unique<InputSubsystem>(); });
    return true;
}();
} // namespace

bool InputSubsystem::Start(const AppOptions& options)
{
    Input::Reset();
    handlerId = WindowEvents::AddHandler([](const SDL_Event& event) { Input::HandleEvent(event); });
    if (!options.headless) OpenAccelerometer();
    return true;
}

void InputSubsystem::OpenAccelerometer()
{
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        Log::Info("input: no sensor support ({}); tilt comes from the Q and E keys", SDL_GetError());
        return;
    }
    sensorSubsystem = true;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        accelerometer = SDL_SensorOpen(i);
        if (accelerometer) break;
    }
    Input::SetAccelerometerAvailable(accelerometer != nullptr);
    if (!accelerometer) Log::Info("input: no accelerometer; tilt comes from the Q and E keys");
}

void InputSubsystem::PollEvents() { Input::BeginFrame(Time::RealDelta()); }

void InputSubsystem::Shutdown()
{
    if (handlerId) WindowEvents::RemoveHandler(handlerId);
    handlerId = 0;
    // The window may already have shut SDL down, which closes open sensors itself.
    if (sensorSubsystem && SDL_WasInit(SDL_INIT_SENSOR)) {
        if (accelerometer) SDL_SensorClose(accelerometer);
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
    accelerometer = nullptr;
    sensorSubsystem = false;
    Input::SetAccelerometerAvailable(false);
}

} // namespace engine
