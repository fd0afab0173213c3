#pragma once
// The system menus as the scripts open them (`_SaveMenu`, `_LoadMenu`, `_ImportMenu`,
// `_OpenConfig`) and the import of another save behind `_SetImportSource`, `_ApplyImportData`
// and `_ResetImportData`.

namespace halvex::system {
// Installs them into the script side and sets the import folder of the (still unset) source.
void install_script_menus();
void remove_script_menus();
} // namespace halvex::system
