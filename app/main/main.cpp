// The program's entry point: every subsystem registers before run_program, so their start-up
// steps and per-frame hooks are in place.
#include "app/main/subsystems.h"
#include "app/shell.h"

int main(int argc, char** argv)
{
    halvex::app::register_subsystems();
    return halvex::app::run_program(argc, argv);
}
