#include "system/layer/script_menus.h"

#include "app/main_window.h"
#include "platform/window/window.h"
#include "script/functions/system_menus.h"
#include "system/layer/toplevel_menu.h"
#include "system/save/import.h"

namespace halvex::system {
namespace {

class script_menus_t final : public script::system_menus_t {
public:
    bool open_save_menu(bool standalone, bool option) override { return toplevel_open_save_menu(standalone, option); }
    bool open_load_menu(bool standalone) override { return toplevel_open_load_menu(standalone); }
    bool open_import_menu() override { return toplevel_open_import_menu(); }
    // The page is the window command that opens the settings dialog there.
    void open_settings(int page) override { PostMessageA(app::main_window, WM_COMMAND, WPARAM(page), 0); }
    std::string import_folder(const std::optional<std::string>& key) override { return find_import_folder(key); }
    bool load_import(const script::import_request_t& request) override { return system::load_import(request); }
    void reset_import() override { reset_import_containers(); }
};

script_menus_t script_menus;

} // namespace

void install_script_menus()
{
    script::set_system_menus(&script_menus);
    script::update_import_folder();
}

void remove_script_menus()
{
    script::set_system_menus(nullptr);
    script::update_import_folder();
}

} // namespace halvex::system
