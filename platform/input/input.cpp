#include "platform/input/dinput.h"
#include "platform/input/input_events.h"
#include "platform/input/pad_devices.h"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform::input {
namespace {

struct pad_t {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr; // null for pads known only from fed events
    XINPUT_STATE state;
    WORD pressed = 0; // buttons pressed since the last read
};

// Each key, button and pad button remembers a press until the next read reports it, so a
// press and release between two reads (a touchpad tap, a key tapped within one frame) still
// shows as down once.
std::mutex lock;
std::array<BYTE, 256> keys{};
std::array<bool, 256> keys_pressed{};
LONG mouse_dx = 0, mouse_dy = 0, mouse_wheel = 0;
BYTE mouse_buttons[8] = {};
bool mouse_pressed[8] = {};
std::vector<pad_t> pads;
bool watching = false;
bool controllers_started = false;
event_recorder_t* event_recorder = nullptr;

pad_t& pad_of(SDL_JoystickID id)
{
    for (pad_t& p : pads)
        if (p.id == id) return p;
    pads.push_back(pad_t{});
    pads.back().id = id;
    return pads.back();
}

WORD xinput_button(int sdl_button)
{
    switch (sdl_button) {
    case SDL_CONTROLLER_BUTTON_A: return XINPUT_GAMEPAD_A;
    case SDL_CONTROLLER_BUTTON_B: return XINPUT_GAMEPAD_B;
    case SDL_CONTROLLER_BUTTON_X: return XINPUT_GAMEPAD_X;
    case SDL_CONTROLLER_BUTTON_Y: return XINPUT_GAMEPAD_Y;
    case SDL_CONTROLLER_BUTTON_BACK: return XINPUT_GAMEPAD_BACK;
    case SDL_CONTROLLER_BUTTON_START: return XINPUT_GAMEPAD_START;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return XINPUT_GAMEPAD_LEFT_THUMB;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return XINPUT_GAMEPAD_RIGHT_THUMB;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return XINPUT_GAMEPAD_LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return XINPUT_GAMEPAD_RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return XINPUT_GAMEPAD_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return XINPUT_GAMEPAD_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return XINPUT_GAMEPAD_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return XINPUT_GAMEPAD_DPAD_RIGHT;
    default: return 0;
    }
}

SHORT flip(Sint16 v)
{
    return v == -32768 ? SHORT(32767) : SHORT(-v);
}

// DirectInput button order: left, right, middle, then the side buttons.
int mouse_index(Uint8 sdl_button)
{
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

void handle(const SDL_Event& e)
{
    std::lock_guard guard(lock);
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const BYTE code = dik_from_scancode(e.key.keysym.scancode)) {
            keys[code] = e.type == SDL_KEYDOWN ? 0x80 : 0;
            if (e.type == SDL_KEYDOWN) keys_pressed[code] = true;
        }
        break;
    case SDL_MOUSEMOTION:
        mouse_dx += e.motion.xrel;
        mouse_dy += e.motion.yrel;
        break;
    case SDL_MOUSEWHEEL: {
        const LONG notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        mouse_wheel += notches * 120;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const int i = mouse_index(e.button.button); i >= 0) {
            mouse_buttons[i] = e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
            if (e.type == SDL_MOUSEBUTTONDOWN) mouse_pressed[i] = true;
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (controllers_started) {
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                pad_t& p = pad_of(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)));
                p.controller = c;
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = pads.begin(); it != pads.end(); ++it)
            if (it->id == e.cdevice.which) {
                if (it->controller) SDL_GameControllerClose(it->controller);
                pads.erase(it);
                break;
            }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        pad_t& p = pad_of(e.cbutton.which);
        const WORD bit = xinput_button(e.cbutton.button);
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            p.state.Gamepad.wButtons |= bit;
            p.pressed |= bit;
        } else
            p.state.Gamepad.wButtons &= WORD(~bit);
        ++p.state.dwPacketNumber;
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        pad_t& p = pad_of(e.caxis.which);
        XINPUT_GAMEPAD& g = p.state.Gamepad;
        const Sint16 v = e.caxis.value;
        // SDL's y axes grow downwards, XInput's upwards.
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: g.sThumbLX = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: g.sThumbLY = flip(v); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: g.sThumbRX = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: g.sThumbRY = flip(v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: g.bLeftTrigger = BYTE(std::max(0, int(v)) >> 7); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: g.bRightTrigger = BYTE(std::max(0, int(v)) >> 7); break;
        default: break;
        }
        ++p.state.dwPacketNumber;
        break;
    }
    default: break;
    }
}

int SDLCALL watch(void*, SDL_Event* e)
{
    handle(*e);
    return 0;
}

// The recording hears every event from the start, the launcher's before the input starts too.
int SDLCALL record_watch(void*, SDL_Event* e)
{
    if (event_recorder) event_recorder->record(e);
    return 0;
}

} // namespace

BYTE dik_from_scancode(int scancode)
{
    static const std::array<BYTE, SDL_NUM_SCANCODES> table = [] {
        std::array<BYTE, SDL_NUM_SCANCODES> t{};
        const BYTE letters[26] = {DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I,
                                  DIK_J, DIK_K, DIK_L, DIK_M, DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R,
                                  DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};
        for (int i = 0; i < 26; ++i)
            t[SDL_SCANCODE_A + i] = letters[i];
        for (int i = 0; i < 9; ++i)
            t[SDL_SCANCODE_1 + i] = BYTE(DIK_1 + i);
        t[SDL_SCANCODE_0] = DIK_0;
        for (int i = 0; i < 10; ++i)
            t[SDL_SCANCODE_F1 + i] = BYTE(DIK_F1 + i);
        const std::pair<int, BYTE> pairs[] = {
            {SDL_SCANCODE_RETURN, DIK_RETURN},
            {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
            {SDL_SCANCODE_BACKSPACE, DIK_BACK},
            {SDL_SCANCODE_TAB, DIK_TAB},
            {SDL_SCANCODE_SPACE, DIK_SPACE},
            {SDL_SCANCODE_MINUS, DIK_MINUS},
            {SDL_SCANCODE_EQUALS, DIK_EQUALS},
            {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
            {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
            {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
            {SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH},
            {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON},
            {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
            {SDL_SCANCODE_GRAVE, DIK_GRAVE},
            {SDL_SCANCODE_COMMA, DIK_COMMA},
            {SDL_SCANCODE_PERIOD, DIK_PERIOD},
            {SDL_SCANCODE_SLASH, DIK_SLASH},
            {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
            {SDL_SCANCODE_F11, DIK_F11},
            {SDL_SCANCODE_F12, DIK_F12},
            {SDL_SCANCODE_F13, DIK_F13},
            {SDL_SCANCODE_F14, DIK_F14},
            {SDL_SCANCODE_F15, DIK_F15},
            {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
            {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
            {SDL_SCANCODE_PAUSE, DIK_PAUSE},
            {SDL_SCANCODE_INSERT, DIK_INSERT},
            {SDL_SCANCODE_HOME, DIK_HOME},
            {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
            {SDL_SCANCODE_DELETE, DIK_DELETE},
            {SDL_SCANCODE_END, DIK_END},
            {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
            {SDL_SCANCODE_RIGHT, DIK_RIGHT},
            {SDL_SCANCODE_LEFT, DIK_LEFT},
            {SDL_SCANCODE_DOWN, DIK_DOWN},
            {SDL_SCANCODE_UP, DIK_UP},
            {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
            {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
            {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY},
            {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
            {SDL_SCANCODE_KP_PLUS, DIK_ADD},
            {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
            {SDL_SCANCODE_KP_1, DIK_NUMPAD1},
            {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
            {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
            {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
            {SDL_SCANCODE_KP_5, DIK_NUMPAD5},
            {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
            {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
            {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
            {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
            {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
            {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
            {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
            {SDL_SCANCODE_APPLICATION, DIK_APPS},
            {SDL_SCANCODE_POWER, DIK_POWER},
            {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS},
            {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA},
            {SDL_SCANCODE_INTERNATIONAL1, DIK_ABNT_C1},
            {SDL_SCANCODE_INTERNATIONAL2, DIK_KANA},
            {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN},
            {SDL_SCANCODE_INTERNATIONAL4, DIK_CONVERT},
            {SDL_SCANCODE_INTERNATIONAL5, DIK_NOCONVERT},
            {SDL_SCANCODE_LANG1, DIK_KANJI},
            {SDL_SCANCODE_LANG2, DIK_KANJI},
            {SDL_SCANCODE_MUTE, DIK_MUTE},
            {SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP},
            {SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN},
            {SDL_SCANCODE_AUDIONEXT, DIK_NEXTTRACK},
            {SDL_SCANCODE_AUDIOPREV, DIK_PREVTRACK},
            {SDL_SCANCODE_AUDIOSTOP, DIK_MEDIASTOP},
            {SDL_SCANCODE_AUDIOPLAY, DIK_PLAYPAUSE},
            {SDL_SCANCODE_CALCULATOR, DIK_CALCULATOR},
            {SDL_SCANCODE_AC_HOME, DIK_WEBHOME},
            {SDL_SCANCODE_SLEEP, DIK_SLEEP},
            {SDL_SCANCODE_STOP, DIK_STOP},
            {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
            {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
            {SDL_SCANCODE_LALT, DIK_LMENU},
            {SDL_SCANCODE_LGUI, DIK_LWIN},
            {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
            {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
            {SDL_SCANCODE_RALT, DIK_RMENU},
            {SDL_SCANCODE_RGUI, DIK_RWIN},
        };
        for (const auto& [sc, dik] : pairs)
            t[sc] = dik;
        return t;
    }();
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? table[scancode] : 0;
}

void start()
{
    if (watching || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    controllers_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    SDL_AddEventWatch(watch, nullptr);
    watching = true;
    if (controllers_started)
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) {
                SDL_Event e{};
                e.type = SDL_CONTROLLERDEVICEADDED;
                e.cdevice.which = i;
                handle(e);
            }
}

void stop()
{
    if (watching) SDL_DelEventWatch(watch, nullptr);
    watching = false;
    reset();
    if (controllers_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllers_started = false;
}

void feed_event(const void* sdl_event)
{
    if (sdl_event) handle(*static_cast<const SDL_Event*>(sdl_event));
}

void set_event_recorder(event_recorder_t* recorder)
{
    const bool had = event_recorder != nullptr;
    event_recorder = recorder;
    if (!had && event_recorder)
        SDL_AddEventWatch(record_watch, nullptr);
    else if (had && !event_recorder)
        SDL_DelEventWatch(record_watch, nullptr);
}

void reset()
{
    std::lock_guard guard(lock);
    keys.fill(0);
    keys_pressed.fill(false);
    mouse_dx = mouse_dy = mouse_wheel = 0;
    std::memset(mouse_buttons, 0, sizeof mouse_buttons);
    std::memset(mouse_pressed, 0, sizeof mouse_pressed);
    for (pad_t& p : pads)
        if (p.controller) SDL_GameControllerClose(p.controller);
    pads.clear();
}

void get_keyboard_state(BYTE state[256])
{
    std::lock_guard guard(lock);
    for (int i = 0; i < 256; ++i)
        state[i] = keys_pressed[i] ? BYTE(0x80) : keys[i];
    keys_pressed.fill(false);
}

void get_mouse_state(DIMOUSESTATE2& state)
{
    std::lock_guard guard(lock);
    state.lX = mouse_dx;
    state.lY = mouse_dy;
    state.lZ = mouse_wheel;
    for (int i = 0; i < 8; ++i)
        state.rgbButtons[i] = mouse_pressed[i] ? BYTE(0x80) : mouse_buttons[i];
    std::memset(mouse_pressed, 0, sizeof mouse_pressed);
    mouse_dx = mouse_dy = mouse_wheel = 0;
}

bool get_pad_state(DWORD slot, XINPUT_STATE& state)
{
    std::lock_guard guard(lock);
    if (slot >= pads.size()) return false;
    pad_t& p = pads[slot];
    state = p.state;
    state.Gamepad.wButtons |= p.pressed;
    p.pressed = 0;
    return true;
}

int pad_slot_of_device(int device_index)
{
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (id < 0) return -1;
    std::lock_guard guard(lock);
    for (std::size_t i = 0; i < pads.size() && i < XUSER_MAX_COUNT; ++i)
        if (pads[i].id == id) return int(i);
    return -1;
}

DWORD pad_count()
{
    std::lock_guard guard(lock);
    return DWORD(pads.size());
}

int keyboard_delay()
{
    return 1;
}
int keyboard_speed()
{
    return 31;
}
bool mouse_buttons_swapped()
{
    return false;
}
bool mouse_has_wheel()
{
    return true;
}

} // namespace platform::input

DWORD XInputGetState(DWORD user, XINPUT_STATE* state)
{
    if (!state || user >= XUSER_MAX_COUNT) return ERROR_INVALID_PARAMETER;
    return platform::input::get_pad_state(user, *state) ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED;
}

DWORD XInputGetCapabilities(DWORD user, DWORD, XINPUT_CAPABILITIES* caps)
{
    if (!caps || user >= XUSER_MAX_COUNT) return ERROR_INVALID_PARAMETER;
    if (user >= platform::input::pad_count()) return ERROR_DEVICE_NOT_CONNECTED;
    *caps = XINPUT_CAPABILITIES{};
    caps->Type = XINPUT_DEVTYPE_GAMEPAD;
    caps->SubType = XINPUT_DEVSUBTYPE_GAMEPAD;
    caps->Gamepad.wButtons = 0xF3FF;
    return ERROR_SUCCESS;
}

SHORT GetAsyncKeyState(int virtual_key)
{
    int index = -1;
    switch (virtual_key) {
    case VK_LBUTTON: index = platform::input::mouse_buttons_swapped() ? 1 : 0; break;
    case VK_RBUTTON: index = platform::input::mouse_buttons_swapped() ? 0 : 1; break;
    case VK_MBUTTON: index = 2; break;
    case VK_XBUTTON1: index = 3; break;
    case VK_XBUTTON2: index = 4; break;
    default: return 0;
    }
    std::lock_guard guard(platform::input::lock);
    return platform::input::mouse_buttons[index] ? SHORT(0x8000) : SHORT(0);
}
