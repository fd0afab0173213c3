#include "battle/keycfg/skip_key.h"

#include "app/settings.h"
#include "battle/keycfg/keycfg.h"
#include "graphics/input/di_application.h"

namespace halvex::data {

namespace {

class binding_stack_skip_key_t final : public app::skip_key_source_t {
public:
    bool held() override { return skip_key_down(); }
};

} // namespace

bool skip_key_down()
{
    const auto& bindings = input_key_stacks().bindings;
    // Only the dungeon's player input puts entries there, each its key configuration.
    if (!bindings.empty())
        if (const auto* config = static_cast<const KEYCFG*>(bindings.back().second)) return config->command1.key_down();
    const BYTE* keys = keyboard_state();
    return (keys[DIK_LCONTROL] & 0x80) || (keys[DIK_RCONTROL] & 0x80) ||
           (app::input_device_kind() == 0 && pad_button_down(1));
}

void install_skip_key()
{
    static binding_stack_skip_key_t source;
    app::set_skip_key_source(&source);
}

} // namespace halvex::data
