#include "battle/floor/geometry.h"
#include "interface/actor/actor_fixture.h"
#include "interface/facade.h"
#include "interface/fake_effects.h"
#include "interface/heard_sound.h"
#include "interface/hud/cockpit.h"

#include <climits>
#include <utility>

namespace halvex::Interface::testing {
namespace {

constexpr std::int32_t item_kind = 0, plain = 10, other = 20, tall = 30;

class registry : public actor_fixture {
protected:
    void SetUp() override
    {
        actor_fixture::SetUp();
        saved_dimensions = stratum::dimensions;
        stratum::set_dimensions(10, 8);
        auto high = kind(tall);
        high.height_factor = 2.0f;
        high.footprint_factor = 0.5f;
        write_kinds({kind(item_kind, 'S', -1), kind(plain), kind(other), high});
    }
    void TearDown() override
    {
        stratum::dimensions = saved_dimensions;
        actor_fixture::TearDown();
    }

    actor_ptr create(std::int32_t unit_id, std::int32_t kind_id = plain)
    {
        const auto init = init_of(unit_id, kind_id);
        return implement->create_actor(&init);
    }
    std::pair<std::int32_t, std::int32_t> cached() const
    {
        return {implement->recent[0].unit_id, implement->recent[1].unit_id};
    }
    // Runs the command now, as the primary container does when it is pushed.
    void run(const std::shared_ptr<callback_t>& command) { implement->primary_container()->push(command); }

    // A valet panel of the cockpit bound to the unit.
    void bind_panel(std::int32_t unit_id, std::int32_t kind_id)
    {
        implement->cockpit->add_valet_drawer(kind_id, 3, 10, 20, true);
        implement->cockpit->bind_valet_drawer(unit_id, {std::uint32_t(unit_id), false}, kind_id, true);
    }
    bool has_panel(std::int32_t unit_id) const { return implement->cockpit->find_valet_drawer(unit_id) != nullptr; }

    stratum::dimensions_t saved_dimensions;
};

TEST_F(registry, LookupsAreAnsweredFromTheTwoEntryCache)
{
    for (std::int32_t id : {1, 2, 3})
        ASSERT_NE(create(id), nullptr);
    EXPECT_EQ(cached(), std::make_pair(3, 2)) << "creation makes the actor the most recent";

    struct case_t {
        const char* name;
        std::vector<std::int32_t> lookups;
        std::pair<std::int32_t, std::int32_t> cache;
    };
    for (const case_t& c :
         {case_t{"same id twice", {1, 1}, {1, 3}}, case_t{"a second-entry hit swaps", {1, 2, 1}, {1, 2}},
          case_t{"alternating swaps each time", {1, 2, 1, 2}, {2, 1}},
          case_t{"a map hit pushes the first entry down", {1, 2, 3}, {3, 2}},
          case_t{"id 0 touches nothing", {2, 0}, {2, 3}},
          case_t{"an unregistered id touches nothing", {2, 99}, {2, 3}}}) {
        SCOPED_TRACE(c.name);
        implement->recent = {implement_t::recent_t{3, implement->actors[3]}, implement_t::recent_t{}};
        for (std::int32_t id : c.lookups) {
            const actor_ptr found = implement->find_actor(id);
            if (id == 1 || id == 2 || id == 3)
                EXPECT_EQ(found, implement->actors[id]) << "unit " << id;
            else
                EXPECT_EQ(found, nullptr) << "unit " << id;
        }
        EXPECT_EQ(cached(), c.cache);
    }

    // Both entries answer without the map: the map losing them changes nothing.
    implement->find_actor(2);
    implement->find_actor(1);
    const auto one = implement->actors.extract(1).mapped();
    const auto two = implement->actors.extract(2).mapped();
    EXPECT_EQ(implement->find_actor(1), one);
    EXPECT_EQ(implement->find_actor(2), two);
    EXPECT_EQ(cached(), std::make_pair(2, 1));
}

TEST_F(registry, ARemovedActorIsGoneAndHiddenWhileHeldThenLeavesItsResiduumOnce)
{
    auto held = create(5, plain);
    ASSERT_NE(held, nullptr);
    implement->find_actor(5);
    ASSERT_NE(implement->find_informer(5), nullptr);
    const auto kept = held->keep_alive.size();
    bind_panel(5, 70);
    ASSERT_TRUE(has_panel(5));

    implement->remove_actor(5);
    EXPECT_EQ(implement->find_actor(5), nullptr) << "a command still holds it, yet it is not found";
    EXPECT_EQ(implement->find_informer(5), nullptr) << "no residuum until the actor is destroyed";
    EXPECT_EQ(cached().first, 0);
    ASSERT_EQ(held->keep_alive.size(), kept + 1);
    EXPECT_EQ(*std::static_pointer_cast<double>(held->keep_alive.back()), 0.0) << "an opacity factor of 0 hides it";
    EXPECT_FALSE(has_panel(5)) << "the cockpit drops the unit's panel";
    EXPECT_EQ(implement->created_count, 1) << "removal leaves the count";

    held.reset();
    const action_informer_t* left = implement->find_informer(5);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->record(), unit_info(plain));

    // A second actor under the same id leaves the first snapshot.
    ASSERT_NE(create(5, other), nullptr);
    EXPECT_EQ(implement->find_informer(5)->record(), unit_info(other)) << "the live actor answers first";
    implement->remove_actor(5);
    EXPECT_EQ(implement->find_informer(5)->record(), unit_info(plain));

    // An unregistered id only clears the cache and tells the cockpit.
    bind_panel(6, 71);
    implement->remove_actor(6);
    implement->remove_actor(0);
    EXPECT_FALSE(has_panel(6));
}

TEST_F(registry, CreatingTwiceUnderOneIdReplacesTheFirstActor)
{
    std::weak_ptr<actor_t> first = create(7, plain);
    const auto second = create(7, other);
    EXPECT_TRUE(first.expired()) << "the map released the first actor";
    EXPECT_EQ(implement->find_actor(7), second);
    EXPECT_EQ(implement->actors.size(), 1u);
    EXPECT_EQ(implement->created_count, 2);
    EXPECT_EQ(cached(), std::make_pair(7, 7));
}

TEST_F(registry, CreationNeedsAUnitInitWithAnIdAndAKindRecord)
{
    struct other_init_t : actor_init_t {};
    const other_init_t foreign;
    auto no_id = init_of(0, plain);
    auto no_record = init_of(1, 999);
    auto unit_of_kind_0 = init_of(1, item_kind);
    for (const auto& [name, init] : {std::pair<const char*, const actor_init_t*>{"null", nullptr},
                                     {"unit id 0", &no_id},
                                     {"a kind without a record", &no_record},
                                     {"a unit of the items' kind 0", &unit_of_kind_0},
                                     {"another init type", &foreign}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(implement->create_actor(init), nullptr);
        EXPECT_TRUE(implement->actors.empty());
        EXPECT_EQ(implement->created_count, 0);
    }
    auto item = init_of(2, item_kind);
    item.is_unit = false;
    EXPECT_NE(implement->create_actor(&item), nullptr) << "an item shows the items' record";
}

TEST_F(registry, ANewActorStandsOnItsCellFacingItsDirection)
{
    const auto stop = std::make_shared<int>(0); // a world stop lasts while its holder does
    implement->world_stop = stop;
    auto init = init_of(3, plain);
    init.cell[0] = 2;
    init.cell[1] = 5;
    init.direction = 2;
    init.effect_option = true;
    const auto a = implement->create_actor(&init);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->position().x, (2 - 5) * 5.0f);
    EXPECT_FLOAT_EQ(a->position().z, ((8 - 1 - 5) - 4) * 5.0f);
    EXPECT_FLOAT_EQ(a->facing, facing_of_direction(2));
    EXPECT_EQ(a->marker.last_cell[1], 5);

    init.unit_id = 4;
    init.effect_option = false;
    const auto b = implement->create_actor(&init);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->puppet->invert_list().size(), 1u) << "an actor with the effect option meets the world stop";
    EXPECT_TRUE(b->puppet->invert_list().empty()) << "only an actor with the effect option meets the world stop";
}

TEST_F(registry, ShapeQueriesAnswerZeroWithoutAnActor)
{
    create(1, plain);
    create(2, tall);
    EXPECT_EQ(implement->actor_extent(99, 3.0f), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(implement->actor_extent(1, 0.5f), std::make_pair(5.0f, 1.5f)) << "NaN factors: 5 wide, 1 high";
    EXPECT_EQ(implement->actor_extent(2, 0.0f), std::make_pair(2.5f, 2.0f));
    EXPECT_EQ(implement->motion_length(99, "STAND"), 0.0);
    EXPECT_EQ(implement->motion_timing(99, "STAND").end, 0.0);
    EXPECT_EQ(implement->kind_motion_timing(plain, "STAND").end, 0.0) << "the kind's puppet is not preloaded";
}

TEST_F(registry, PopUpsSitOnTheCellRaisedByTheUnitsHeight)
{
    fake_effects_t effects;
    std::vector<std::string> sounds;
    testing::heard_sound_t sound;
    sound.heard = [&sounds](const char* name, float) { sounds.push_back(name); };
    create(2, tall);
    const stratum::grid_point_t cell{1, 2};
    const D3DXVECTOR3 ground = stratum::int_point_world(cell);

    struct case_t {
        double value;
        bool flag;
        std::int32_t effect, number;
    };
    for (const case_t& c : {case_t{12.7, false, 691, 12}, case_t{-3.0, false, 692, 3}, case_t{0.0, false, 691, 0},
                            case_t{0.0, true, 692, 0}, case_t{1e12, false, 691, INT_MAX},
                            case_t{std::numeric_limits<double>::quiet_NaN(), false, 691, 0}}) {
        SCOPED_TRACE(c.value);
        effect_log().dispatched.clear();
        const auto command = implement->pop_number(cell, 2, c.value, c.flag);
        EXPECT_TRUE(effects.dispatched().empty()) << "nothing shows before the command runs";
        run(command);
        ASSERT_EQ(effects.dispatched().size(), 1u);
        const core::EffectRequest& r = effects.dispatched()[0].request;
        EXPECT_EQ(r.id, c.effect);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.scale, 1.0f);
        EXPECT_EQ(r.param, 0.0f);
        EXPECT_EQ(r.param2, 0.0f);
        EXPECT_FLOAT_EQ(r.position[0], ground.x);
        EXPECT_FLOAT_EQ(r.position[1], 2.0f);
        EXPECT_FLOAT_EQ(r.position[2], ground.z);
        EXPECT_EQ(effects.dispatched()[0].creation_switch, 1) << "filed with the actors' effects";
    }
    EXPECT_EQ(EffectCreationGroupFlag, 0) << "the switch is put back";

    effect_log().dispatched.clear();
    run(implement->pop_number_at({1.5f, 2.0f}, 0, 4.0, false));
    run(implement->pop_level_mark(2, cell, true));
    run(implement->pop_level_mark(99, cell, false));
    run(implement->pop_mark(cell, 2, 1.0f));
    const auto& shown = effects.dispatched();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_FLOAT_EQ(shown[0].request.position[0], ground.x + 2.5f);
    EXPECT_FLOAT_EQ(shown[0].request.position[1], 0.0f) << "no unit: no height";
    EXPECT_EQ(shown[1].request.id, 688);
    EXPECT_EQ(shown[1].request.number, 0);
    EXPECT_FLOAT_EQ(shown[1].request.position[1], 2.0f);
    EXPECT_FLOAT_EQ(shown[2].request.position[1], 0.0f);
    EXPECT_EQ(shown[3].request.id, 687);
    EXPECT_FLOAT_EQ(shown[3].request.position[1], 3.0f) << "the mark adds its extra height";
    EXPECT_EQ(sounds, std::vector<std::string>{"se076"});
}

TEST_F(registry, TheFacadesActorCommandsCreateAndRemoveWhenPlayed)
{
    implement_facade_t facade;
    facade.implement = implement.get();
    facade.primary = implement->primary_container().get();
    auto init = std::make_shared<unit_actor_init_t>(init_of(8, plain));
    init->cell[0] = 3;
    init->cell[1] = 4;
    facade.primary_container.push(facade.create_actor(init));
    EXPECT_EQ(implement->find_actor(8), nullptr) << "nothing happens before the facade plays";
    facade.play();
    ASSERT_NE(implement->find_actor(8), nullptr);
    EXPECT_EQ(facade.actor_extent(8, 0.0f), std::make_pair(5.0f, 1.0f));
    EXPECT_EQ(facade.actor_cell(8), (stratum::grid_point_t{init->cell[0], init->cell[1]}));

    facade.primary_container.push(facade.dismiss_actor(8));
    facade.play();
    EXPECT_EQ(implement->find_actor(8), nullptr);
    EXPECT_EQ(facade.actor_cell(8), std::nullopt) << "a unit without an actor stands nowhere";
}

} // namespace
} // namespace halvex::Interface::testing
