#pragma once
// Keyboard, mouse and pad input in DirectInput and XInput shapes, fed by SDL's events:
// a 256-byte keyboard state by DirectInput key code, DIMOUSESTATE2 with movement and wheel
// (120 per notch), DIJOYSTATE2 and XINPUT_STATE for game controllers in XInput button order.
#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>

using SHORT = std::int16_t;

// DirectInput key codes.
constexpr BYTE DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_4 = 0x05, DIK_5 = 0x06, DIK_6 = 0x07,
               DIK_7 = 0x08, DIK_8 = 0x09, DIK_9 = 0x0A, DIK_0 = 0x0B, DIK_MINUS = 0x0C, DIK_EQUALS = 0x0D,
               DIK_BACK = 0x0E, DIK_TAB = 0x0F, DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_T = 0x14,
               DIK_Y = 0x15, DIK_U = 0x16, DIK_I = 0x17, DIK_O = 0x18, DIK_P = 0x19, DIK_LBRACKET = 0x1A,
               DIK_RBRACKET = 0x1B, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D, DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20,
               DIK_F = 0x21, DIK_G = 0x22, DIK_H = 0x23, DIK_J = 0x24, DIK_K = 0x25, DIK_L = 0x26, DIK_SEMICOLON = 0x27,
               DIK_APOSTROPHE = 0x28, DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A, DIK_BACKSLASH = 0x2B, DIK_Z = 0x2C,
               DIK_X = 0x2D, DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30, DIK_N = 0x31, DIK_M = 0x32, DIK_COMMA = 0x33,
               DIK_PERIOD = 0x34, DIK_SLASH = 0x35, DIK_RSHIFT = 0x36, DIK_MULTIPLY = 0x37, DIK_LMENU = 0x38,
               DIK_SPACE = 0x39, DIK_CAPITAL = 0x3A, DIK_F1 = 0x3B, DIK_F2 = 0x3C, DIK_F3 = 0x3D, DIK_F4 = 0x3E,
               DIK_F5 = 0x3F, DIK_F6 = 0x40, DIK_F7 = 0x41, DIK_F8 = 0x42, DIK_F9 = 0x43, DIK_F10 = 0x44,
               DIK_NUMLOCK = 0x45, DIK_SCROLL = 0x46, DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49,
               DIK_SUBTRACT = 0x4A, DIK_NUMPAD4 = 0x4B, DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D, DIK_ADD = 0x4E,
               DIK_NUMPAD1 = 0x4F, DIK_NUMPAD2 = 0x50, DIK_NUMPAD3 = 0x51, DIK_NUMPAD0 = 0x52, DIK_DECIMAL = 0x53,
               DIK_OEM_102 = 0x56, DIK_F11 = 0x57, DIK_F12 = 0x58, DIK_F13 = 0x64, DIK_F14 = 0x65, DIK_F15 = 0x66,
               DIK_KANA = 0x70, DIK_ABNT_C1 = 0x73, DIK_CONVERT = 0x79, DIK_NOCONVERT = 0x7B, DIK_YEN = 0x7D,
               DIK_NUMPADEQUALS = 0x8D, DIK_PREVTRACK = 0x90, DIK_AT = 0x91, DIK_COLON = 0x92, DIK_UNDERLINE = 0x93,
               DIK_KANJI = 0x94, DIK_STOP = 0x95, DIK_NEXTTRACK = 0x99, DIK_NUMPADENTER = 0x9C, DIK_RCONTROL = 0x9D,
               DIK_MUTE = 0xA0, DIK_CALCULATOR = 0xA1, DIK_PLAYPAUSE = 0xA2, DIK_MEDIASTOP = 0xA4,
               DIK_VOLUMEDOWN = 0xAE, DIK_VOLUMEUP = 0xB0, DIK_WEBHOME = 0xB2, DIK_NUMPADCOMMA = 0xB3,
               DIK_DIVIDE = 0xB5, DIK_SYSRQ = 0xB7, DIK_RMENU = 0xB8, DIK_PAUSE = 0xC5, DIK_HOME = 0xC7, DIK_UP = 0xC8,
               DIK_PRIOR = 0xC9, DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD, DIK_END = 0xCF, DIK_DOWN = 0xD0, DIK_NEXT = 0xD1,
               DIK_INSERT = 0xD2, DIK_DELETE = 0xD3, DIK_LWIN = 0xDB, DIK_RWIN = 0xDC, DIK_APPS = 0xDD,
               DIK_POWER = 0xDE, DIK_SLEEP = 0xDF, DIK_WAKE = 0xE3, DIK_WEBSEARCH = 0xE5, DIK_WEBFAVORITES = 0xE6,
               DIK_WEBREFRESH = 0xE7, DIK_WEBSTOP = 0xE8, DIK_WEBFORWARD = 0xE9, DIK_WEBBACK = 0xEA,
               DIK_MYCOMPUTER = 0xEB, DIK_MAIL = 0xEC, DIK_MEDIASELECT = 0xED;

struct DIMOUSESTATE2 {
    LONG lX = 0;
    LONG lY = 0;
    LONG lZ = 0; // wheel, 120 per notch
    BYTE rgbButtons[8] = {};
};

// DirectInput's joystick record: axes, sliders and POVs first, the buttons from byte 48.
struct DIJOYSTATE2 {
    LONG lX = 0, lY = 0, lZ = 0, lRx = 0, lRy = 0, lRz = 0;
    LONG rglSlider[2] = {};
    DWORD rgdwPOV[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    BYTE rgbButtons[128] = {};
    LONG lVX = 0, lVY = 0, lVZ = 0, lVRx = 0, lVRy = 0, lVRz = 0;
    LONG rglVSlider[2] = {};
    LONG lAX = 0, lAY = 0, lAZ = 0, lARx = 0, lARy = 0, lARz = 0;
    LONG rglASlider[2] = {};
    LONG lFX = 0, lFY = 0, lFZ = 0, lFRx = 0, lFRy = 0, lFRz = 0;
    LONG rglFSlider[2] = {};
};
static_assert(offsetof(DIJOYSTATE2, rgbButtons) == 48, "DIJOYSTATE2 buttons start at byte 48");

constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001, XINPUT_GAMEPAD_DPAD_DOWN = 0x0002, XINPUT_GAMEPAD_DPAD_LEFT = 0x0004,
               XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008, XINPUT_GAMEPAD_START = 0x0010, XINPUT_GAMEPAD_BACK = 0x0020,
               XINPUT_GAMEPAD_LEFT_THUMB = 0x0040, XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080,
               XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100, XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200, XINPUT_GAMEPAD_A = 0x1000,
               XINPUT_GAMEPAD_B = 0x2000, XINPUT_GAMEPAD_X = 0x4000, XINPUT_GAMEPAD_Y = 0x8000;
constexpr DWORD XUSER_MAX_COUNT = 4;
constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;
constexpr BYTE XINPUT_DEVTYPE_GAMEPAD = 1;
constexpr BYTE XINPUT_DEVSUBTYPE_GAMEPAD = 1;

struct XINPUT_GAMEPAD {
    WORD wButtons = 0;
    BYTE bLeftTrigger = 0;
    BYTE bRightTrigger = 0;
    SHORT sThumbLX = 0, sThumbLY = 0, sThumbRX = 0, sThumbRY = 0;
};
struct XINPUT_STATE {
    DWORD dwPacketNumber = 0;
    XINPUT_GAMEPAD Gamepad;
};
struct XINPUT_VIBRATION {
    WORD wLeftMotorSpeed = 0, wRightMotorSpeed = 0;
};
struct XINPUT_CAPABILITIES {
    BYTE Type = 0;
    BYTE SubType = 0;
    WORD Flags = 0;
    XINPUT_GAMEPAD Gamepad;
    XINPUT_VIBRATION Vibration;
};

DWORD XInputGetState(DWORD user, XINPUT_STATE* state);
DWORD XInputGetCapabilities(DWORD user, DWORD flags, XINPUT_CAPABILITIES* caps);

// Mouse buttons for GetAsyncKeyState.
constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_XBUTTON1 = 0x05, VK_XBUTTON2 = 0x06;
// 0x8000 while the mouse button is down (other keys: by their virtual key, from the keyboard state).
SHORT GetAsyncKeyState(int virtual_key);

namespace platform::input {

// Starts listening to SDL's events (and opens game controllers when SDL can). Safe to call
// without SDL: then only fed events count.
void start();
void stop();
// Hands one SDL_Event (as a pointer) to the input state; the event watch does this for real
// events, tests call it with made-up ones.
void feed_event(const void* sdl_event);
// Forgets every key, button, movement and pad.
void reset();

// The DirectInput code of an SDL scancode; 0 when it has none.
BYTE dik_from_scancode(int scancode);

// Bit 7 set for each key held, by DirectInput code.
void get_keyboard_state(BYTE state[256]);
// Movement and wheel since the last call, and the buttons held (0 left, 1 right, 2 middle, 3, 4).
void get_mouse_state(DIMOUSESTATE2& state);
// Pads in connection order; false when there is no pad in that slot. Axes in −32768..32767.
bool get_pad_state(DWORD slot, XINPUT_STATE& state);
DWORD pad_count();

// System settings: keyboard repeat delay (0..3) and speed (0..31), swapped mouse buttons,
// whether there is a wheel.
int keyboard_delay();
int keyboard_speed();
bool mouse_buttons_swapped();
bool mouse_has_wheel();

} // namespace platform::input
