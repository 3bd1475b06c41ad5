#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>
#include <glm/glm.hpp>

#include "platform/input/Touch.h"

union SDL_Event;

namespace engine {

class Accelerometer;

/// What the player does this frame: touches, mouse, keyboard and tilt. Main thread only.
///
/// Positions are pixels of the render resolution (Screen::width() × Screen::height()) with the
/// origin at the bottom left, the same space the user interface is laid out in. The mouse counts
/// as finger 0 while its left button is held, so touch code also works with a mouse.
///
/// Tilt: acceleration() is the Accelerometer's reading (its sensor where the device has one,
/// otherwise the keys "," and "." tilting left and right).
///
/// The frame boundary is BeginFrame, which the input subsystem calls before the window's events
/// of a frame are dispatched; "down" and "up" states last from there to the next BeginFrame.
class Input {
public:
    static constexpr int kMouseButtons = 5;

    static int touchCount();
    /// The touch at `index` (0 .. touchCount() - 1), in order of going down.
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();
    /// The touch of a finger, or null.
    static const Touch* FindTouch(int fingerId);
    /// Whether the mouse's left button shows up as finger 0 (on by default).
    static void SetMouseAsTouch(bool enabled);
    static bool mouseAsTouch();

    static glm::vec2 mousePosition();
    /// Pixels the mouse moved this frame.
    static glm::vec2 mouseDelta();
    /// Wheel notches this frame; +y scrolls away from the player, +x to the right.
    static glm::vec2 mouseScrollDelta();
    /// 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    /// Named axes: "Mouse X" and "Mouse Y" (pixels moved × 0.1), "Mouse ScrollWheel" (notches ×
    /// 0.1), "Horizontal" (Left/A −1, Right/D +1) and "Vertical" (Down/S −1, Up/W +1). 0 for
    /// any other name.
    static float GetAxis(std::string_view name);

    /// Held, pressed this frame, released this frame; by key code (SDLK_SPACE, SDLK_a, ...).
    static bool GetKey(SDL_Keycode key);
    static bool GetKeyDown(SDL_Keycode key);
    static bool GetKeyUp(SDL_Keycode key);
    /// The same by SDL key name ("Space", "Left", "A", "Return"); false for an unknown name.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    /// The same by physical position (SDL_SCANCODE_W is W on QWERTY, Z on AZERTY).
    static bool GetScancode(SDL_Scancode code);
    static bool GetScancodeDown(SDL_Scancode code);
    static bool GetScancodeUp(SDL_Scancode code);
    static bool anyKey();
    static bool anyKeyDown();

    /// Text typed this frame as UTF-8, with '\b' for each backspace, '\n' for return and '\x7f'
    /// for delete (auto-repeat included), in the order typed.
    static const std::string& inputString();
    /// Keys pressed this frame including auto-repeats, in order (caret movement in text entry).
    static const std::vector<SDL_Keycode>& keysTyped();

    /// The tilt in g, screen axes (see Accelerometer).
    static glm::vec3 acceleration();
    /// Whether a real accelerometer feeds acceleration().
    static bool accelerometerAvailable();
    /// The tilt source itself (the input subsystem opens and closes its sensor).
    static Accelerometer& accelerometer();

    /// Starts a frame: drops ended touches, clears this frame's edges, reads the tilt (the keys'
    /// tilt eases by `realSeconds`).
    static void BeginFrame(float realSeconds = 0.0f);
    /// Feeds one SDL event (keys, mouse, fingers, text, sensor, focus loss).
    static void HandleEvent(const SDL_Event& event);

    // For tests and stand-ins: the same paths the SDL events take. Positions as documented above.
    static void InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    static void InjectKey(SDL_Keycode key, bool down, bool repeat = false);
    static void InjectMouseMove(glm::vec2 position);
    static void InjectMouseButton(int button, bool down);
    static void InjectScroll(glm::vec2 notches);
    static void InjectText(std::string_view utf8);
    /// Overrides sensor and emulation until Reset or ClearInjectedAcceleration.
    static void InjectAcceleration(glm::vec3 g);
    static void ClearInjectedAcceleration();
    /// Marks that a real accelerometer is open (the input subsystem calls it).
    static void SetAccelerometerAvailable(bool available);
    /// Lets go of every key, button and finger (focus lost).
    static void ReleaseAll();
    /// Back to nothing pressed, no touches, flat tilt (tests).
    static void Reset();
};

} // namespace engine
