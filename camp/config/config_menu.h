#pragma once
// The camp's configuration: a menu that opens the key configuration and the battle options,
// and the battle options themselves (three on/off options and the item lists' sorting mode).
// A change applies to the running game at once and is stored under "main" at once.
#include "app/settings.h"
#include "camp/node/menu_node.h"

#include <cstdint>
#include <memory>
#include <string>

namespace halvex::camp {

class config_menu_t : public menu_node_t {
public:
    config_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
    void build_rows(widget::menu::menu_t& widget, layout_pair_t& layout);

private:
    std::shared_ptr<void> show_token_;
    position_t position_;
};

class any_config_menu_t : public menu_node_t {
public:
    any_config_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
    void build_rows(widget::menu::menu_t& widget, layout_pair_t& layout);

    // Glyph 0, a space and the label (mode rows start with a second glyph 0); while on, a second
    // column with glyph 0x20 (and glyph 0 before it for a mode).
    static std::string option_text(const std::string& label, bool on, bool radio);
    // Flips an option and stores it; the rows follow.
    void toggle(const app::battle_option_t& option);

    // The sorting mode's balloon: its label as the title, its explanation out of the tabbed
    // help text and, for every mode but 2, the note that closes the text.
    struct sort_help_t {
        std::string title, body;
    };
    static sort_help_t sort_mode_help(std::uint32_t mode);

    bool subscribed() const { return subscription_ != nullptr; }

private:
    std::shared_ptr<void> show_token_;
    position_t position_;
    std::shared_ptr<void> subscription_;
};

} // namespace halvex::camp
