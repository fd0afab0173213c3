#pragma once
// A 20 × 20 battle with its main node, the player at (7, 5), trap kinds of each effect and two
// items: the floor-object step and the traps run over objects the test lays cell by cell.
#include "app/settings.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item.h"
#include "battle/data/item_selection.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/floor_step.h"
#include "battle/main/main_node.h"
#include "battle/main/node_orderings.h"
#include "battle/main/objects_fixture.h"
#include "battle/text/bt_text.h"
#include "graphics/input/di_application.h"
#include "settable_services.h"

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace floors {
using namespace units;
// Trap kinds by {object kind, effect}; items of one kind stack up to nine.
constexpr std::int32_t stop_trap = 0x01000041, spike = 0x01000042, sly = 0x01000043, snare = 0x01000044,
                       exit_trap = 0x01000045, pit = 0x01000046, inert = 0x01000047, flash = 0x01000048,
                       glow = 0x01000049, herb = 0x21000041, stone = 0x21000042;
// Party members whose own passives the player carries.
constexpr std::int32_t plain_member = 0x2E000001, absorbing_member = 0x2E000002, lucky_member = 0x2E000003,
                       unlucky_member = 0x2E000004;
} // namespace floors

class floor_step_fixture : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        using namespace floors;
        logic_battle_fixture::SetUp();
        const auto trap = [](std::int32_t id, std::int32_t kind, std::int32_t effect) {
            return kind_row(id, kind, 1).i32(20, effect);
        };
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     trap(stop_trap, 3, 0), trap(spike, 3, 1), trap(sly, 4, 1).i32(24, 5).i32(28, 6), trap(snare, 5, 1),
                     trap(exit_trap, 3, 2), trap(pit, 3, 4), trap(inert, 3, 5), trap(flash, 3, 0).u8(71, 0x03),
                     trap(glow, 3, 0).u8(71, 0x01), kind_row(herb, 6, 0).i32(24, 9), kind_row(stone, 6, 0).i32(24, 9)});
        write_table("btPassive", 48,
                    {passive(absorbing_member, 70, stone), passive(absorbing_member, 70, herb),
                     passive(lucky_member, 13, 0, 0.5f), passive(unlucky_member, 13, 0, -0.5f)});
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, spike), record_builder(88).i32(0, sly), record_builder(88).i32(0, snare),
                     record_builder(88).i32(0, pit)});
        write_config({});
        bt_config_unload();
        make_battle();
        be_member(plain_member);
        halvex::data::bag_items() = {};
        halvex::data::bag_items().limit = -1;

        for (auto [id, name] : {std::pair{herb, "Herb"},
                                {stone, "Stone"},
                                {stop_trap, "Plate"},
                                {spike, "Spike"},
                                {sly, "Sly"},
                                {snare, "Snare"},
                                {exit_trap, "Stairs"},
                                {pit, "Pit"},
                                {flash, "Flash"}})
            texts.set(1, id, {name});
        texts.set(2, 143, {"<item> lies here."});
        texts.set(2, 145, {"A <trap>."});
        texts.set(2, 146, {"<trap> lurks."});
        texts.set(2, 15, {"Got <item>."});
        halvex::battle::set_bt_text_source(&texts);
        halvex::battle::install_main_maker();

        player = hero({7, 5});
        battle->player_cache = player;
        halvex::battle::logic::begin_player_turn(*battle);
        battle->start_main_loop(player);
        node = std::static_pointer_cast<halvex::battle::main_node_t>(battle->main.lock());
        quiet.base = &node->own_services();
        quiet.on_decide = [](halvex::battle::turn_context_t&, units::unit_t&, std::int32_t, std::int32_t, bool, bool,
                             bool) { return 0; };
        node->set_turn_services(&quiet);
        secondary().clear();
        primary().clear();
    }
    void TearDown() override
    {
        release_keys();
        if (node) node->kill();
        node.reset();
        halvex::data::bag_items() = {};
        halvex::battle::set_bt_text_source(nullptr);
        logic_battle_fixture::TearDown();
    }
    // The player carries the member's own passives.
    static void be_member(std::int32_t member)
    {
        halvex::data::set_signed_variable(0, member);
        halvex::data::invalidate_inventory();
    }
    static halvex::data::item_t item(std::int32_t id, std::int32_t count = 1) { return objects::known_item(id, count); }
    std::shared_ptr<units::ltrap_t> lay_trap(std::int32_t kind_id, units::cell_t cell, std::int32_t leave = 0)
    {
        units::ltrap_spawn_args_t args(battle.get(), counter, kind(kind_id), cell);
        args.no = leave;
        auto trap = units::make_ltrap(args);
        battle->lowers.add(trap);
        return trap;
    }
    std::shared_ptr<units::litem_t> drop(std::int32_t id, units::cell_t cell)
    {
        auto object = units::make_litem(units::litem_spawn_args_t(battle.get(), counter, item(id), cell));
        battle->lowers.add(object);
        return object;
    }
    bool on_floor(const std::shared_ptr<units::lower_t>& object)
    {
        return std::any_of(battle->lowers.entries.begin(), battle->lowers.entries.end(),
                           [&](const auto& e) { return e.object == object; });
    }
    // The steps after a command until the sequence rests (or `limit` calls).
    int run_steps(int limit = 20)
    {
        int calls = 0;
        while (node->after_step < 4 && calls < limit) {
            halvex::battle::floor_object_step(*node, state);
            ++calls;
        }
        return calls;
    }
    // A log line without its colour codes: "[40ff40]Sly[]" reads "Sly".
    static std::string plain(const std::string& line)
    {
        static const std::regex codes(R"(\[[0-9a-fA-F]{6}\]|\{[0-9]{2}\}|\[\])");
        return std::regex_replace(line, codes, "");
    }
    // The texts of the log lines the secondary container shows.
    std::vector<std::string> log_lines()
    {
        std::vector<std::string> out;
        for (const auto& n : calls(secondary()))
            if (n->command == "dynamic_log2" || n->command == "dynamic_log") out.push_back(plain(n->text));
        return out;
    }
    static std::vector<std::string> lines_of(const halvex::battle::message_list_t& messages)
    {
        std::vector<std::string> out;
        for (const auto& line : messages.lines)
            out.push_back(plain(line.text.str()));
        return out;
    }
    std::size_t count_of(const std::string& command)
    {
        const auto c = commands(secondary());
        return std::size_t(std::count(c.begin(), c.end(), command));
    }
    void press(int code)
    {
        di_application().keyboard_state[code] = 0x80;
        halvex::core::frame_context_t frame;
        frame.elapsed = halvex::core::core_t::sub_step_seconds;
        battle->update(frame);
        release_keys();
    }
    static void release_keys()
    {
        auto& di = di_application();
        std::fill(std::begin(di.keyboard_state), std::end(di.keyboard_state), BYTE(0));
        std::fill(std::begin(di.keyboard_prev), std::end(di.keyboard_prev), BYTE(0));
    }
    halvex::Interface::lane_t& primary() { return battle->interface->primary_container; }
    halvex::Interface::lane_t& secondary() { return battle->interface->secondary_container; }

    halvex::inputter::state_t state;
    halvex::battle::bt_text_table_t texts;
    std::shared_ptr<units::unit_t> player;
    settable_services_t quiet; // outlives the node
    std::shared_ptr<halvex::battle::main_node_t> node;
};
