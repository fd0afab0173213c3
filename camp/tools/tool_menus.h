#pragma once
// Lists of targets for the items that are used on something: an appraisal tool on an item whose
// name is unknown, a strengthening tool on a piece, a transfer tool on an item sent to the
// storage, a conversion skill on a food item, a summoning skill on a valet. Deciding a target
// applies the tool through the game-state interface, which also uses the tool up.
#include "camp/bag/belongings_plugin.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace halvex::info {
struct skillinf_t;
}

namespace halvex::camp {

// The sub kinds of tool items that open a target list.
namespace tool_kind {
inline constexpr std::int32_t appraise = 1;
inline constexpr std::int32_t extra = 3;
inline constexpr std::int32_t extra_direct = 4; // strengthens at once inside the dungeon
inline constexpr std::int32_t transfer = 6;
} // namespace tool_kind

// The tool a list was opened for: a carried item (its id and where it lay), or an effect that
// does not come from the bag (an item lying on the floor).
struct tool_ref_t {
    std::int32_t id = 0;
    std::int32_t index = -1;
    std::shared_ptr<const data::item_t> effect;
    // The id the tool is named and looked up by.
    std::int32_t key() const { return effect ? effect->id : id; }
};

struct tool_location_t {
    bool found = false;
    std::int32_t index = -1;
};
// An effect is found at -1; a carried tool is the first entry of its id from its remembered
// index on, else the first in the bag.
tool_location_t locate_tool(const tool_ref_t& tool, const data::inventory_t& bag);

// The game-state interface takes a use's targets as numbers: an entry's bag position plus one,
// 0 for none.
inline std::int32_t target_token(std::int32_t index)
{
    return index + 1;
}

// Uses the tool up on the targets: the floor item through its own use, a carried one by index.
std::int32_t consume_tool(io_t& io, const tool_ref_t& tool, std::int32_t tool_index, const inputter::state_t& state,
                          std::int32_t first_target, std::int32_t second_target);

// Turns each hex digit of every colour tag "[hex]" into half its value rounded up: the
// dimmed form of a name. The text passes through the wide character set and back.
std::string dim_colour_tags(const std::string& text);

// What the tool lists share: named after the tool, never sorted by the player, always sorted
// automatically, a little further right than other lists, with a cancel row.
class tool_plugin_t : public belongings_plugin_t {
public:
    static constexpr float extra_offset = 68.0f;

    tool_plugin_t(io_t* game, tool_ref_t tool) : belongings_plugin_t(game), tool(std::move(tool)) {}

    std::vector<std::int32_t> sort_modes() override { return {}; }
    hvdl_string_t caption() override;
    float layout_hook(float a, float b, float c) override { return a + extra_offset + b + c; }
    std::int32_t sort_policy() override { return 2; }
    bool wants_cancel_row() override { return true; }
    bool auto_sort_active(itemlike_menu_t&) override { return true; }

    tool_ref_t tool;
};

// A row of a tool list: one bag entry and the tool.
class tool_row_t : public inventory_row_t {
public:
    tool_row_t(io_t* game, const data::item_t& item, std::shared_ptr<holding_t> holding, std::int32_t index,
               tool_ref_t tool)
        : inventory_row_t(item, std::move(holding), index), io(game), tool(std::move(tool))
    {
    }
    io_t* io;
    tool_ref_t tool;
};

struct appraise_menu_t {
    class plugin_t;
    // Enabled for an entry whose name is unknown; deciding marks it known, then uses the tool.
    class data_t : public tool_row_t {
    public:
        using tool_row_t::tool_row_t;
        bool enabled() const override;
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }
    };
};
class appraise_menu_t::plugin_t : public tool_plugin_t {
public:
    using tool_plugin_t::tool_plugin_t;
    std::unique_ptr<itemlike_data_t> make_row(const data::item_t& entry, std::int32_t index) override;
};

struct extra_menu_t {
    class plugin_t;
    // The tool's effect: kind 14 moves a piece's plus value by param 0 (for pieces of the type
    // in param 1), kind 15 gives a weapon the append in param 0.
    class data_t : public tool_row_t {
    public:
        static constexpr std::int32_t plus_effect = 14;
        static constexpr std::int32_t append_effect = 15;

        data_t(io_t* game, const data::item_t& item, std::shared_ptr<holding_t> holding, std::int32_t index,
               tool_ref_t tool);
        bool enabled() const override;
        // What the row shows beside a piece: 1 for an appraised piece the plus tool reads; the
        // negated rise of its plus value when the tool can raise it.
        std::int32_t preview_value() const;
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }

        const info::skillinf_t* effect = nullptr;
    };
};
class extra_menu_t::plugin_t : public tool_plugin_t {
public:
    using tool_plugin_t::tool_plugin_t;
    std::unique_ptr<itemlike_data_t> make_row(const data::item_t& entry, std::int32_t index) override;
};

struct transfer_menu_t {
    class plugin_t;
    // Enabled in the dungeon for an entry that may go to the storage (a full storage too: the
    // decide then says so). A disabled row's name is dimmed.
    class data_t : public tool_row_t {
    public:
        using tool_row_t::tool_row_t;
        bool enabled() const override;
        hvdl_string_t text() const override;
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }

        // 0 not yet known, 1 enabled, -1 disabled.
        mutable std::int32_t cached = 0;
    };
};
class transfer_menu_t::plugin_t : public tool_plugin_t {
public:
    using tool_plugin_t::tool_plugin_t;
    std::unique_ptr<itemlike_data_t> make_row(const data::item_t& entry, std::int32_t index) override;
};

// The dungeon's transfer action (tool id, active member, the moved item); the battle installs
// it, and without it an item still moves.

struct food2sweets_menu_t {
    static constexpr std::int32_t food_reference = 0x21000060;
    class plugin_t;
    class data_t : public inventory_row_t {
    public:
        data_t(io_t* game, const data::item_t& item, std::shared_ptr<holding_t> holding, std::int32_t index,
               std::int32_t skill_key, const info::skillinf_t* skill)
            : inventory_row_t(item, std::move(holding), index), io(game), item_id(item.id), skill_key(skill_key),
              skill(skill)
        {
        }
        bool enabled() const override;
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }

        io_t* io;
        std::int32_t item_id;
        std::int32_t skill_key;
        const info::skillinf_t* skill;
    };
};
class food2sweets_menu_t::plugin_t : public belongings_plugin_t {
public:
    plugin_t(io_t* game, const info::skillinf_t* skill);

    std::vector<std::int32_t> sort_modes() override { return {}; }
    hvdl_string_t caption() override;
    float layout_hook(float a, float b, float c) override { return a + tool_plugin_t::extra_offset + b + c; }
    std::int32_t sort_policy() override { return 2; }
    bool wants_cancel_row() override { return true; }
    bool auto_sort_active(itemlike_menu_t&) override { return true; }
    std::unique_ptr<itemlike_data_t> make_row(const data::item_t& entry, std::int32_t index) override;

    std::int32_t skill_key;
    const info::skillinf_t* skill;
};

struct summon2_menu_t {
    // The camp's command menu summons with this skill.
    static constexpr std::int32_t camp_skill = 0x1000002C;
    static constexpr std::int32_t level_text = 187;
    static constexpr std::int32_t sub_caption_text = 186;
    static constexpr std::uint32_t present_colour = 0xFFFFFF00;

    class plugin_t;
    // One valet of the level records.
    class data_t : public itemlike_data_t {
    public:
        data_t(io_t* game, std::int32_t valet, const info::skillinf_t* record) : io(game), valet(valet), record(record)
        {
        }
        key_t key() const override;
        hvdl_string_t text() const override;
        // Text 187 filled with the valet's level (1 without a level record).
        hvdl_string_t sub_text() const override;
        bool enabled() const override;
        std::uint32_t colour(bool enabled) const override;
        void describe(description_list_t&, bool) const override {}
        void on_focus(description_list_t&) const override {}
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }

        io_t* io;
        std::int32_t valet;
        const info::skillinf_t* record;
    };
};
class summon2_menu_t::plugin_t : public itemlike_plugin_t {
public:
    plugin_t(io_t* game, const info::skillinf_t* record);

    hvdl_string_t caption() override;
    hvdl_string_t sub_caption() override;
    float layout_hook(float a, float b, float c) override { return a + tool_plugin_t::extra_offset + b + c; }
    bool wants_cancel_row() override { return true; }
    bool auto_sort_active(itemlike_menu_t&) override { return true; }
    void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) override;

    const info::skillinf_t* record;
    std::int32_t key;
};

// The target list of a tool of sub kind 1, 3, 4 or 6; null for any other kind.
std::unique_ptr<itemlike_plugin_t> make_tool_plugin(io_t* game, std::int32_t sub_kind, tool_ref_t tool);
// Opens a tool list under `opener`; its rows decide for themselves.
bool open_tool_list(menu_node_t& opener, std::unique_ptr<itemlike_plugin_t> plugin, inputter::state_t& state);

} // namespace halvex::camp
