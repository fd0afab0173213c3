#pragma once
// The player's pad choice under "main": pads off, the automatic pick, or one device (an
// XInput port or a game controller by its instance GUID). The settings page shows and edits
// it; at start-up it decides which port the input layer polls.
#include "platform/input/pad_devices.h"

#include <array>
#include <string>
#include <vector>

struct pad_settings_t {
    bool enabled = true; // "PadEnable"
    int choose = 0;      // 1 when "PadState" is non-zero
};

struct pad_identity_t {
    enum kind_t : int {
        automatic = 0,       // no device chosen
        unset = 1,           // a device is to be chosen but no usable identity is stored
        xinput = 2,          // `port`
        game_controller = 3, // `guid`
    };
    std::array<BYTE, 16> guid{};
    DWORD port = 0;
    int kind = automatic;
};

struct xinput_pad_record_t {
    XINPUT_CAPABILITIES caps;
    DWORD port = 0;
    bool connected = false;
};
struct game_controller_record_t {
    platform::input::game_controller_t instance;
    DWORD joystick_id = 0;
};

pad_settings_t pad_settings_load();
pad_identity_t pad_identity_load(int choose);
// 0 is written only over a stored "PadState"; other values always. Answers whether it wrote.
bool pad_state_store(DWORD value);
// Stores the identity of a record of one of the two device lists (by address); a pointer into
// neither writes nothing. Answers whether it wrote.
bool pad_identity_store(const void* record);

// The device lists of the last refresh.
const std::vector<xinput_pad_record_t>& xinput_pad_list();
const std::vector<game_controller_record_t>& game_controller_list();
// Raised while the page's own changes notify it: the refresh does nothing meanwhile.
int& pad_page_busy();

// What the page's pad controls show.
struct pad_page_t {
    struct item_t {
        std::string text;             // CP932
        const void* record = nullptr; // null for the "choose one" item
    };
    bool pads_box = true;             // 1283
    bool mode_list_enabled = true;    // 1349
    int mode_selected = 0;            // its item whose data is the choose value
    bool device_list_enabled = false; // 1343
    std::vector<item_t> items;
    int selected = -1;
};
// Refills the page's pad controls (and the device lists) from the stored choice.
void pad_controls_refresh(pad_page_t& page);

// The XInput port the stored choice picks, -1 for none (pads off, or a device that is not
// attached or not read as a pad).
int chosen_pad_port();
// Hands the stored choice to the input layer (the polled port) and to the key texts
// (app::set_pad_selection: the chosen pad, or -1 while no pad is connected or chosen).
void pad_selection_apply();

// Forgets the device lists (program exit, tests).
void pad_lists_reset();
