/*
 * Gathers keyboard, mouse, touch and tilt input into one InputState per context, which the query
 * functions read. BeginFrame must run before the frame's events: it retires ended touches and
 * clears what lasts one frame, and would wipe events handled earlier. HandleEvent translates SDL
 * events and the Inject functions take made-up ones, but both end in the same helpers, so they
 * obey the same rules. The left mouse button can double as finger 0, while SDL fingers are given
 * ids from 1 up.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <unordered_map>
#include <unordered_set>

#include <SDL2/SDL.h>

#include "platform/context/Context.h"
#include "platform/input/Accelerometer.h"
#include "platform/render/Screen.h"

namespace engine {

namespace {

// Bookkeeping that goes with a Touch but is not shown to the game.
struct TouchSlot {
    bool beganThisFrame = true;
    bool endPending = false; ///< lifted in the frame it began; reported Ended next frame
    TouchPhase pendingPhase = TouchPhase::Ended;
    // Where the touch stood when the frame began, or where it was pressed; movement is measured
    // from here.
    glm::vec2 lastFramePosition { 0.0f };
};

struct InputState {
    std::vector<Touch> touches;
    // Whatever adds or erases an entry in one vector must do the same at the same index in the
    // other.
    std::vector<TouchSlot> slots; ///< parallel to touches
    std::unordered_map<SDL_FingerID, int> sdlFingers; ///< SDL finger -> fingerId
    bool mouseAsTouch = true;

    glm::vec2 mousePosition { 0.0f };
    glm::vec2 mouseDelta { 0.0f };
    glm::vec2 scroll { 0.0f };
    // The held state lasts until release; the Down and Up arrays mark changes and last until the
    // next BeginFrame.
    std::array<bool, Input::kMouseButtons> buttons {};
    std::array<bool, Input::kMouseButtons> buttonsDown {};
    std::array<bool, Input::kMouseButtons> buttonsUp {};

    std::unordered_set<SDL_Keycode> keys;
    std::unordered_set<SDL_Keycode> keysDown;
    std::unordered_set<SDL_Keycode> keysUp;
    // Held state by physical key position, kept beside the keycode sets, which follow the keyboard
    // layout.
    std::array<bool, SDL_NUM_SCANCODES> codes {};
    std::array<bool, SDL_NUM_SCANCODES> codesDown {};
    std::array<bool, SDL_NUM_SCANCODES> codesUp {};
    std::string typed;
    std::vector<SDL_Keycode> keysTyped;

    Accelerometer tilt;
};

InputState& State() { return Context::Current().Get<InputState>(); }

int TouchIndex(int fingerId)
{
    auto& touches = State().touches;
    for (size_t i = 0; i < touches.size(); ++i)
        if (touches[i].fingerId == fingerId) return static_cast<int>(i);
    return -1;
}

// Gives the smallest free id; 0 is left to the mouse. An ended touch keeps its id taken until
// BeginFrame removes it, so two touches in the list never share one.
int FreeFingerId()
{
    for (int id = 1;; ++id)
        if (TouchIndex(id) < 0) return id;
}

void TouchDown(int fingerId, glm::vec2 position)
{
    InputState& state = State();
    if (int index = TouchIndex(fingerId); index >= 0) {
        // The same finger again before its end was reported: the old touch is over.
        state.touches.erase(state.touches.begin() + index);
        state.slots.erase(state.slots.begin() + index);
    }
    Touch touch;
    touch.fingerId = fingerId;
    touch.position = position;
    touch.pressPosition = position;
    touch.phase = TouchPhase::Began;
    state.touches.push_back(touch);
    TouchSlot slot;
    slot.lastFramePosition = position;
    state.slots.push_back(slot);
}

void TouchMove(int fingerId, glm::vec2 position)
{
    int index = TouchIndex(fingerId);
    if (index < 0) return;
    Touch& touch = State().touches[index];
    TouchSlot& slot = State().slots[index];
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) return;
    touch.position = position;
    // Measured from the start of the frame, not from the previous event: from x = 100, moves to
    // 110 and then 130 give a delta of 30, not 20.
    touch.deltaPosition = position - slot.lastFramePosition;
    // A touch that moves in its first frame stays Began, so the game does not miss the press.
    if (touch.phase != TouchPhase::Began) touch.phase = TouchPhase::Moved;
}

void TouchUp(int fingerId, glm::vec2 position, TouchPhase phase)
{
    int index = TouchIndex(fingerId);
    if (index < 0) return;
    Touch& touch = State().touches[index];
    TouchSlot& slot = State().slots[index];
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) return;
    touch.position = position;
    touch.deltaPosition = position - slot.lastFramePosition;
    // A touch has one phase per frame, so ending it at once would hide Began. The end is held back
    // and BeginFrame reports it in the next frame.
    if (slot.beganThisFrame) {
        slot.endPending = true;
        slot.pendingPhase = phase;
    } else {
        touch.phase = phase;
    }
}

SDL_Scancode ScancodeOf(SDL_Keycode key)
{
    // SDL builds keycodes for keys without a character, such as the arrows, from the scancode plus
    // this bit; clearing the bit gives the scancode back.
    if (key & SDLK_SCANCODE_MASK) return static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK);
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Scancode code = SDL_GetScancodeFromKey(key);
        if (code != SDL_SCANCODE_UNKNOWN) return code;
    }
    // Without a keyboard layout (headless, tests) assume US positions.
    if (key >= 'a' && key <= 'z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - 'a'));
    if (key >= '1' && key <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key - '1'));
    // Zero needs its own case because SDL puts its scancode after that of 9, not before that of 1.
    switch (key) {
    case '0':
        return SDL_SCANCODE_0;
    case SDLK_RETURN:
        return SDL_SCANCODE_RETURN;
    case SDLK_ESCAPE:
        return SDL_SCANCODE_ESCAPE;
    case SDLK_BACKSPACE:
        return SDL_SCANCODE_BACKSPACE;
    case SDLK_TAB:
        return SDL_SCANCODE_TAB;
    case SDLK_SPACE:
        return SDL_SCANCODE_SPACE;
    case SDLK_DELETE:
        return SDL_SCANCODE_DELETE;
    default:
        return SDL_SCANCODE_UNKNOWN;
    }
}

void Key(SDL_Keycode key, SDL_Scancode code, bool down, bool repeat)
{
    InputState& state = State();
    bool validCode = code > SDL_SCANCODE_UNKNOWN && code < SDL_NUM_SCANCODES;
    if (down) {
        // Recorded before the repeat check, so holding Backspace keeps adding to the typed text
        // although it counts as one press.
        state.keysTyped.push_back(key);
        if (key == SDLK_BACKSPACE) state.typed += '\b';
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) state.typed += '\n';
        if (key == SDLK_DELETE) state.typed += '\x7f';
        // A repeat never starts a press: a key still held after ReleaseAll stays released until it
        // is pressed anew.
        if (repeat || state.keys.count(key)) return;
        state.keys.insert(key);
        state.keysDown.insert(key);
        if (validCode) {
            state.codes[code] = true;
            state.codesDown[code] = true;
        }
    } else {
        // The release of a key not known to be held is dropped, so after ReleaseAll the real
        // key-up gives no second Up.
        if (!state.keys.erase(key)) return;
        state.keysUp.insert(key);
        if (validCode) {
            state.codes[code] = false;
            state.codesUp[code] = true;
        }
    }
}

void MouseMove(glm::vec2 position)
{
    InputState& state = State();
    // Adds up over the frame, since several motion events can arrive between two BeginFrame calls.
    state.mouseDelta += position - state.mousePosition;
    state.mousePosition = position;
    if (state.mouseAsTouch && state.buttons[0]) TouchMove(0, position);
}

void MouseButton(int button, bool down)
{
    InputState& state = State();
    // Also rejects the -1 that SdlButton gives for unknown buttons. A repeated state is ignored,
    // so Down and Up mark real changes only.
    if (button < 0 || button >= Input::kMouseButtons || state.buttons[button] == down) return;
    state.buttons[button] = down;
    (down ? state.buttonsDown : state.buttonsUp)[button] = true;
    if (button != 0 || !state.mouseAsTouch) return;
    if (down)
        TouchDown(0, state.mousePosition);
    else
        TouchUp(0, state.mousePosition, TouchPhase::Ended);
}

/// SDL mouse coordinates are window points from the top left.
glm::vec2 WindowToScreen(uint32_t windowId, int x, int y)
{
    int width = Screen::windowWidth();
    int height = Screen::windowHeight();
    // The event's own window gives the size if it can be found; otherwise the sizes from Screen
    // stand.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &width, &height);
    // Keeps the divisions below from dividing by zero when a size is 0.
    width = std::max(width, 1);
    height = std::max(height, 1);
    float sx = static_cast<float>(Screen::width()) / width;
    float sy = static_cast<float>(Screen::height()) / height;
    // Scales points to screen pixels and turns y upwards: in an 800x450 window on a 1600x900
    // screen, (200, 100) becomes (400, 700).
    return { x * sx, Screen::height() - y * sy };
}

// SDL gives finger positions as fractions of the window from the top left, so no window size is
// needed, only the flip of y.
glm::vec2 FingerToScreen(float x, float y) { return { x * Screen::width(), (1.0f - y) * Screen::height() }; }

// SDL numbers the middle button before the right one; here right is 1 and middle is 2.
int SdlButton(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

SDL_Keycode KeyFromName(std::string_view name)
{
    // SDL needs a terminated string, which a string_view does not promise.
    std::string text(name);
    return SDL_GetKeyFromName(text.c_str());
}

} // namespace

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

const Touch& Input::GetTouch(int index)
{
    assert(index >= 0 && index < touchCount() && "Input::GetTouch: index out of range; check touchCount() first.");
    // The reference points into the touch list, so it must not be kept across calls that add or
    // remove touches. The same goes for the pointer from FindTouch.
    return State().touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return State().touches; }

const Touch* Input::FindTouch(int fingerId)
{
    int index = TouchIndex(fingerId);
    return index < 0 ? nullptr : &State().touches[index];
}

void Input::SetMouseAsTouch(bool enabled)
{
    InputState& state = State();
    if (state.mouseAsTouch == enabled) return;
    // The finger made by the mouse has to be ended here: once the flag is off, releasing the
    // button no longer reaches TouchUp. Turning the flag on with the button held starts no touch
    // until the next press.
    if (!enabled && state.buttons[0]) TouchUp(0, state.mousePosition, TouchPhase::Canceled);
    state.mouseAsTouch = enabled;
}

bool Input::mouseAsTouch() { return State().mouseAsTouch; }
glm::vec2 Input::mousePosition() { return State().mousePosition; }
glm::vec2 Input::mouseDelta() { return State().mouseDelta; }
glm::vec2 Input::mouseScrollDelta() { return State().scroll; }

bool Input::GetMouseButton(int button) { return button >= 0 && button < kMouseButtons && State().buttons[button]; }
bool Input::GetMouseButtonDown(int button)
{
    return button >= 0 && button < kMouseButtons && State().buttonsDown[button];
}
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < kMouseButtons && State().buttonsUp[button]; }

// Mouse axes are scaled by 0.1, so 20 pixels give 2. The key axes jump between -1, 0 and 1 without
// easing, opposite keys cancel out, and an unknown name gives 0.
float Input::GetAxis(std::string_view name)
{
    InputState& state = State();
    if (name == "Mouse X") return state.mouseDelta.x * 0.1f;
    if (name == "Mouse Y") return state.mouseDelta.y * 0.1f;
    if (name == "Mouse ScrollWheel") return state.scroll.y * 0.1f;
    auto held = [&](SDL_Keycode a, SDL_Keycode b) { return state.keys.count(a) || state.keys.count(b); };
    if (name == "Horizontal") return (held(SDLK_RIGHT, SDLK_d) ? 1.0f : 0.0f) - (held(SDLK_LEFT, SDLK_a) ? 1.0f : 0.0f);
    if (name == "Vertical") return (held(SDLK_UP, SDLK_w) ? 1.0f : 0.0f) - (held(SDLK_DOWN, SDLK_s) ? 1.0f : 0.0f);
    return 0.0f;
}

bool Input::GetKey(SDL_Keycode key) { return State().keys.count(key) > 0; }
bool Input::GetKeyDown(SDL_Keycode key) { return State().keysDown.count(key) > 0; }
bool Input::GetKeyUp(SDL_Keycode key) { return State().keysUp.count(key) > 0; }

bool Input::GetKey(std::string_view name)
{
    SDL_Keycode key = KeyFromName(name);
    // An unknown name must not reach the key sets, because events for keys SDL cannot name may
    // have stored SDLK_UNKNOWN there.
    return key != SDLK_UNKNOWN && GetKey(key);
}
bool Input::GetKeyDown(std::string_view name)
{
    SDL_Keycode key = KeyFromName(name);
    return key != SDLK_UNKNOWN && GetKeyDown(key);
}
bool Input::GetKeyUp(std::string_view name)
{
    SDL_Keycode key = KeyFromName(name);
    return key != SDLK_UNKNOWN && GetKeyUp(key);
}

bool Input::GetScancode(SDL_Scancode code) { return code >= 0 && code < SDL_NUM_SCANCODES && State().codes[code]; }
bool Input::GetScancodeDown(SDL_Scancode code)
{
    return code >= 0 && code < SDL_NUM_SCANCODES && State().codesDown[code];
}
bool Input::GetScancodeUp(SDL_Scancode code) { return code >= 0 && code < SDL_NUM_SCANCODES && State().codesUp[code]; }
bool Input::anyKey() { return !State().keys.empty(); }
bool Input::anyKeyDown() { return !State().keysDown.empty(); }

const std::string& Input::inputString() { return State().typed; }
const std::vector<SDL_Keycode>& Input::keysTyped() { return State().keysTyped; }

glm::vec3 Input::acceleration() { return State().tilt.Reading(); }
bool Input::accelerometerAvailable() { return State().tilt.available(); }
Accelerometer& Input::accelerometer() { return State().tilt; }

void Input::BeginFrame(float realSeconds)
{
    InputState& state = State();
    // Runs backwards so that erasing an entry does not shift those still to be visited. These
    // touches have already been shown as ended for a frame.
    for (size_t i = state.touches.size(); i-- > 0;) {
        TouchPhase phase = state.touches[i].phase;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
            state.touches.erase(state.touches.begin() + static_cast<long>(i));
            state.slots.erase(state.slots.begin() + static_cast<long>(i));
        }
    }
    for (size_t i = 0; i < state.touches.size(); ++i) {
        Touch& touch = state.touches[i];
        TouchSlot& slot = state.slots[i];
        slot.beganThisFrame = false;
        // A quick tap thus spans two frames: pressed and lifted in one frame it reads Began, in
        // the next Ended, and the BeginFrame after that removes it.
        if (slot.endPending) {
            // Its end came in the frame it began; report it now, with the movement it had.
            slot.endPending = false;
            touch.phase = slot.pendingPhase;
            touch.deltaPosition = touch.position - slot.lastFramePosition;
        } else {
            touch.phase = TouchPhase::Stationary;
            touch.deltaPosition = glm::vec2(0.0f);
        }
        // Comes after the delta of a delayed end, which still needs the old position.
        slot.lastFramePosition = touch.position;
    }
    // Runs after the removal above, so an SDL finger keeps its mapping until its end has been
    // reported.
    for (auto it = state.sdlFingers.begin(); it != state.sdlFingers.end();)
        it = TouchIndex(it->second) < 0 ? state.sdlFingers.erase(it) : std::next(it);

    state.mouseDelta = glm::vec2(0.0f);
    state.scroll = glm::vec2(0.0f);
    state.buttonsDown.fill(false);
    state.buttonsUp.fill(false);
    state.keysDown.clear();
    state.keysUp.clear();
    state.codesDown.fill(false);
    state.codesUp.fill(false);
    state.typed.clear();
    state.keysTyped.clear();

    // Uses the keys held before this frame's events, so a tilt key pressed now starts to act in
    // the next frame.
    state.tilt.Step(realSeconds, state.keys.count(Accelerometer::kTiltLeftKey) > 0,
        state.keys.count(Accelerometer::kTiltRightKey) > 0);
}

void Input::HandleEvent(const SDL_Event& event)
{
    InputState& state = State();
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Key(event.key.keysym.sym, event.key.keysym.scancode, event.type == SDL_KEYDOWN, event.key.repeat != 0);
        break;
    case SDL_TEXTINPUT:
        InjectText(event.text.text);
        break;
    case SDL_MOUSEMOTION:
        // Touches also arrive as SDL fingers; their mouse copies would count twice.
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            MouseMove(WindowToScreen(event.motion.windowID, event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        // The pointer is moved first because MouseButton puts the touch at the stored position,
        // which may be older than the click.
        MouseMove(WindowToScreen(event.button.windowID, event.button.x, event.button.y));
        MouseButton(SdlButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        // SDL reports reversed values for flipped scrolling; the sign turns them back, so the
        // wheel reads the same either way.
        float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        InjectScroll(glm::vec2(event.wheel.preciseX, event.wheel.preciseY) * sign);
        break;
    }
    case SDL_FINGERDOWN: {
        glm::vec2 position = FingerToScreen(event.tfinger.x, event.tfinger.y);
        // SDL's finger ids can be any 64-bit number; the game gets small ones that are used again
        // once free.
        int id = FreeFingerId();
        state.sdlFingers[event.tfinger.fingerId] = id;
        TouchDown(id, position);
        break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        auto found = state.sdlFingers.find(event.tfinger.fingerId);
        // Events for a finger without a mapping, such as one pressed before Reset, are ignored.
        if (found == state.sdlFingers.end()) break;
        glm::vec2 position = FingerToScreen(event.tfinger.x, event.tfinger.y);
        if (event.type == SDL_FINGERMOTION)
            TouchMove(found->second, position);
        else
            TouchUp(found->second, position, TouchPhase::Ended);
        break;
    }
    case SDL_SENSORUPDATE:
        state.tilt.OnSensorData(event.sensor.data);
        break;
    case SDL_WINDOWEVENT:
        // Key and button releases may go to another window once focus is gone, which would leave
        // them held here.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
        break;
    default:
        break;
    }
}

void Input::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position)
{
    switch (phase) {
    case TouchPhase::Began:
        TouchDown(fingerId, position);
        break;
    case TouchPhase::Moved:
    // A stationary report is treated as a move to the given position, so the phase reads Moved
    // until the next BeginFrame.
    case TouchPhase::Stationary:
        TouchMove(fingerId, position);
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        TouchUp(fingerId, position, phase);
        break;
    }
}

void Input::InjectKey(SDL_Keycode key, bool down, bool repeat) { Key(key, ScancodeOf(key), down, repeat); }
void Input::InjectMouseMove(glm::vec2 position) { MouseMove(position); }
void Input::InjectMouseButton(int button, bool down) { MouseButton(button, down); }
void Input::InjectScroll(glm::vec2 notches) { State().scroll += notches; }

void Input::InjectText(std::string_view utf8)
{
    // Control characters have their own keys; only printable text is typed.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) State().typed += c;
}

void Input::InjectAcceleration(glm::vec3 g) { State().tilt.Inject(g); }
void Input::ClearInjectedAcceleration() { State().tilt.ClearInjected(); }
void Input::SetAccelerometerAvailable(bool available) { State().tilt.SetAvailable(available); }

void Input::ReleaseAll()
{
    InputState& state = State();
    // Copied because Key erases from the set while the loop runs.
    std::vector<SDL_Keycode> held(state.keys.begin(), state.keys.end());
    for (SDL_Keycode key : held)
        Key(key, SDL_SCANCODE_UNKNOWN, false, false);
    // The loop above passes no scancode, since the held set does not record which one came with
    // each key; the physical keys are released here instead.
    for (size_t code = 0; code < state.codes.size(); ++code)
        if (state.codes[code]) {
            state.codes[code] = false;
            state.codesUp[code] = true;
        }
    // Goes through MouseButton so that held buttons report Up; buttons already up are skipped
    // there.
    for (int button = 0; button < kMouseButtons; ++button)
        MouseButton(button, false);
    // Each touch is canceled at its own position, so it does not jump. Those already reported as
    // ended are left alone by TouchUp.
    for (Touch& touch : std::vector<Touch>(state.touches))
        TouchUp(touch.fingerId, touch.position, TouchPhase::Canceled);
}

void Input::Reset()
{
    // An open sensor belongs to the input subsystem; it stays open.
    InputState& state = State();
    // Moved out first because assigning a fresh state would close the open sensor. Everything else
    // returns to its default, including the mouse acting as a touch.
    Accelerometer tilt = std::move(state.tilt);
    state = InputState {};
    state.tilt = std::move(tilt);
    state.tilt.Reset();
}

} // namespace engine
