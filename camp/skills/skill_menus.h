#pragma once
// The three skill lists: the active player's skills (with the skills of the second group and
// the partner's lent skills under their own headings), the devil skills the game state offers,
// and every skill of the table that repositions the valets. In the camp the game state refuses
// every use; the dungeon's plays it as the player's turn.
#include "camp/itemlike/itemlike.h"

#include <cstdint>
#include <map>
#include <memory>

namespace halvex::info {
struct skillinf_t;
}

namespace halvex::camp {

namespace skill_id {
inline constexpr std::int32_t group_key = 0x10000001;
inline constexpr std::int32_t summon = 0x1000002C;
inline constexpr std::int32_t food = 0x10050008;
} // namespace skill_id

namespace skill_menu_text {
inline constexpr std::int32_t mark = 32, skills = 51, devil = 52, repos = 80, cost_head = 185, costless = 195,
                              special_cost = 247, second_group = 272, partner = 273, percent = 13;
// The sub-text of the partner heading that a heading row's notice shows.
inline constexpr int heading_notice = 3;
} // namespace skill_menu_text

// Skill rows share the skill's balloon description and the game state's preview of its reach.
class skill_row_base_t : public itemlike_data_t {
public:
    skill_row_base_t(io_t* io, std::int32_t skill_id);
    hvdl_string_t text() const override;
    hvdl_string_t sub_text() const override { return {}; }
    bool is_shortcut_target() const override { return true; }
    void describe(description_list_t& list, bool flag) const override;
    void on_focus(description_list_t& list) const override { describe(list, false); }

    io_t* io;
    std::int32_t skill_id;
    const info::skillinf_t* record;

protected:
    // The balloon's description of the skill (null without a balloon viewer).
    std::shared_ptr<draw::node_t> balloon_part() const;
    // The preview of `skill` added to the list (nothing in the camp, where it is empty).
    void add_preview(description_list_t& list, const info::skillinf_t& skill) const;
};

struct skill_menu_t {
    class plugin_t;
    class data_t : public skill_row_base_t {
    public:
        data_t(io_t* io, std::int32_t skill_id);
        key_t key() const override;
        // Text 32 before the skill's name.
        hvdl_string_t text() const override;
        // The cost: "   0" when free or without a record, text 247 for the special cost 127.
        hvdl_string_t sub_text() const override;
        bool enabled() const override;
        bool is_shortcut_target() const override { return !header; }
        void describe(description_list_t& list, bool flag) const override;
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override;

        bool free = false;
        bool summon = false;
        bool header = false;
        mutable std::weak_ptr<draw::node_t> posted;
    };
};

struct devil_menu_t {
    class plugin_t;
    class data_t : public skill_row_base_t {
    public:
        data_t(io_t* io, std::int32_t skill_id, bool usable) : skill_row_base_t(io, skill_id), usable(usable) {}
        key_t key() const override { return {std::uint32_t(skill_id), 0}; }
        // The devil value and text 13, or text 195 for a skill whose use costs no gauge.
        hvdl_string_t sub_text() const override;
        bool enabled() const override;
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }

        bool usable;
    };
};

struct repos_menu_t {
    class plugin_t;
    class data_t : public skill_row_base_t {
    public:
        using skill_row_base_t::skill_row_base_t;
        key_t key() const override { return {std::uint32_t(skill_id), 0}; }
        // Usable only while a valet is in the active party.
        bool enabled() const override;
        // The preview is of the formation the skill would take.
        void describe(description_list_t& list, bool flag) const override;
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }
    };
};

// What the three plugins share: automatic size, the registration of rows as shortcuts, and a
// cursor the opener may set, taken once.
class skill_plugin_base_t : public itemlike_plugin_t {
public:
    explicit skill_plugin_base_t(io_t* game) { io = game; }
    float width() override { return -1.0f; }
    int visible_rows() override { return -1; }
    std::int32_t initial_cursor() override;
    bool digit_keys_register() override { return true; }
    bool rebuild_on_player_switch() override { return true; }

    std::int32_t cursor = -1;
};

class skill_menu_t::plugin_t : public skill_plugin_base_t {
public:
    using skill_plugin_base_t::skill_plugin_base_t;
    hvdl_string_t caption() override;
    hvdl_string_t sub_caption() override;
    // At most 15; the partner's heading counts, the second group's does not.
    int visible_rows() override;
    void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) override;

    // The active player's skills, as the game state gave them, by player id.
    const skill_list_t& own_skills();
    // The partner's lent skills the active player may use (empty for a player other than 10
    // and 20).
    const skill_list_t& partner_skills();

    std::map<std::int32_t, skill_list_t> own;
    std::map<std::int32_t, skill_list_t> partner;
    bool partner_built = false;
};

class devil_menu_t::plugin_t : public skill_plugin_base_t {
public:
    using skill_plugin_base_t::skill_plugin_base_t;
    hvdl_string_t caption() override;
    hvdl_string_t sub_caption() override;
    void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) override;
};

class repos_menu_t::plugin_t : public skill_plugin_base_t {
public:
    using skill_plugin_base_t::skill_plugin_base_t;
    hvdl_string_t caption() override;
    bool rebuild_on_player_switch() override { return false; }
    void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) override;
};

// The skill id an entry of a skill list names (its record's first word); 0 without one.
std::int32_t skill_entry_id(const skill_entry_t& entry);

} // namespace halvex::camp
