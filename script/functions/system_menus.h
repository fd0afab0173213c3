#pragma once
// The system menus and the save-data import as the scripts reach them. The save, load and
// import menus, the settings dialog and the loading of other products' saves belong to the
// system module, which installs its part at start-up; without it nothing opens (logged once),
// no import folder is found and no source loads. The import requests and the current source
// are the scripts' own state and live here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace halvex::script {

// A product key and display name as a script gave them; none for nil.
struct import_request_t {
    std::optional<std::string> key, name;
    std::int32_t slot = 0;
    std::uint32_t what = 0; // which parts of the source to take, a bit each
};

class system_menus_t {
public:
    // Each opens its menu on the system menu stack unless a save or load menu is open already;
    // true when it opened. A standalone menu stays outside the system menu's group (a script's);
    // the camp and the scenario open theirs inside it.
    virtual bool open_save_menu(bool standalone, bool option) = 0;
    virtual bool open_load_menu(bool standalone) = 0;
    virtual bool open_import_menu() = 0;
    virtual void open_settings(int page) = 0;
    // The save folder of a product key, "" when it has none.
    virtual std::string import_folder(const std::optional<std::string>& key) = 0;
    // Loads the request's slot from its source and collects what it asks for; false when the
    // slot cannot be loaded.
    virtual bool load_import(const import_request_t& request) = 0;
    // Empties what the loads collected.
    virtual void reset_import() = 0;

protected:
    ~system_menus_t() = default;
};

// The part in use. The caller keeps it alive; null puts back the part that opens nothing.
system_menus_t& system_menus();
void set_system_menus(system_menus_t* menus);

struct import_state_t {
    std::optional<std::string> key, name; // the current source
    std::string folder;                   // its save folder, "" when none
    std::vector<import_request_t> requests;
};
import_state_t& import_state();

// `_SetImportSource`: the current source becomes the key and name; with no key, or a slot of 0
// or more, the request of the same `what` is replaced (removed with no key), else a request
// with a slot is appended. A key with a negative slot leaves the requests as they are.
void set_import_source(const char* key, const char* name, std::int32_t slot, std::uint32_t what);
// `_ApplyImportData`: loads the requests in order, each becoming the current source; false for
// no requests or at the first that does not load (those behind it stay queued).
bool apply_import_data();
// The current source's folder asked anew, for the import path kind as well (at start-up, and
// whenever the source changes).
void update_import_folder();

// The page the settings dialog opens at for the scripts.
inline constexpr int script_settings_page = 41012;

void install_system_menu_functions();

} // namespace halvex::script
