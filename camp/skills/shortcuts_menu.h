#pragma once
// The active player's ten shortcut slots as a list numbered 1 to 9 and 0. A skill slot behaves
// as the row of the skill, devil, repos or summon list it names; an item slot uses, wears, takes
// off or throws the carried item, or opens the target list of a tool. The dungeon's shortcut
// keys open it with the pressed slot under the cursor.
#include "camp/facility/facilities.h"
#include "camp/skills/skill_menus.h"
#include "camp/tools/tool_menus.h"

#include <cstdint>
#include <memory>

namespace halvex::camp {

struct shortcuts_menu_t {
    static constexpr std::int32_t caption_text = 65, empty_text = 158;
    static constexpr position_t position{160, 140};

    // What a carried item's row does when decided.
    enum action_t : std::int32_t {
        not_computed = 0,
        unusable = 1,
        appraise = 2,
        not_here = 3,
        extra = 4,
        use = 5,
        equip = 6,
        unequip = 7,
        throw_0 = 8,
        throw_1 = 9,
        throw_2 = 10,
        transfer = 11,
    };

    class plugin_t;

    // A slot whose item is carried: the entry as it was when the list was made.
    class have_data_t : public item_data_t {
    public:
        have_data_t(io_t* io, data::inventory_t* inventory, std::int32_t index, int number);
        // "%d {%02x}%s": the number, the wearer's glyph and the display name without its glyphs.
        hvdl_string_t text() const override;
        hvdl_string_t sub_text() const override { return {}; }
        bool enabled() const override { return action() != unusable; }
        void describe(description_list_t& list, bool flag) const override;
        void on_focus(description_list_t& list) const override { describe(list, false); }
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<have_data_t>(*this); }
        // Computed on first need, then kept.
        action_t action() const;

        io_t* io;
        data::inventory_t* inventory;
        std::int32_t index;
        int number;
        mutable action_t kind = not_computed;
    };

    // A slot whose item is no longer carried: its name, disabled.
    class devoid_data_t : public item_data_t {
    public:
        devoid_data_t(const data::item_t& view, int number) : item_data_t(0, view), number(number) {}
        hvdl_string_t text() const override;
        hvdl_string_t sub_text() const override { return {}; }
        bool enabled() const override { return false; }
        std::int32_t query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t&, bool) const override
        {
            return io_t::refused;
        }
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<devoid_data_t>(*this); }
        int number;
    };

    // An empty slot, or one whose item id has no record.
    class empty_data_t : public itemlike_data_t {
    public:
        explicit empty_data_t(int number) : number(number) {}
        key_t key() const override { return {}; }
        hvdl_string_t text() const override;
        hvdl_string_t sub_text() const override { return {}; }
        bool enabled() const override { return false; }
        void describe(description_list_t&, bool) const override {}
        void on_focus(description_list_t&) const override {}
        std::int32_t query(itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t&, bool) const override
        {
            return io_t::refused;
        }
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<empty_data_t>(*this); }
        int number;
    };

    // A skill slot as the row of its list: numbered, usable only while the skill is present.
    template <class Row> class skill_data_t : public Row {
    public:
        template <class... A>
        skill_data_t(int number, bool present, A&&... args)
            : Row(std::forward<A>(args)...), number(number), present(present)
        {
        }
        hvdl_string_t text() const override;
        hvdl_string_t sub_text() const override { return {}; }
        bool enabled() const override;
        void describe(description_list_t& list, bool flag) const override;
        void on_focus(description_list_t& list) const override { describe(list, false); }
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<skill_data_t>(*this); }

        int number;
        bool present;
    };
};

class shortcuts_menu_t::plugin_t : public itemlike_plugin_t {
public:
    explicit plugin_t(io_t* game, std::int32_t cursor = -1) : cursor(cursor) { io = game; }
    hvdl_string_t caption() override;
    int visible_rows() override { return -1; }
    float width() override { return -1.0f; }
    void adjust_position(position_t& at) override { at = position; }
    void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) override;
    // The slot the opener asked for (the caption row comes first), taken once.
    std::int32_t initial_cursor() override;
    bool digit_keys_decide() override { return true; }
    bool rebuild_on_player_switch() override { return true; }

    // The slot 0 to 9 under the cursor when the list opens; -1 none.
    std::int32_t cursor;
};

// Opens the shortcuts list over the camp for the slot the dungeon's key pressed.
class shortcut_list_opener_t final : public shortcut_list_t {
public:
    bool open(system_t& system, std::int32_t value) override;
};

// Opens the shortcuts list under `opener` (the command menu) with no slot under the cursor.
bool open_shortcuts_menu(menu_node_t& opener, inputter::state_t& state);

} // namespace halvex::camp
