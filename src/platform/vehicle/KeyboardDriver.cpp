/*
 * Turns key states into eased pedal and steering values kept between frames, and key presses into
 * commands returned for one frame. Update needs calling once per frame, because easing advances by
 * dt and presses count only in their own frame.
 */
#include "platform/vehicle/KeyboardDriver.h"

#include <cmath>

#include <SDL2/SDL_keycode.h>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace engine {

float KeyboardDriver::Ease(float value, bool held, float rise, float fall, float dt)
{
    return held ? Math::MoveTowards(value, 1.0f, rise * dt) : Math::MoveTowards(value, 0.0f, fall * dt);
}

float KeyboardDriver::SteerRise(float speedKmh)
{
    // Halfway at 30 km/h, so 1.05 per second.
    return Math::Lerp(kSteerRise, kSteerRiseAtSpeed, std::abs(speedKmh) / kSteerEaseKmh);
}

KeyboardDriver::Commands KeyboardDriver::Update(float dt, float speedKmh)
{
    bool gas = Input::GetKey(SDLK_w) || Input::GetKey(SDLK_UP);
    bool brake = Input::GetKey(SDLK_s) || Input::GetKey(SDLK_DOWN);
    bool left = Input::GetKey(SDLK_a) || Input::GetKey(SDLK_LEFT);
    bool right = Input::GetKey(SDLK_d) || Input::GetKey(SDLK_RIGHT);
    inputs.throttle = Ease(inputs.throttle, gas, kPedalRise, kPedalFall, dt);
    inputs.brake = Ease(inputs.brake, brake, kPedalRise, kPedalFall, dt);
    inputs.retarder = Ease(inputs.retarder, Input::GetKey(SDLK_r), kPedalRise, kPedalFall, dt);
    inputs.fullBrake = Input::GetKey(SDLK_SPACE);

    // Holding both sides cancels out and centres the wheel.
    float aim = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    // Steering towards a held side, back to the middle faster when let go or turned across.
    bool returning = aim == 0.0f || aim * inputs.steer < 0.0f;
    // With steer at 0.5 and left held, the product is negative, so the wheel moves at the return
    // rate until it crosses the middle, then at the slower SteerRise.
    float rate = returning ? kSteerReturn : SteerRise(speedKmh);
    inputs.steer = Math::MoveTowards(inputs.steer, aim, rate * dt);

    // Uses the press, not the held state, or the brake would flip every frame while P is down.
    if (Input::GetKeyDown(SDLK_p)) inputs.parkingBrake = !inputs.parkingBrake;
    Commands commands;
    commands.startStop = Input::GetKeyDown(SDLK_i);
    commands.headlights = Input::GetKeyDown(SDLK_l);
    commands.gearUp = Input::GetKeyDown(SDLK_LSHIFT);
    commands.gearDown = Input::GetKeyDown(SDLK_LCTRL);
    commands.toggleReverse = Input::GetKeyDown(SDLK_g);
    return commands;
}

void KeyboardDriver::Release()
{
    bool parking = inputs.parkingBrake;
    inputs = Inputs {};
    inputs.parkingBrake = parking;
}

} // namespace engine
