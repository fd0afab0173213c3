#include "battle/act/aura_orders.h"
#include "battle/act/markers.h"
#include "battle/act/recording_trace.h"
#include "battle/unit/neighbours.h"
#include "presentation_fixture.h"

#include <algorithm>
#include <string>

using namespace halvex::battle;
using namespace halvex::battle::act;
using namespace presentation;

class MarkersTest : public presentation_fixture {
protected:
    void TearDown() override
    {
        logic::set_player_move_presenter(nullptr);
        unit::set_marker_refresh(nullptr);
        presentation_fixture::TearDown();
    }
    static bool has_line(const std::vector<std::string>& transcript, const std::string& start)
    {
        return std::any_of(transcript.begin(), transcript.end(),
                           [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }
    // The refresh of the player, with what its playback showed.
    std::vector<std::string> refresh()
    {
        recording_trace_t trace;
        logic::emit_upd_marker(*b, *player, &trace);
        return std::move(trace.lines);
    }
    std::shared_ptr<unit::litem_t> floor_item(std::int32_t id, unit::cell_t at)
    {
        halvex::data::item_t i;
        i.id = id;
        i.info = info_table_find(id);
        i.count = 1;
        return unit::make_litem(unit::litem_spawn_args_t(b.get(), b->unit_id_counter, i, at));
    }
};

TEST_F(MarkersTest, TheRefreshPlaysItsStepsAtOnceAndTellsTheMarkersOnlyWhenTheCombinedMaskChanges)
{
    enter_with({passive(10, 16, 0x30)});
    field_effects_t& fx = b->field_effects;
    // The player's detection bits were already held by another source: no marker order.
    fx.bits[logic::player_detect_word] = 0;
    fx.bits[2] = 0x30;
    fx.refresh();
    EXPECT_FALSE(has_line(refresh(), "upd_marker"));
    EXPECT_EQ(fx.bits[logic::player_detect_word], 0x30);
    // The bits unchanged and no steps installed: the player's own aura refresh still plays.
    const auto own_refresh = refresh();
    EXPECT_TRUE(has_line(own_refresh, "actor_condition"));
    EXPECT_FALSE(has_line(own_refresh, "upd_marker"));

    // The bits unchanged: the steps still play.
    struct recording_presenter_t final : logic::player_move_presenter_t {
        std::vector<std::int32_t> cells;
        void present(order_list_t&, unit::unit_t&, std::int32_t now, std::int32_t before, bool a, bool b) override
        {
            cells = {now, before, a, b};
        }
    } presenter;
    logic::set_player_move_presenter(&presenter);
    const auto steps_only = refresh();
    EXPECT_TRUE(has_line(steps_only, "actor_condition")) << "the aura order played";
    const std::vector<std::int32_t>& cells = presenter.cells;
    EXPECT_FALSE(has_line(steps_only, "upd_marker"));
    const std::int32_t cell = std::int32_t(lower_index_t::cell_number(5, 5));
    EXPECT_EQ(cells, (std::vector<std::int32_t>{cell, cell, 0, 1}));

    // Bits that change the combined mask.
    fx.bits[2] = 0;
    fx.bits[logic::player_detect_word] = 0;
    fx.refresh();
    EXPECT_TRUE(has_line(refresh(), "upd_marker"));
    EXPECT_EQ(fx.bits[0] & 0x30, 0x30);

    // The units' hook runs it on the current battle.
    fx.bits[logic::player_detect_word] = 0;
    logic::install_marker_refresh();
    unit::marker_refresh().refresh(*player);
    EXPECT_EQ(fx.bits[logic::player_detect_word], 0x30);
}

TEST_F(MarkersTest, PickingUpRecordsFourOrdersPerItemTakenThenALinePerItemLeft)
{
    enter_with();
    const auto first = floor_item(0x21000001, {5, 5}), second = floor_item(0x21000002, {5, 5}),
               stays = floor_item(0x21000001, {5, 5});
    order_list_t list;
    const bool flag = logic::emit_pop_item(list, *player, [&](unit::unit_t& u) {
        EXPECT_EQ(&u, player.get());
        return logic::pick_up_result_t{{stays}, {first, second}, true};
    });
    EXPECT_TRUE(flag);
    ASSERT_EQ(list.size(), 9u);
    const auto pid = unit_id_t(player->id);
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const auto& taken = k == 0 ? first : second;
        const auto& pop = dynamic_cast<const pop_item_t&>(*list[4 * k]);
        EXPECT_EQ(pop.item, taken->item.id);
        EXPECT_EQ(pop.x, 5);
        EXPECT_EQ(pop.y, 5);
        EXPECT_EQ(pop.unit, 0u);
        EXPECT_FALSE(pop.parallel);
        const auto& removal = dynamic_cast<const del_unit_actor_t&>(*list[4 * k + 1]);
        EXPECT_EQ(removal.unit, pid);
        EXPECT_EQ(removal.target, unit_id_t(taken->id));
        EXPECT_FALSE(removal.parallel);
        const auto& sound = dynamic_cast<const se_speak_t&>(*list[4 * k + 2]);
        EXPECT_EQ(sound.se, text_t(std::string("sb050")));
        EXPECT_EQ(sound.target, 0u);
        EXPECT_FALSE(sound.parallel);
        const auto& line = dynamic_cast<const act::log_t&>(*list[4 * k + 3]);
        EXPECT_EQ(line.unit, pid);
        EXPECT_FALSE(line.parallel);
    }
    EXPECT_EQ(dynamic_cast<const act::log_t&>(*list[8]).unit, pid) << "the line of the item left behind";

    order_list_t none;
    for (const bool given : {false, true}) {
        EXPECT_EQ(logic::emit_pop_item(none, *player,
                                       [&](unit::unit_t&) {
                                           return logic::pick_up_result_t{{}, {}, given};
                                       }),
                  given);
        EXPECT_TRUE(none.empty());
    }
}
