#include "battle/act/makers.h"
#include "presentation_fixture.h"

#include <cmath>
#include <functional>
#include <string>

using namespace halvex::battle;
using namespace halvex::battle::act;
using namespace presentation;

class MakersTest : public presentation_fixture {
protected:
    void SetUp() override
    {
        presentation_fixture::SetUp();
        enter_with();
        foe = enemy({7, 5});
    }
    std::shared_ptr<unit::enemy_unit_t> foe;
};

TEST_F(MakersTest, TheTwoUnitMakersBindToTheUnitAloneOrToBothInSequence)
{
    const hp_ex_t hp{};
    struct {
        const char* name;
        std::function<std::shared_ptr<toppable_t>(const logic_unit_t*, const logic_unit_t&)> make;
    } const cases[] = {
        {"emit_change_valet_turn", [](auto* o, auto& u) { return emit_change_valet_turn(o, u, 5, 1, 2); }},
        {"make_change_lv_for",
         [](auto* o, auto& u) {
             return make_change_lv_for(o, u, {3, 10, 20, 1, 0, true});
         }},
        {"make_singly_od_for",
         [](auto* o, auto& u) {
             return make_singly_od_for(o, u, 25, 9, {1, 1, 2, 2});
         }},
        {"make_footer_for", [](auto* o, auto& u) { return make_footer_for(o, u, text_t(std::string("x"))); }},
        {"make_se_speak_for", [](auto* o, auto& u) { return make_se_speak_for(o, u, "se001", {}); }},
        {"make_change_hp_for", [&](auto* o, auto& u) { return make_change_hp_for(o, u, hp, true, 0.5); }},
        {"make_pop_hp_for", [&](auto* o, auto& u) { return make_pop_hp_for(o, u, hp, true, 0.5); }},
    };
    const auto id = unit_id_t(foe->id), pid = unit_id_t(player->id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto alone = c.make(nullptr, *foe);
        EXPECT_EQ(alone->unit, id);
        EXPECT_TRUE(alone->units.empty());
        EXPECT_TRUE(alone->parallel);
        const auto both = c.make(player.get(), *foe);
        EXPECT_EQ(both->unit, 0u);
        EXPECT_EQ(both->units, (std::vector<unit_id_t>{id, pid}));
        EXPECT_FALSE(both->parallel);
        EXPECT_FALSE(both->chain);
        if (const auto* t = dynamic_cast<const has_target_t*>(alone.get())) EXPECT_EQ(t->target, id);
    }
    EXPECT_EQ(make_singly_od_for(nullptr, *foe, 25, 9, {})->delay, 1.0);
    EXPECT_EQ(make_singly_od_for(player.get(), *foe, 25, 9, {})->delay, 0.0);
    const auto lv = make_change_lv_for(nullptr, *player, {3, 10, 20, 1, 0, true});
    EXPECT_TRUE(lv->player) << "the side bits of the target";
    EXPECT_FALSE(lv->valet);
    EXPECT_EQ(lv->area, player->area());
    EXPECT_EQ(lv->camera_unit, 0u);
}

TEST_F(MakersTest, TheConsumedRecordStartsUnsetAndTheScopeFollowsItsFlag)
{
    const auto consumed = make_show_consumed(7);
    EXPECT_EQ(consumed->unit_id, 7u);
    EXPECT_TRUE(std::isnan(consumed->hp) && std::isnan(consumed->hp_max));
    EXPECT_TRUE(std::isnan(consumed->dp) && std::isnan(consumed->dp_max));
    for (const std::int32_t v : {consumed->mp, consumed->tp, consumed->mp_max, consumed->tp_max})
        EXPECT_EQ(v, INT_MIN);
    EXPECT_FALSE(consumed->reactions);

    const auto source = std::make_shared<std::int32_t>(0);
    order_list_t list;
    emit_scope_b(list, *player, 3, source, 0);
    emit_scope_b(list, *player, 3, source, 1);
    const auto& beside = dynamic_cast<const scope_t&>(*list[0]);
    EXPECT_TRUE(beside.parallel);
    EXPECT_FALSE(beside.flag);
    EXPECT_EQ(beside.unit, unit_id_t(player->id));
    const auto& held = dynamic_cast<const scope_t&>(*list[1]);
    EXPECT_FALSE(held.parallel);
    EXPECT_FALSE(held.chain);
    EXPECT_TRUE(held.flag);
    EXPECT_EQ(held.source.lock(), source);

    const auto action = make(user_of(player), act_rows::row(0x22000010));
    EXPECT_TRUE(add_update_marker_so(*action, 0x41, 0x0100)->show_flag) << "bit 0 of the second byte";
    EXPECT_FALSE(add_update_marker_so(*action, 0x41, 0x0001)->show_flag);
    EXPECT_TRUE(std::isnan(add_update_marker_so(*action, 0, 0)->delay));
}

TEST_F(MakersTest, EveryValetStillOnTheFloorFlashes)
{
    const auto party = valets(2);
    order_list_t list;
    logic::emit_flash_units(*b, list);
    ASSERT_EQ(list.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& f = dynamic_cast<const flash_unit_t&>(*list[i]);
        EXPECT_EQ(f.target, unit_id_t(party[i]->id));
        EXPECT_EQ(f.unit, 0u);
        EXPECT_FALSE(f.parallel);
    }
    const auto action = make(user_of(player), act_rows::row(0x22000010));
    logic::emit_flash_unit_sos(*b, *action);
    ASSERT_EQ(action->suborders.size(), 2u);
    const auto* so = dynamic_cast<const flash_unit_so*>(action->suborders[1].get());
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->singly_id, 25);
    EXPECT_EQ(so->from_unit, unit_id_t(party[1]->id));
    EXPECT_EQ(so->to_area, party[1]->area());
}

TEST_F(MakersTest, ANewUnitsActorCarriesWhatThePresentingActionHandsOver)
{
    const auto action = make(user_of(player), act_rows::row(0x22000010));
    foe->dir = 3;
    const auto handle = std::make_shared<int>(7);
    auto* held = emit_add_actor(*action, foe,
                                {.unit_id = std::int32_t(foe->id),
                                 .hp = 12.0,
                                 .hp_max = 40.0,
                                 .ids = {5, 6},
                                 .marks = {{9, 0.5f}},
                                 .style = 4,
                                 .flag = true,
                                 .handle = handle,
                                 .partner = unit_id_t(player->id)});
    ASSERT_EQ(action->suborders.size(), 1u);
    EXPECT_EQ(action->suborders[0].get(), held);
    EXPECT_EQ(held->unit_ref.lock(), foe);
    EXPECT_EQ(held->x, 7);
    EXPECT_EQ(held->y, 5);
    EXPECT_EQ(held->dir, 3);
    EXPECT_EQ(held->unit_id, std::int32_t(foe->id));
    EXPECT_EQ(held->hp, 12.0);
    EXPECT_EQ(held->hp_max, 40.0);
    EXPECT_EQ(held->ids, (std::vector<std::int32_t>{5, 6}));
    ASSERT_EQ(held->marks.size(), 1u);
    EXPECT_EQ(held->style, 4);
    EXPECT_TRUE(held->flag);
    EXPECT_EQ(held->handle, handle);
    EXPECT_EQ(held->partners, (std::vector<unit_id_t>{unit_id_t(player->id)}));

    // Without a unit the place is zero, and without a partner the list stays empty.
    auto* bare = emit_add_actor(*action, nullptr, {});
    EXPECT_EQ(bare->x, 0);
    EXPECT_EQ(bare->dir, 0);
    EXPECT_TRUE(bare->partners.empty());
}
