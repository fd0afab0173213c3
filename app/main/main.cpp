// The program's entry point. Later subsystems add their registration calls here, before
// run_program, so their start-up steps and per-frame hooks are in place.
#include "app/shell.h"
#include "battle/data/reset.h"
#include "battle/system/floor_functions.h"
#include "graphics/shell_hooks.h"
#include "menu/shell_hooks.h"
#include "script/shell_hooks.h"
#include "sound/shell_hooks.h"
#include "sprite/shell_hooks.h"

int main(int argc, char** argv)
{
    halvex::graphic::register_with_shell();
    halvex::sound::register_with_shell();
    halvex::menu::register_with_shell();
    halvex::sprite::register_with_shell();
    halvex::script::register_with_shell();
    halvex::data::register_with_script_engine();
    halvex::battle::register_with_script_engine();
    return halvex::app::run_program(argc, argv);
}
