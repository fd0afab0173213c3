#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/data/levels.h"
#include "battle/unit/logic.h"
#include "system_fixture.h"
#include "testing/recording_interface.h"

using namespace halvex::battle;
using halvex::info::unitinf_t;

class UnitActorsTest : public system_fixture {
protected:
    void SetUp() override
    {
        system_fixture::SetUp();
        btl_initialize(true, false);
        b = current_battle();
    }
    static unitinf_t race(std::int32_t id, std::int32_t size = 1, std::int32_t puppet = 0, std::int32_t kind = 0)
    {
        unitinf_t r{};
        r.set(0, id);
        r.set(12, kind);
        r.set(8, puppet);
        r.set(44, 30.0f);
        r.set(60, size);
        return r;
    }
    template <class Args> Args args(const unitinf_t* info, std::int32_t flags)
    {
        return Args(b.get(), b->unit_id_counter, info, {3, 4}, 2, flags, b->seed.data());
    }
    std::shared_ptr<system_t> b;
};

TEST_F(UnitActorsTest, LooksScalesAndEffectsOfUnits)
{
    const unitinf_t small = race(101), big = race(150, 2), own = race(102, 1, 0x21FFFFFF), pet = race(30, 1, 777);
    struct {
        const char* name;
        const unitinf_t* info;
        std::int32_t flags;
        std::int32_t look, effect, puppet;
        float scale;
    } const cases[] = {
        {"player", &pet, unit::player_flag, 13, 0, 777, 1.0f},
        {"valet", &pet, unit::valet_flag, 12, 0, 777, 1.0f},
        {"mutant valet", &pet, unit::valet_flag | unit::valet_mutant_flag, 12, 0, 777, 1.0f},
        {"boss of size 2", &big, unit::enemy_flag | unit::boss_flag, 10, 0, 0, 1.0f},
        {"mutant boss", &big, unit::enemy_flag | unit::boss_flag | unit::enemy_mutant_flag, 10, 0, 0, 1.2f},
        {"mutant enemy", &small, unit::enemy_flag | unit::enemy_mutant_flag, 8, 5, 0, 1.2f},
        {"enemy", &small, unit::enemy_flag, 7, 0, 0, 1.0f},
        {"own puppet", &own, unit::enemy_flag, 7, 0, 102, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto u = unit::make_enemy(args<unit::enemy_spawn_args_t>(c.info, c.flags));
        u->set_area({3, 4, 4, 5});
        const auto init = b->actors().unit_actor_init(*u);
        EXPECT_EQ(init->display_class, c.look);
        EXPECT_EQ(init->aura.kind, c.effect);
        EXPECT_EQ(init->kind_id, c.puppet);
        EXPECT_FLOAT_EQ(init->scale, c.scale);
        EXPECT_EQ(init->aura.factor, 1.0f);
        EXPECT_EQ(init->cell[0], 3);
        EXPECT_EQ(init->cell[1], 4);
        EXPECT_EQ(init->direction, 2u);
        EXPECT_EQ(init->effect_option, (c.flags >> 8) != 0);
    }
}

TEST_F(UnitActorsTest, AValetGetsItsHudEntryOutsidePlayback)
{
    const unitinf_t pet = race(30);
    // Without a stored HP a valet reads as full (the largest double) until its first store.
    halvex::data::set_unit_stored_hp(30, 30.0);
    const auto v = unit::make_valet(args<unit::valet_spawn_args_t>(&pet, unit::valet_flag));
    b->actors().make_party_actor(v);
    EXPECT_EQ(commands(b->interface->primary_container), (std::vector<std::string>{"create_actor"}))
        << "pushed into the primary container while the battle is set up";
    EXPECT_EQ(commands(b->interface->current_container), (std::vector<std::string>{"add_valet", "hp_gauge"}));
    b->interface->current_container.clear();
    b->actors().make_unit_actor(v, 2);
    EXPECT_EQ(commands(b->interface->current_container), (std::vector<std::string>{"hp_gauge"}))
        << "no HUD entry during playback";
    const auto& [unit_id, pinch, hp, max_hp] =
        calls(b->interface->current_container)[0]->args<&halvex::Interface::interface_t::hp_gauge>();
    EXPECT_EQ(unit_id, v->id);
    EXPECT_FALSE(pinch);
    EXPECT_EQ(hp, 30.0);
    EXPECT_EQ(max_hp, 30.0);
}

TEST_F(UnitActorsTest, FloorObjectsAndTrapFades)
{
    unitinf_t trap = race(0x01000001, 1, 0, 3), item = race(0x21000001, 1, 0, 6);
    trap.set<std::uint8_t>(0x47, 1);
    std::int32_t counter = b->unit_id_counter;
    const auto t = unit::add_floor_object_spawn(b.get(), counter, &trap, {5, 6}, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(b->actors().lower_actor_init(*t)->display_class, 1);
    EXPECT_EQ(b->actors().lower_actor_init(*t)->hideable, true);
    EXPECT_EQ(b->actors().lower_actor_init(*t)->cell[0], 5);
    b->actors().make_lower_actor(t, 0);
    EXPECT_EQ(commands(b->interface->current_container), (std::vector<std::string>{"fade_in", "set_footer_text"}));

    halvex::data::item_t thing;
    thing.id = 7;
    thing.info = &item;
    thing.count = 3;
    const auto i = unit::make_litem(unit::litem_spawn_args_t(b.get(), counter, thing, {1, 2}));
    EXPECT_EQ(b->actors().lower_actor_init(*i)->display_class, 2);
    EXPECT_EQ(i->item.count, 3);
    EXPECT_EQ(i->id, 0x20000002) << "ids run on over floor objects";

    halvex::info::difficultyinf_t hard{};
    hard.set<std::uint8_t>(0xD0, 1);
    b->difficulty = &hard;
    b->interface->current_container.clear();
    b->actors().make_lower_actor(t, 0);
    EXPECT_EQ(commands(b->interface->current_container), (std::vector<std::string>{"set_footer_text"}))
        << "no fade-in when the difficulty shows everything";
}

TEST_F(UnitActorsTest, ThePlayerHasItsControllerAtOnce)
{
    const unitinf_t me = race(10);
    const auto p = unit::make_player(args<unit::spawn_args_t>(&me, unit::player_flag));
    ASSERT_NE(p->pc, nullptr);
    EXPECT_EQ(p->self(), p);
    const auto next = unit::make_player(
        unit::spawn_args_t(b.get(), b->unit_id_counter, &me, {0, 0}, 0, unit::player_flag, b->seed.data(), p.get()));
    EXPECT_EQ(next->pc, p->pc) << "a replacement keeps the controller";
}

TEST_F(UnitActorsTest, ThePlaybackMakesActorsWhereTheUnitsStoodWhenRecorded)
{
    const unitinf_t pet = race(30);
    const auto v = unit::make_valet(args<unit::valet_spawn_args_t>(&pet, unit::valet_flag));
    v->set_area({3, 4, 4, 5});
    auto order = std::make_shared<act::add_unit_actor_t>(v);
    order->word = 0;
    v->set_area({7, 7, 8, 8});
    v->dir = 2;
    act::playback_state_t state;
    b->interface->current_container.clear();
    act::play_orders({order}, *b->interface, state);
    EXPECT_EQ(v->area_, (unit::rect_t{7, 7, 8, 8})) << "the unit is put back";
    EXPECT_EQ(v->dir, 2);
    b->interface->play();
    auto& made = static_cast<halvex::Interface::recording_interface_t&>(*b->interface).made_actors;
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.back()->unit_id, v->id);
    EXPECT_EQ(made.back()->cell[0], 3);
    EXPECT_EQ(made.back()->cell[1], 4);
    EXPECT_EQ(commands(b->interface->current_container), std::vector<std::string>{"hp_gauge"})
        << "made as during playback: no HUD entry";
}

TEST_F(UnitActorsTest, AnEnemysHpGaugeShowsItsPinch)
{
    const unitinf_t foe = race(101);
    const auto e = unit::make_enemy(args<unit::enemy_spawn_args_t>(&foe, unit::enemy_flag));
    halvex::Interface::lane_t context;
    context.keeps_history = true;
    struct {
        double hp;
        bool pinch;
    } const cases[] = {{e->max_hp(), false}, {0.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        e->set_hp(c.hp, false, e->max_hp());
        context.clear();
        b->show_enemy_hp(*e, context);
        ASSERT_EQ(commands(context), (std::vector<std::string>{"hp_gauge"}));
        const auto& [unit_id, pinch, hp, max_hp] = calls(context)[0]->args<&halvex::Interface::interface_t::hp_gauge>();
        EXPECT_EQ(unit_id, e->id);
        EXPECT_EQ(pinch, c.pinch);
        EXPECT_EQ(hp, c.hp);
        EXPECT_EQ(max_hp, e->max_hp());
    }
}
