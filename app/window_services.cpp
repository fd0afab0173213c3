#include "app/window_services.h"

#include "base/seams.h"

namespace halvex::app {
namespace {

class no_device_t final : public window_device_t {
public:
    void reset_device() override {}
    HRESULT set_dialog_box_mode(bool) override { return S_OK; }
    void poll_input() override {}
    void accelerator_key(UINT) override {}
};
no_device_t no_device;
seams::slot_t<window_device_t> device_slot(no_device);

class no_menus_t final : public window_menus_t {
public:
    void message(HWND, UINT, WPARAM, LPARAM) override {}
};
no_menus_t no_menus;
seams::slot_t<window_menus_t> menus_slot(no_menus);

class no_sound_t final : public window_sound_t {
public:
    void music_pause(int) override {}
    void play_sound_effect(const char*) override {}
};
no_sound_t no_sound;
seams::slot_t<window_sound_t> sound_slot(no_sound);

class no_script_t final : public window_script_t {
public:
    void restart_script() override {}
    bool toggle_backlog() override { return false; }
    void text_input_dialog(LPARAM) override {}
    void set_system_flag(int, int) override {}
};
no_script_t no_script;
seams::slot_t<window_script_t> script_slot(no_script);

class no_system_t final : public window_system_t {
public:
    bool confirm_quit() override { return false; }
    bool save_load_menu_command(int, int, int) override { return false; }
    void confirm_back_to_title() override {}
    bool toplevel_toggle_system_menu() override { return false; }
};
no_system_t no_system;
seams::slot_t<window_system_t> system_slot(no_system);

class no_disguise_t final : public window_disguise_t {
public:
    std::optional<LRESULT> filter(HWND, UINT, WPARAM, LPARAM) override { return std::nullopt; }
    bool enabled() override { return false; }
    bool exists() override { return false; }
    void create() override {}
    int quit_question() override { return 2; }
    int show_command(int show) override { return show; }
    void resize() override {}
};
no_disguise_t no_disguise;
seams::slot_t<window_disguise_t> disguise_slot(no_disguise);

} // namespace

void set_window_device(window_device_t* device)
{
    device_slot.install("set_window_device", device);
}

window_device_t& window_device()
{
    return *device_slot;
}

void set_window_menus(window_menus_t* menus)
{
    menus_slot.install("set_window_menus", menus);
}

window_menus_t& window_menus()
{
    return *menus_slot;
}

void set_window_sound(window_sound_t* sound)
{
    sound_slot.install("set_window_sound", sound);
}

window_sound_t& window_sound()
{
    return *sound_slot;
}

void set_window_script(window_script_t* script)
{
    script_slot.install("set_window_script", script);
}

window_script_t& window_script()
{
    return *script_slot;
}

void set_window_system(window_system_t* system)
{
    system_slot.install("set_window_system", system);
}

window_system_t& window_system()
{
    return *system_slot;
}

void set_window_disguise(window_disguise_t* disguise)
{
    disguise_slot.install("set_window_disguise", disguise);
}

window_disguise_t& window_disguise()
{
    return *disguise_slot;
}

void reset_window_services()
{
    device_slot.install("set_window_device", nullptr);
    menus_slot.install("set_window_menus", nullptr);
    sound_slot.install("set_window_sound", nullptr);
    script_slot.install("set_window_script", nullptr);
    system_slot.install("set_window_system", nullptr);
    disguise_slot.install("set_window_disguise", nullptr);
}

} // namespace halvex::app
