// The import menu and the factory that makes the slot menus for the layer's openers and the
// system menu.
#include "script/functions/system_menus.h"
#include "system/slots/slot_menu.h"
#include "system/slots/slot_texts.h"

#include <cstdio>

namespace halvex::system {
namespace {

class slot_menus_t final : public slot_menu_factory_t {
public:
    std::shared_ptr<save_load_menu_t> make_save_menu(int group, int origin, bool option) override
    {
        return built(std::make_shared<save_menu_t>(group, origin, option ? 1 : 0));
    }
    std::shared_ptr<save_load_menu_t> make_load_menu(int group, int origin) override
    {
        return built(std::make_shared<load_menu_t>(group, origin));
    }
    std::shared_ptr<save_load_menu_t> make_import_menu() override
    {
        return built(std::make_shared<direct_import_menu_t>());
    }

private:
    static std::shared_ptr<save_load_menu_t> built(std::shared_ptr<save_load_menu2_t> menu)
    {
        menu->set_mode(nullptr);
        return menu;
    }
};

} // namespace

void install_slot_menus()
{
    static slot_menus_t menus;
    set_slot_menu_factory(&menus);
}

void direct_import_menu_t::set_mode(const menu2::cell_t* cursor)
{
    save_load_menu2_t::set_mode(cursor);
    // The script reads the chosen slot when the layer's run ends.
    result_ = std::make_shared<variable_writer_t>("Result", -1);
    if (caller_) caller_->writers.push_back(result_);
}

void direct_import_menu_t::execute(int slot)
{
    save_slot_entry_t entry;
    if (slot >= 0 && !(read_slot_header(slot, entry) && slot_enabled(slot, entry))) {
        play_system_sound("se003");
        return;
    }
    if (slot >= 0) load_target_ = slot;
    if (result_) result_->value = slot >= 0 ? slot : -1;
    close(0);
}

std::string direct_import_menu_t::prompt() const
{
    char text[256];
    const std::string name = script::import_state().name.value_or("");
    std::snprintf(text, sizeof text, slot_texts::import_prompt_format, name.c_str());
    return text;
}

bool direct_import_menu_t::read_slot_header(int slot, save_slot_entry_t& entry) const
{
    entry = save_slot_entry_t{};
    return read_current_slot_header(path_kind_, slot, entry) && entry.used;
}

bool direct_import_menu_t::slot_enabled(int, const save_slot_entry_t& entry) const
{
    // A slot that reads whole and is of the current version is offered. The import's full
    // probe (import_slot_is_usable) loads the slot in earnest and starts the script engine
    // anew, which resets the variables of the scenario waiting beneath this menu for "Result":
    // it would go on as if slot 0 had been taken while the menu is still open. The slot's own
    // load, when the scenario applies the import, refuses what does not load.
    return entry.used;
}

} // namespace halvex::system
