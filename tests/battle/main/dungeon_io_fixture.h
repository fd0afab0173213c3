#pragma once
// A 20 × 20 room with the battle's main node and the dungeon's game-state interface over it:
// the player stands at (7, 5) facing east, the bag and the floor hold what a test lays, and
// every action the interface starts as the player's turn is recorded instead of played.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item.h"
#include "battle/data/item_selection.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/open_floor.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/main_node.h"
#include "battle/main/objects_fixture.h"
#include "battle/main/reach_preview.h"
#include "battle/text/bt_text.h"
#include "battle/unit/lower.h"
#include "quiet_node.h"
#include "settable_services.h"

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace dungeon {
using namespace units;
// Item kinds: a throwable herb that stacks to nine and is used by its own skill; a stone
// without a skill; armour that reveals names (passive 143) and raises HP by 10; a cloak that
// names what is picked up (passive 144); a ring; an appraisal scroll (use kind 1); a blindfold
// (passive 29: the player sees no farther than its own cell).
constexpr std::int32_t herb = 0x21000041, stone = 0x21000042, seer_armour = 0x21000043, cloak = 0x21000044,
                       plain_ring = 0x21000045, scroll = 0x21000046, blindfold = 0x21000047, trap_kind = 0x01000041;
constexpr std::int32_t throw_short = 0x1000002B, throw_plain = 0x10000020, throw_far = 0x10000029,
                       throw_wide = 0x1000002A, use_plain = 0x10000030, use_herb = 0x10000034;
// The sample's burst: the 3 × 3 cells around the user. The skills that reach with it aim at the
// other side (byte 80 bit 2) and strike the whole reach as one hit (byte 84 bit 5).
constexpr std::int32_t burst = 0x22100011;
constexpr std::int32_t east = 2;
} // namespace dungeon

class dungeon_io_fixture : public logic_battle_fixture {
protected:
    // What the interface handed to the main node as the player's action.
    struct started_t {
        std::int32_t skill = 0, override_skill = 0, bag_index = 0, value = 0;
        std::weak_ptr<units::litem_t> floor_item;
        std::int32_t target_id = 0, target_index = 0; // a use on a bag entry
        std::size_t attached = 0;                     // items the use carries along
        std::function<void(halvex::battle::act::action_t&)> on_result;
    };

    void SetUp() override
    {
        using namespace dungeon;
        logic_battle_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(trap_kind, 3, 1),
                     kind_row(valet_kind, 0, 40), kind_row(herb, 6, 0).i32(24, 9).u8(68, 0x80),
                     kind_row(stone, 6, 0).i32(24, 9), kind_row(seer_armour, 8, 0), kind_row(cloak, 9, 0),
                     kind_row(plain_ring, 9, 0), kind_row(scroll, 6, 0).i32(24, 9).i32(32, 1),
                     kind_row(blindfold, 9, 0)});
        write_table("btPassive", 48,
                    {passive(seer_armour, 1, 0, 10.0f), passive(seer_armour, 143), passive(cloak, 144),
                     passive(blindfold, 29)});
        const auto action = [](std::int32_t id) {
            return record_builder(88).i32(0, id).i32(12, burst).i32(28, 1).i32(32, 3).f32(52, 2.0f).u8(80, 0x04).u8(
                84, 0x20);
        };
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, trap_kind), action(throw_plain), action(throw_far), action(throw_wide),
                     action(throw_short), record_builder(88).i32(0, use_plain), record_builder(88).i32(0, use_herb),
                     record_builder(88).i32(0, herb).i32(12, burst).u8(80, 0x04).u8(84, 0x20),
                     record_builder(88).i32(0, scroll)});
        write_config({});
        bt_config_unload();
        make_battle();
        ASSERT_TRUE(draw_open_floor(*battle));
        halvex::data::bag_items() = {};
        halvex::data::bag_items().limit = -1;
        halvex::data::set_signed_variable(halvex::data::active_player, player_kind);
        for (auto [id, name] : {std::pair{herb, "Herb"},
                                {stone, "Stone"},
                                {seer_armour, "Seer mail"},
                                {cloak, "Cloak"},
                                {plain_ring, "Ring"},
                                {scroll, "Scroll"},
                                {blindfold, "Blindfold"}})
            texts.set(1, id, {name});
        texts.set(0, 14, {"Put down <item>."});
        texts.set(2, 130, {"It was <item>."});
        texts.set(2, 156, {"Wearing <item>."});
        texts.set(2, 157, {"Took off <item>."});
        texts.set(0, 166, {"Left <item>, took <item2>."});
        halvex::battle::set_bt_text_source(&texts);
        halvex::battle::install_main_maker();
        halvex::battle::install_dungeon_io();

        player = hero({7, 5}, east);
        battle->player_cache = player;
        halvex::battle::logic::begin_player_turn(*battle);
        node = start_quiet_node(*battle, player, quiet);
        ASSERT_TRUE(node);
        node->set_input_commands(&commands);
        io = std::static_pointer_cast<halvex::battle::dungeon_io_t>(halvex::battle::make_battle_io(*battle));
        ASSERT_TRUE(io);
        secondary().clear();
        primary().clear();
    }
    void TearDown() override
    {
        io.reset();
        if (node) node->kill();
        node.reset();
        halvex::battle::set_io_maker(nullptr);
        halvex::battle::logic::set_item_io_maker(nullptr);
        halvex::data::bag_items() = {};
        halvex::data::invalidate_inventory();
        halvex::battle::set_bt_text_source(nullptr);
        logic_battle_fixture::TearDown();
    }

    // A known item; a piece of equipment is worn by nobody.
    static halvex::data::item_t item(std::int32_t id, std::int32_t count = 1)
    {
        halvex::data::item_t i = objects::known_item(id, count);
        if (i.info && i.info->type() >= 7 && i.info->type() <= 9) {
            i.flags |= halvex::data::item_t::equipment;
            i.count = 0;
        }
        return i;
    }
    static halvex::data::item_t hidden(std::int32_t id)
    {
        halvex::data::item_t i = item(id);
        i.flags = (i.flags & ~std::uint32_t(halvex::data::item_t::name_known)) | halvex::data::item_t::name_hidden;
        return i;
    }
    static std::vector<halvex::data::item_t>& bag() { return halvex::data::bag_items().items; }
    // The player wears the piece (it is added to the bag).
    void wear(std::int32_t id)
    {
        bag().push_back(item(id));
        bag().back().count = units::player_kind;
        halvex::data::invalidate_inventory();
        player->reset_caches();
    }
    // An order of the player's use, as the executor hands it to the use's result callback.
    std::shared_ptr<halvex::battle::act::action_t> use_order() const
    {
        const halvex::info::skillinf_t row{};
        return halvex::battle::act::make_action(halvex::battle::act::user_t(*player, false, false), 0, false, nullptr,
                                                0, row, nullptr);
    }
    std::shared_ptr<units::litem_t> drop(const halvex::data::item_t& i, units::cell_t cell)
    {
        auto object = units::make_litem(units::litem_spawn_args_t(battle.get(), counter, i, cell));
        battle->lowers.add(object);
        return object;
    }
    // The floor items in index order.
    std::vector<std::shared_ptr<units::litem_t>> floor_items()
    {
        std::vector<std::shared_ptr<units::litem_t>> out;
        for (const auto& e : battle->lowers.entries)
            if (auto i = std::dynamic_pointer_cast<units::litem_t>(e.object)) out.push_back(i);
        return out;
    }
    void lose_player()
    {
        battle->units.erase(player->id);
        battle->player_cache.reset();
    }
    static std::string plain(const std::string& line)
    {
        static const std::regex codes(R"(\[[0-9a-fA-F]{6}\]|\{[0-9a-fA-F]{2}\}|\[\])");
        return std::regex_replace(line, codes, "");
    }
    // The log lines a use's order holds, without their markup.
    static std::vector<std::string> order_lines(const halvex::battle::act::action_t& order)
    {
        std::vector<std::string> lines;
        for (const auto& so : order.suborders)
            if (const auto* log = dynamic_cast<const halvex::battle::act::show_log_t<0>*>(so.get()))
                lines.push_back(plain(log->text.c_str()));
        return lines;
    }
    std::vector<std::string> log_lines()
    {
        std::vector<std::string> out;
        for (const auto& n : calls(secondary()))
            if (n->command == "dynamic_log") out.push_back(plain(n->text));
        return out;
    }
    // The arguments of the newest call of the operation in the secondary container.
    template <auto Op> std::optional<halvex::Interface::call_args_t<Op>> last_args()
    {
        const auto calls = halvex::Interface::args_of<Op>(secondary());
        if (calls.empty()) return std::nullopt;
        return calls.back();
    }
    halvex::Interface::lane_t& primary() { return battle->interface->primary_container; }
    halvex::Interface::lane_t& secondary() { return battle->interface->secondary_container; }

    halvex::battle::bt_text_table_t texts;
    std::shared_ptr<units::unit_t> player;
    settable_services_t quiet; // outlives the node
    std::shared_ptr<halvex::battle::main_node_t> node;
    std::shared_ptr<halvex::battle::dungeon_io_t> io;
    std::vector<started_t> started;
    // The node's own commands, but a use started as the player's turn is only noted.
    struct noting_commands_t final : halvex::battle::own_input_commands_t {
        std::vector<started_t>& started;
        explicit noting_commands_t(std::vector<started_t>& started) : started(started) {}
        void start_player_action(halvex::battle::main_node_t&, units::unit_t&, state_t&,
                                 halvex::battle::logic::use_t& use) override
        {
            started.push_back({use.skill ? use.skill->id() : 0, use.override_skill ? use.override_skill->id() : 0,
                               use.bag_index, use.value, use.floor_item, use.value_d, use.value_e,
                               use.owned_blocks.size(), use.on_result});
        }
    } commands{started};
};
