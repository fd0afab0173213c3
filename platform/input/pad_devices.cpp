#include "platform/input/pad_devices.h"

#include <SDL.h>
#include <cstring>

namespace platform::input {
namespace {

class sdl_pads_t final : public pad_devices_t {
public:
    DWORD capabilities(DWORD port, XINPUT_CAPABILITIES& caps) override { return XInputGetCapabilities(port, 0, &caps); }
    bool game_controllers(std::vector<game_controller_t>& out) override
    {
        out.clear();
        if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return false;
        const int n = SDL_NumJoysticks();
        for (int i = 0; i < n; ++i) {
            // A device SDL cannot name is one it cannot open either: it is not offered.
            const char* name = SDL_JoystickNameForIndex(i);
            if (!name) continue;
            game_controller_t c;
            const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
            static_assert(sizeof guid.data == 16);
            std::memcpy(c.instance_guid.data(), guid.data, 16);
            c.name = name;
            c.joystick_id = DWORD(i);
            c.port = pad_slot_of_device(i);
            out.push_back(std::move(c));
        }
        return true;
    }
};

sdl_pads_t sdl_pads;
pad_devices_t* installed_pads = nullptr;

} // namespace

void set_pad_devices(pad_devices_t* devices)
{
    installed_pads = devices;
}

pad_devices_t& pad_devices()
{
    return installed_pads ? *installed_pads : sdl_pads;
}

pad_devices_t& sdl_pad_devices()
{
    return sdl_pads;
}

} // namespace platform::input
