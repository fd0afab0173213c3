#include "system/layer/toplevel_menu.h"

#include "app/toplevel_listeners.h"
#include "base/log.h"
#include "base/path.h"
#include "base/seams.h"
#include "menu/layer/widgets.h"
#include "script/variables/script_variables.h"
#include "sound/sound_settings.h"
#include "sound/wave.h"

#include <algorithm>

namespace halvex::system {
namespace {

std::weak_ptr<toplevel_menu_t::caller_t>& current_run()
{
    static std::weak_ptr<toplevel_menu_t::caller_t> run;
    return run;
}

class absent_slot_menus_t final : public slot_menu_factory_t {
public:
    std::shared_ptr<save_load_menu_t> make_save_menu(int, int, bool) override { return refuse("save"); }
    std::shared_ptr<save_load_menu_t> make_load_menu(int, int) override { return refuse("load"); }
    std::shared_ptr<save_load_menu_t> make_import_menu() override { return refuse("import"); }

private:
    static std::shared_ptr<save_load_menu_t> refuse(const char* kind)
    {
        log_printf("saveload: the %s menu: error. No slot menus in this build.", kind);
        return nullptr;
    }
};

absent_slot_menus_t absent_slot_menus;
seams::slot_t<slot_menu_factory_t> slot_menus{absent_slot_menus};

bool push_made(std::shared_ptr<save_load_menu_t> menu)
{
    if (!menu) {
        play_system_sound("se003");
        return false;
    }
    toplevel_menu_stack_push(std::move(menu));
    return true;
}

} // namespace

toplevel_menu_t::variable_writer_t::~variable_writer_t()
{
    if (!name_.empty()) set_script_variable(name_, std::uint32_t(value));
}

std::shared_ptr<toplevel_menu_t::caller_t> toplevel_menu_t::caller_t::current()
{
    return current_run().lock();
}

std::shared_ptr<toplevel_menu_t::caller_t> toplevel_menu_t::caller_t::acquire()
{
    if (auto run = current_run().lock()) return run;
    auto run = std::make_shared<caller_t>();
    current_run() = run;
    app::toplevel_notify(true, false, 0);
    return run;
}

toplevel_menu_t::caller_t::~caller_t()
{
    app::toplevel_notify(false, changed, 0);
    while (!writers.empty()) {
        std::shared_ptr<variable_writer_t> writer = std::move(writers.front());
        writers.pop_front();
    }
}

toplevel_menu_t::toplevel_menu_t(int group) : caller_(caller_t::acquire()), group_(group), process_(toplevel_t::get())
{
    // The widget outlives this menu while one of its callbacks runs, so the callback is cut
    // off in the destructor.
    menu_ = menu2::CMenu2::Create(
        {menu2::CMenu2::automatic, menu2::CMenu2::automatic}, {menu2::CMenu2::automatic, menu2::CMenu2::automatic},
        [this](menu2::CMenu2& m, bool decided, const menu2::cell_t* cell, bool) { decide(m, decided, cell); });
    if (menu2::CWidgets* root = menu2::LiveWidgetRoot()) root->BringToFront(menu_.get());
    menu_->SetFont(toplevel_t::menu_font_size(), 0.0f);
    if (const auto& frame = menu_->GetFrameAppearance(); frame && frame->GetScale() != 1.0f) {
        frame->SetScale(1.0f);
        menu_->dirty_flags |= menu2::CMenu2::dirty_grid | menu2::CMenu2::dirty_size;
    }
}

toplevel_menu_t::~toplevel_menu_t()
{
    if (close_code_ != 0 && caller_) caller_->changed = true;
    if (menu_) {
        menu_->on_result = nullptr;
        menu_.reset();
    }
    process_.reset();
    caller_.reset();
}

void toplevel_menu_t::close(int code)
{
    close_code_ = std::uint8_t(code);
    auto& stack = toplevel_menu_stack();
    const auto it = std::find_if(stack.begin(), stack.end(), [this](const auto& m) { return m.get() == this; });
    if (it == stack.end()) return;
    // Out of the stack before it may go: its destructor may reach the stack again.
    const std::shared_ptr<toplevel_menu_t> gone = std::move(*it);
    stack.erase(it);
}

toplevel_menu_ex::toplevel_menu_ex(int group) : toplevel_menu_t(group)
{
    registration_ = process_->add_message_handler(
        [this](HWND window, UINT msg, WPARAM wparam, LPARAM lparam) { return message(window, msg, wparam, lparam); });
}

toplevel_menu_ex::~toplevel_menu_ex()
{
    toplevel_t::remove_message_handler(std::move(registration_));
}

toplevel_stack_t& toplevel_menu_stack()
{
    static toplevel_stack_t stack;
    return stack;
}

void toplevel_menu_stack_push(std::shared_ptr<toplevel_menu_t> menu)
{
    if (menu) toplevel_menu_stack().push_front(std::move(menu));
}

void toplevel_mark_run_changed()
{
    if (auto run = current_run().lock()) run->changed = true;
}

bool toplevel_has_save_load_menu()
{
    return toplevel_stack_has<save_load_menu_t>();
}

bool toplevel_has_open_save_load_menu()
{
    for (const auto& menu : toplevel_menu_stack())
        if (menu->group() == 0 && dynamic_cast<save_load_menu_t*>(menu.get())) return true;
    return false;
}

std::shared_ptr<save_load_menu_t> toplevel_find_save_load_menu(int kind)
{
    for (const auto& menu : toplevel_menu_stack())
        if (auto found = std::dynamic_pointer_cast<save_load_menu_t>(menu);
            found && found->group() == 0 && found->kind() == kind)
            return found;
    return nullptr;
}

std::shared_ptr<toplevel_menu_t> toplevel_first_group_menu()
{
    for (const auto& menu : toplevel_menu_stack())
        if (menu->group() != 0) return menu;
    return nullptr;
}

bool toplevel_has_group_menu()
{
    return toplevel_first_group_menu() != nullptr;
}

bool toplevel_close_all(int code)
{
    bool closed = false;
    while (std::shared_ptr<toplevel_menu_t> menu = toplevel_first_group_menu()) {
        menu->close(code);
        // A close that kept the menu on the stack would come round again.
        auto& stack = toplevel_menu_stack();
        if (std::find(stack.begin(), stack.end(), menu) != stack.end()) std::erase(stack, menu);
        closed = true;
    }
    return closed;
}

void toplevel_clear()
{
    auto& stack = toplevel_menu_stack();
    while (!stack.empty()) {
        std::shared_ptr<toplevel_menu_t> menu = stack.front();
        menu->close(1);
        if (!stack.empty() && stack.front() == menu) stack.pop_front();
    }
}

void play_system_sound(const char* name)
{
    if (!name || !*name) return;
    const int level = sound::sound_effect_level();
    if (level < 1) return;
    if (const char* path = ResourcePath(resource_path_table, resource_kind::sound, name))
        DS_PlayWave(path, level - 10000, DSBCAPS_CTRLVOLUME, 1.0f);
}

void set_slot_menu_factory(slot_menu_factory_t* factory)
{
    slot_menus.install("set_slot_menu_factory", factory);
}

slot_menu_factory_t& slot_menu_factory()
{
    return *slot_menus;
}

bool toplevel_open_save_menu(bool standalone, bool option)
{
    if (toplevel_has_open_save_load_menu()) return false;
    return push_made(slot_menus->make_save_menu(standalone ? 0 : 1, 1, option));
}

bool toplevel_open_load_menu(bool standalone)
{
    if (toplevel_has_open_save_load_menu()) return false;
    return push_made(slot_menus->make_load_menu(standalone ? 0 : 1, 1));
}

bool toplevel_open_import_menu()
{
    if (toplevel_has_open_save_load_menu()) return false;
    return push_made(slot_menus->make_import_menu());
}

} // namespace halvex::system
