#pragma once
// The key configuration in the camp: the choice of device, then the list of that device's
// commands with their keys, from which a command's binding menu opens and the device's
// defaults are restored. The menus change the program's key configuration in place; the
// balloon stays shown while any of them lives.
#include "battle/keycfg/keycfg.h"
#include "camp/node/menu_node.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace halvex::camp {

// The integer a row carries, or nothing for a row of another kind.
std::optional<std::int64_t> row_integer(const any::CAny* value);

class key_config_base_t : public menu_node_t {
public:
    key_config_base_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path);
    ~key_config_base_t() override;

protected:
    // The value of a row of this menu's widget, null when none.
    const any::CAny* value_of(menu2::CMenu2Item* row) const;
    void highlight(menu2::CMenu2Item* row);

    data::KEYCFG* key_config;
    std::shared_ptr<void> show_token;
};

class key_config_menu_t : public key_config_base_t {
public:
    // Row values: the device kinds, and the back row.
    static constexpr std::int64_t back_row = -1;

    key_config_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
    void build_rows(widget::menu::menu_t& widget, layout_pair_t& layout);

private:
    position_t position_;
};

class kc_targets_menu_t : public key_config_base_t {
public:
    static constexpr std::int64_t reset_row = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int64_t back_row = 0;

    kc_targets_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path, int device);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
    // The reset question's answer: yes restores the device's defaults and writes the file.
    void on_reset_answer(bool yes);

    int device() const { return device_; }

private:
    // Where the cursor row lies in the visible list, 0 at its top and 1 at its bottom: the
    // binding menu opens upward from a row in the lower half.
    float cursor_ratio();

    int device_;
    position_t position_;
};

} // namespace halvex::camp
