#pragma once
// Puts the script host into the shell: the host and "_global" at the script-engine start-up
// step, the start script at label "top" as the first script, the window's restart command
// (the start script at label "restart"), the host closed at exit.

namespace halvex::script {
void register_with_shell();
} // namespace halvex::script
