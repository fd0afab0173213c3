#pragma once
// The pads the settings page offers: the XInput ports' capabilities and the attached game
// controllers (SDL's joysticks: its device GUID is the instance GUID, its device index the
// joystick id). The program installs the SDL source at start-up; tests install fake lists.
#include "platform/input/dinput.h"

#include <array>
#include <string>
#include <vector>

namespace platform::input {

struct game_controller_t {
    std::array<BYTE, 16> instance_guid{};
    std::string name;      // UTF-8
    DWORD joystick_id = 0; // the device index
    // The XInput port the device is read through, -1 when it is not read as a pad.
    int port = -1;
};

class pad_devices_t {
public:
    virtual ~pad_devices_t() = default;
    // XInputGetCapabilities for a port: ERROR_SUCCESS, ERROR_DEVICE_NOT_CONNECTED or another error.
    virtual DWORD capabilities(DWORD port, XINPUT_CAPABILITIES& caps) = 0;
    // False when the devices cannot be listed at all (no joystick support running).
    virtual bool game_controllers(std::vector<game_controller_t>& out) = 0;
};

// Null goes back to the SDL source.
void set_pad_devices(pad_devices_t* devices);
pad_devices_t& pad_devices();
pad_devices_t& sdl_pad_devices();

// The slot (XInput port) the joystick of an SDL device index is read through; -1 for none.
int pad_slot_of_device(int device_index);

} // namespace platform::input
