#include "system/shell_hooks.h"

#include "app/hooks.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "app/window_services.h"
#include "base/file.h"
#include "graphics/texture/texture.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/message/message_font.h"
#include "script/process/checkpoint.h"
#include "script/process/page_commands.h"
#include "script/stage/snapshot.h"
#include "system/box/message_box_host.h"
#include "system/disguise/disguise.h"
#include "system/launcher/launcher_window.h"
#include "system/layer/save_notify.h"
#include "system/layer/script_menus.h"
#include "system/layer/system_menu.h"
#include "system/online/account.h"
#include "system/online/online_port.h"
#include "system/online/site.h"
#include "system/save/game_save.h"
#include "system/save/import.h"
#include "system/save/save_texts.h"
#include "system/save/slot_table.h"
#include "system/save/thumbnail.h"
#include "system/settings/game_page.h"
#include "system/settings/settings_dialog.h"
#include "system/slots/slot_menu.h"
#include "system/staff/staff_roll.h"
#include "system/title/title_hooks.h"
#include "system/title/title_state.h"

#include <string>

namespace halvex::system {
namespace {

class script_saves_t final : public script::saves_t {
public:
    int save_checkpoint(const char* caption, const char* label, bool write) override
    {
        return SaveCheckpoint(caption, label, write, true, false, checkpoint_main);
    }
    int save_interrupt(const char* caption, const char* label) override
    {
        return SaveCheckpoint(caption, label, true, false, true, checkpoint_interrupt);
    }
    std::string save_failed_text() override { return system::save_failed_text; }
    int load_slot(int slot, bool notify) override { return LoadGameData(false, load_command(slot), notify, 0); }
    int load_newest_auto_save(const char* caller, bool notify) override
    {
        return system::load_newest_auto_save(caller, notify);
    }
    int newest_auto_slot() override { return newest_used_slot(first_auto_slot, auto_slot_end); }
    bool slot_used(int slot) override { return slot_entry(slot).used; }
    std::vector<std::string> save_header_lines() override
    {
        const save_header_t& h = main_save_record().header;
        return {"size: " + std::to_string(h.size),
                "version: " + std::to_string(h.version),
                "valid: " + std::to_string(h.valid),
                "ProductVer: " + std::to_string(h.ProductVer),
                std::string("ProductName: ") + h.ProductName,
                std::string("caption: ") + h.caption,
                std::string("filename: ") + h.filename,
                std::string("label: ") + h.label};
    }
    bool update_global_game_data(const char* name) override { return system::update_global_game_data(name); }
    void forget_checkpoints() override { system::forget_checkpoints(); }
};

class global_data_t final : public script::global_game_data_t {
public:
    void load_global_game_data() override { system::load_global_game_data(); }
};

class thumbnails_t final : public script::snapshot_hooks_t {
public:
    bool save_slot_thumbnail(D3DTexture* texture, int slot, bool mosaic, const std::string& caption) override
    {
        const texture_from_memory_t picture{texture, 0, 0};
        return system::save_slot_thumbnail(slot, &picture, mosaic, caption.c_str()) == thumbnail_written;
    }
    void delete_slot_thumbnail(int slot) override { system::delete_slot_thumbnail(slot); }
};

// The system menu layer as the scenario asks it.
class menu_layer_t final : public script::system_menu_layer_t {
public:
    bool active() override { return !toplevel_menu_stack().empty(); }
    bool can_open_system_menu() override { return toplevel_can_open_system_menu(); }
    bool toggle_system_menu() override { return toplevel_toggle_system_menu(); }
};

} // namespace

void install_save_seams()
{
    static script_saves_t saves;
    static global_data_t global;
    static thumbnails_t thumbnails;
    reset_game_save();
    load_slot_table(true);
    script::set_saves(&saves);
    script::set_global_game_data(&global);
    script::set_snapshot_hooks(&thumbnails);
}

void remove_save_seams()
{
    script::set_saves(nullptr);
    script::set_global_game_data(nullptr);
    script::set_snapshot_hooks(nullptr);
    reset_game_save();
}

void install_system_menu_layer(bool on)
{
    static menu_layer_t layer;
    script::set_system_menu_layer(on ? &layer : nullptr);
}

void register_with_shell()
{
    install_message_box();
    install_save_seams();
    install_save_import();
    install_script_menus();
    install_staff_roll();
    install_slot_menus();
    install_disguise();
    install_settings_pages();
    install_launcher();
    set_site_transport(&wininet_site_transport());
    install_online_port();
    class system_window_t final : public app::window_system_t {
    public:
        bool confirm_quit() override
        {
            system::confirm_quit();
            return true;
        }
        bool save_load_menu_command(int command, int ask, int extra) override
        {
            system::save_load_menu_command(command, ask, extra);
            return true;
        }
        void confirm_back_to_title() override { system::confirm_back_to_title(); }
        bool toplevel_toggle_system_menu() override { return system::toplevel_toggle_system_menu(); }
    };
    static system_window_t window;
    app::set_window_system(&window);
    install_system_menu_layer(true);
    install_title(true);
    // F6 opens the system menu only once there is a game beneath it.
    app::add_startup_hook(app::startup_step::first_script, [] {
        app::system_menu_gate = true;
        return true;
    });
    app::add_startup_hook(app::startup_step::script_engine, [] { return restore_interrupt_save(); });
    // The battle options and image reuse, as the settings dialog's game page keeps them.
    app::add_startup_hook(app::startup_step::settings_read, [] {
        load_battle_options();
        script::message_font_load();
        note_start_up_cursor_image();
        image_cache_enable(app::shell_settings().EnableImageCache != 0);
        return true;
    });
    // Menus still open at the end go while the scripts (their variables) and the device (their
    // fonts and pictures) are still there.
    app::add_exit_hook(app::exit_step::safety_quit_clear, [] { toplevel_clear(); });
    app::add_exit_hook(app::exit_step::safety_quit_clear, [] { title_shutdown(); });
    app::add_exit_hook(app::exit_step::safety_quit_clear, [] { end_login_worker(); });
}

} // namespace halvex::system
