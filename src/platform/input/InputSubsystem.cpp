/*
 * Registers a factory for the input subsystem during static initialization, then passes window
 * events to Input from Start until Shutdown and opens a new input frame at each PollEvents.
 */
#include "platform/input/InputSubsystem.h"

#include <SDL2/SDL.h>

#include "platform/app/WindowEvents.h"
#include "platform/input/Accelerometer.h"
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
    // Headless runs take no input from the machine they run on.
    if (!options.headless) Input::accelerometer().Open();
    return true;
}

void InputSubsystem::PollEvents() { Input::BeginFrame(Time::RealDelta()); }

void InputSubsystem::Shutdown()
{
    // Zero stands for no handler, so a Shutdown without a Start, or a second one, skips the
    // removal.
    if (handlerId) WindowEvents::RemoveHandler(handlerId);
    handlerId = 0;
    Input::accelerometer().Close();
}

} // namespace engine
