// Defeats, capture and the turn's upkeep on the sample floors, through the executor and the
// turn driver. On the first sample floor the player strikes down the spiny rat 160, which
// carried a purse and a potion: its experience lifts the player a level, its money joins the
// party's and the potion falls beside it (the battle_defeat_lines picture holds the lines); then the
// capture charm wins the nue 130 over as the valet 131. On the hungry floor 31 ten turns
// follow in which the poisoned player grows hungry and loses TP, the trap seed it carries
// lays traps, the player sacrifices the mistletoe 140 ahead, which then drinks its poison and
// regenerates, and the bat 102 takes another look while nobody sees it and drops it beside
// the player. The log lines and the digest of each step are pinned by the transcripts
// tests/fixtures/battle/turns/defeat_stretch.txt and upkeep_stretch.txt.
#include "base/string.h"
#include "battle/act/act_fixture.h"
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/levels.h"
#include "battle/golden_text.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/turn_digest.h"
#include "battle/main/turn_driver.h"
#include "battle/system/field_picture.h"
#include "battle/system/floor_load.h"
#include "battle/system/interface.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "battle/unit/player.h"
#include "settable_services.h"
#include "stretch_steps.h"
#include "testing/scripted_decisions.h"
#include "testing/unit_script_table.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace halvex::battle;
namespace stratum = halvex::stratum;
using stretch::digest_line;
using stretch::engine_text;

constexpr std::int32_t plain_attack = 0x22000010, capture_charm = 0x22000048, sacrifice = 0x22000040;
constexpr std::int32_t spiny_rat = 160, nue = 130, nue_valet = 131, mistletoe = 140, bat = 102;
constexpr std::int32_t potion = 0x21000001, trap_seed = 0x21000040;
constexpr std::int32_t poison_condition = 0x24000001, disguise = 0x24000019;
constexpr std::int32_t hungry_dungeon = 0x25000008, hungry_floor = 31;
constexpr std::int32_t purse = 120;
constexpr int stretch_turns = 10;

class defeat_stretch_test : public field_picture_t<act_fixture> {
protected:
    void SetUp() override
    {
        field_picture_t<act_fixture>::SetUp();
        // The configuration may have been read before the fixture copied the sample's in.
        bt_config_unload();
    }
    void TearDown() override
    {
        unit_scripts().clear();
        field_picture_t<act_fixture>::TearDown();
    }
    std::shared_ptr<unit::enemy_unit_t> enemy(std::int32_t kind, stratum::grid_point_t at, std::int32_t dir)
    {
        const auto e = place_enemy(kind, at, dir);
        orders.push_back(std::make_shared<act::add_unit_actor_t>(e));
        return e;
    }
    // The player's use of a skill on the cell ahead, through the executor; its log lines.
    std::string use(std::int32_t skill)
    {
        logic::reset_action_record(player.get());
        logic::run_skill_use(orders, *player, 0, nullptr, *find_skillinf_by_key(skill), false);
        return new_lines();
    }
    // The log lines the latest orders add to the view.
    std::string new_lines() { return stretch::new_log_lines(orders, lines_seen); }
    // The cells of the floor objects that `keep` picks, in the index's order.
    std::vector<std::uint32_t> lying(const std::function<bool(const unit::lower_t&)>& keep) const
    {
        std::vector<std::uint32_t> cells;
        for (const lower_entry_t& e : b->lowers.entries)
            if (e.object && keep(*e.object)) cells.push_back(e.cell);
        return cells;
    }
    std::vector<std::uint32_t> potions() const
    {
        return lying([](const unit::lower_t& o) { return o.race && o.race->key() == potion; });
    }
    std::size_t traps() const
    {
        return lying([](const unit::lower_t& o) { return dynamic_cast<const unit::ltrap_t*>(&o) != nullptr; }).size();
    }
    // The spiny rat south of the player, with a purse and a potion; the player strikes it
    // until it falls. The transcript gets each strike's lines.
    void defeat_the_rat(std::string& transcript)
    {
        enter(true);
        orders.push_back(std::make_shared<act::add_unit_actor_t>(player));
        const auto rat = enemy(spiny_rat, {5, 6}, 0);
        fallen = rat->id;
        rat->add_money(purse);
        rat->carry_item(halvex::data::item_t::make(info_table_find(potion), 0));
        for (int strike = 1; strike <= 8 && rat->has_hp(); ++strike) {
            // The use first, then the digest of the state it left (apart: the operands of one
            // expression may run in either order).
            const std::string lines = use(plain_attack);
            transcript += "strike " + std::to_string(strike) + ":\n" + lines + digest_line(turn_digest(*b));
        }
        ASSERT_FALSE(rat->has_hp()) << "the spiny rat fell within eight strikes";
        for (const std::uint32_t cell : potions())
            transcript += "  a potion lies on cell " + std::to_string(cell) + "\n";
    }

    act::order_list_t orders;
    std::vector<std::string> lines_seen;
    std::int32_t fallen = 0;
};

TEST_F(defeat_stretch_test, TheRatFallsWithItsPurseAndPotionThenTheNueJoins)
{
    const std::int32_t money_before = halvex::data::party_money();
    std::string transcript;
    defeat_the_rat(transcript);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(halvex::data::party_money(), money_before + purse) << "the purse joined the party's money";
    EXPECT_EQ(player->level(), 2) << "the rat's experience lifted the player a level";
    ASSERT_EQ(potions().size(), 1u) << "the carried potion fell";
    bool beside = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
            beside = beside || potions()[0] == lower_index_t::cell_number(5 + dx, 6 + dz);
    EXPECT_TRUE(beside) << "the potion fell on or next to the rat's cell";
    EXPECT_NE(transcript.find(engine_text(L"お金を120円持っていた。")), std::string::npos) << "the purse's line";
    EXPECT_NE(transcript.find(engine_text(L"のレベルが上がった！")), std::string::npos) << "the level line";
    // The experience comes before the level it brings, the money after both.
    EXPECT_LT(transcript.find(engine_text(L"の経験値を得た。")), transcript.find(engine_text(L"のレベルが上がった！")));
    EXPECT_LT(transcript.find(engine_text(L"のレベルが上がった！")), transcript.find(engine_text(L"円持っていた。")));

    enemy(nue, {5, 6}, 0);
    for (int attempt = 1; attempt <= 3 && !halvex::data::is_valet_registered(nue_valet); ++attempt) {
        const std::string lines = use(capture_charm);
        transcript += "capture " + std::to_string(attempt) + ":\n" + lines + digest_line(turn_digest(*b));
    }
    ASSERT_TRUE(halvex::data::is_valet_registered(nue_valet)) << "the nue joined by the third attempt";
    const halvex::data::valet_record_t* joined = halvex::data::valet_level_record_of(nue_valet);
    ASSERT_NE(joined, nullptr);
    EXPECT_GE(joined->level.level, 1);
    EXPECT_NE(transcript.find(engine_text(L"が仲間になった！")), std::string::npos) << "the joining line";
    expect_golden_text("turns/defeat_stretch.txt", transcript, "the defeat stretch");
}

// The stand-in view draws units and log lines but no floor objects: the potion is checked on
// the floor, the picture holds the defeat's lines over the field.
class defeat_lines_picture : public defeat_stretch_test {};

TEST_F(defeat_lines_picture, TheDefeatLinesShowAndTheRatIsGone)
{
    std::string transcript;
    defeat_the_rat(transcript);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(potions().size(), 1u);
    auto& facade = *b->interface;
    auto& shown_units = halvex::Interface::shown_view(facade);
    shown_units.clear();
    act::playback_state_t state;
    act::play_orders(orders, facade, state);
    facade.play();
    EXPECT_EQ(shown_units.find(fallen), nullptr) << "the fallen rat left the view";
    ASSERT_NE(shown_units.find(player->id), nullptr);
    ASSERT_GE(shown_units.log_lines().size(), 3u);
    EXPECT_EQ(shown_units.log_lines().back(), engine_text(L"[ff8000]トゲネズミ[]はお金を120円持っていた。"))
        << "the last line the view shows";
}

class upkeep_stretch_test : public defeat_stretch_test {
protected:
    // The hungry floor: the player in the first room's corner, the mistletoe south of it,
    // the bat in the last room, out of sight.
    void enter_hungry_floor()
    {
        // The sample caps TP at 0 (id 4); the stretch's player holds up to 3.
        set_config({{3, 3}, {4, 3}});
        ASSERT_EQ(btl_init_floor(hungry_dungeon, 0, 0, false), hungry_dungeon);
        btl_initialize(true, false);
        b = current_battle();
        ASSERT_TRUE(b->load_stratum(false));
        ASSERT_EQ(b->floor_state.serial, hungry_floor);
        const stratum::floor_t& floor = *b->floor_holder.floor;
        ASSERT_GE(floor.rooms.size(), 2u);
        home = floor.rooms.front();
        ASSERT_TRUE(b->set_player(10, {home.x0, home.z0}, 4).ok);
        player = b->get_player_unit();
        orders.push_back(std::make_shared<act::add_unit_actor_t>(player));
        drinker = enemy(mistletoe, {home.x0, home.z0 + 1}, 0);
        const stratum::grid_rect_t far = floor.rooms.back();
        hider = enemy(bat, {far.x0, far.z0}, 0);
        const unit_script_table_t table =
            parse_unit_script_table("140 stay stay stay stay stay stay stay stay stay stay stay stay\n"
                                    "102 stay stay stay stay stay stay stay stay stay stay stay stay\n");
        ASSERT_TRUE(table.ok()) << table.error;
        install_unit_scripts(*b, table.scripts);
        services.on_decide = decide_by_script;
    }
    void turn()
    {
        const act::order_list_t list = stretch::waiting_turn(*b, *player, services);
        orders.insert(orders.end(), list.begin(), list.end());
    }
    std::int32_t tp() const { return dynamic_cast<const unit::player_unit_t&>(*player).get_tp(); }

    stratum::grid_rect_t home;
    std::shared_ptr<unit::enemy_unit_t> drinker, hider;
    settable_services_t services;
};

TEST_F(upkeep_stretch_test, TenTurnsOfPoisonHungerTrapsASacrificeAndADisguise)
{
    enter_hungry_floor();
    ASSERT_FALSE(HasFatalFailure());
    // The player comes in wounded, poisoned, with full TP and the trap seed in its bag; the
    // mistletoe holds a long poison.
    halvex::data::game_records().items.edit().items.push_back(
        halvex::data::item_t::make(info_table_find(trap_seed), 0));
    halvex::data::invalidate_inventory();
    player->set_hp(20.0, false, player->max_hp());
    ASSERT_TRUE(player->add_condition(*halvex::info::find_conditioninf(poison_condition), 5).changed);
    ASSERT_TRUE(drinker->add_condition(*halvex::info::find_conditioninf(poison_condition), 100).changed);
    auto& hungry = dynamic_cast<unit::player_unit_t&>(*player);
    hungry.set_tp(hungry.tp_cap());
    ASSERT_EQ(hungry.get_tp(), 3);

    std::vector<std::uint64_t> digests;
    const turn_digest_recorder_t recorder(digests);
    std::string transcript;
    const double hp_at_start = player->hp();
    int disguised = 0, revealed = 0, tp_fell = 0, drinker_healed = 0;
    std::size_t most_traps = 0;
    for (int n = 1; n <= stretch_turns; ++n) {
        if (n == 3) {
            transcript += "the sacrifice:\n" + use(sacrifice);
            EXPECT_LE(drinker->hp(), 2.0) << "the sacrifice left the mistletoe just over 1 HP";
        }
        // Once the bat wears another look, it comes out beside the player.
        if (disguised && !revealed && hider->area()[0] != home.x0 + 1) {
            hider->set_area({home.x0 + 1, home.z0, home.x0 + 2, home.z0 + 1});
            transcript += "the bat comes out beside the player\n";
        }
        const std::int32_t tp_before = tp();
        const double drinker_hp = drinker->hp();
        const bool was_disguised = hider->holds_condition(disguise);
        turn();
        const std::size_t laid = traps();
        transcript += "turn " + std::to_string(n) + ": hp " + std::to_string(int(player->hp())) + " of " +
                      std::to_string(int(player->max_hp())) + ", tp " + std::to_string(tp()) + ", traps " +
                      std::to_string(laid) + ", mistletoe hp " + std::to_string(int(drinker->hp())) +
                      (hider->holds_condition(disguise) ? ", the bat disguised" : "") + "\n" + new_lines() +
                      digest_line(digests.empty() ? 0 : digests.back());
        if (!was_disguised && hider->holds_condition(disguise) && !disguised) disguised = n;
        if (was_disguised && !hider->holds_condition(disguise) && !revealed) revealed = n;
        if (tp() < tp_before && !tp_fell) tp_fell = n;
        if (n > 3 && drinker->hp() > drinker_hp && !drinker_healed) drinker_healed = n;
        most_traps = std::max(most_traps, laid);
        ASSERT_TRUE(player->has_hp()) << "the player lives through turn " << n;
    }
    EXPECT_NE(transcript.find(engine_text(L"は毒で1回復した！")), std::string::npos) << "the mistletoe drinks poison";
    EXPECT_NE(transcript.find(engine_text(L"の毒が消えた。")), std::string::npos) << "the player's poison ran out";
    EXPECT_NE(tp_fell, 0) << "hunger took a TP";
    EXPECT_EQ(tp(), 0) << "three TP gone in ten turns of fivefold hunger";
    EXPECT_GT(player->hp(), hp_at_start) << "the player regenerated";
    EXPECT_GT(most_traps, 0u) << "the trap seed laid traps";
    EXPECT_LE(most_traps, 6u) << "never more than the seed's maximum";
    EXPECT_NE(transcript.find(engine_text(L"は身代わりになり、HPが1になった。")), std::string::npos)
        << "the sacrifice's line";
    EXPECT_NE(drinker_healed, 0) << "the mistletoe regained HP after the sacrifice";
    ASSERT_NE(disguised, 0) << "the bat put on another look while nobody saw it";
    EXPECT_GT(revealed, disguised) << "and dropped it beside the player";
    expect_golden_text("turns/upkeep_stretch.txt", transcript, "the upkeep stretch");
}

} // namespace
