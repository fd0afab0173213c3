#pragma once
// Puts every subsystem into the shell: their start-up steps, per-frame hooks and script
// functions. The program does it before it runs; a test of the whole program does the same.
#include "battle/data/reset.h"
#include "battle/script/floor_functions.h"
#include "battle/script/script_families.h"
#include "camp/entry/entry.h"
#include "effect/shell_hooks.h"
#include "graphics/shell_hooks.h"
#include "interface/facade.h"
#include "interface/hud/operation_guide.h"
#include "menu/shell_hooks.h"
#include "script/shell_hooks.h"
#include "sound/shell_hooks.h"
#include "sprite/shell_hooks.h"
#include "system/box/message_box_host.h"

namespace halvex::app {

// Later subsystems add their registration calls here.
inline void register_subsystems()
{
    halvex::graphic::register_with_shell();
    halvex::sound::register_with_shell();
    halvex::menu::register_with_shell();
    halvex::sprite::register_with_shell();
    halvex::script::register_with_shell();
    halvex::data::register_with_script_engine();
    halvex::battle::register_with_script_engine();
    halvex::Interface::install_implement_facade();
    halvex::Interface::install_operation_guide();
    halvex::effect::register_with_shell();
    halvex::camp::register_camp();
    halvex::system::install_message_box();
}

} // namespace halvex::app
