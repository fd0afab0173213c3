#include "interface/actor/actor_fixture.h"
#include "interface/actor/hug.h"

#include <numbers>
#include <set>

namespace halvex::Interface::testing {
namespace {

using actors = actor_fixture;

constexpr std::int32_t plain = 10, smoky = 20, random_facing = 30, text_footer = 40;

core::vec3_t puppet_position(const actor_t& a)
{
    const auto& p = a.puppet->impl().position;
    return {p.x, p.y, p.z};
}

void expect_vec(const core::vec3_t& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

class actors_with_kinds : public actors {
protected:
    void SetUp() override
    {
        actors::SetUp();
        auto smoke = kind(smoky);
        smoke.flags = 1 << 0 | 1 << 5 | 1 << 6;
        auto turning = kind(random_facing);
        turning.flags = 1 << 3;
        auto text = kind(text_footer);
        text.flags = 1 << 4;
        write_kinds({smoke, kind(plain), turning, text});
    }
};

TEST_F(actors_with_kinds, APositionSetsTheDrawnPositionAndThePuppetAndALargeFootprintIsCentred)
{
    auto init = init_of(1, plain);
    init.cell_size = 2;
    const auto a = make_actor(init, {10, 0, -20});
    ASSERT_NE(a, nullptr);
    expect_vec(a->offset, 2.5f, 0, -2.5f);
    expect_vec(a->position(), 10, 0, -20);
    expect_vec(a->drawn_position(), 12.5f, 0, -22.5f);
    expect_vec(puppet_position(*a), 12.5f, 0, -22.5f);

    // A NaN component leaves the actor at the origin, drawn at its offset.
    const auto b = make_actor(init, {1, nan_f, 1});
    expect_vec(b->position(), 0, 0, 0);
    expect_vec(b->drawn_position(), 2.5f, 0, -2.5f);
}

TEST_F(actors_with_kinds, TheFacingComesFromTheDirectionOrTheKindsRandomTurn)
{
    auto init = init_of(1, plain);
    init.direction = 2;
    EXPECT_FLOAT_EQ(make_actor(init)->facing, std::numbers::pi_v<float> / 2);

    init.direction = 8;
    const auto still = make_actor(init);
    const float own = std::make_shared<puppet::puppet_t>(&core, 'S', "UNIT\\CH001", 1.0f)->impl().holder->yaw;
    EXPECT_EQ(still->facing, own) << "no facing leaves the puppet's own";

    std::set<int> degrees;
    init.kind_id = random_facing;
    for (int i = 0; i < 200; ++i) {
        const auto a = make_actor(init);
        EXPECT_EQ(a->facing, a->base_facing) << "no facing: the random turn alone";
        degrees.insert(int(std::lround(a->base_facing * 180 / std::numbers::pi)));
    }
    EXPECT_EQ(*degrees.begin(), 210);
    EXPECT_EQ(*degrees.rbegin(), 330);
    for (int d : degrees)
        EXPECT_EQ(d % 10, 0) << d;
}

TEST_F(actors_with_kinds, SetPositionLeavesThePuppetAloneWhenUnchangedOrHeld)
{
    const auto a = make_actor(init_of(1, plain), {5, 0, 5});
    a->puppet->impl().position = {7, 7, 7}; // as a hug that ended would leave it
    a->set_position({5, 0, 5});
    expect_vec(puppet_position(*a), 7, 7, 7);

    const auto other = make_actor(init_of(2, plain));
    hug_now(*a, *other);
    ASSERT_TRUE(a->is_held());
    EXPECT_FALSE(other->is_held()) << "the hugged actor places its own puppet";
    a->set_position({10, 0, 0});
    expect_vec(a->drawn_position(), 10, 0, 0);
    expect_vec(puppet_position(*a), 7, 7, 7);

    a->hug.lock()->release(true);
    EXPECT_FALSE(a->is_held());
    a->set_position({15, 0, 0});
    expect_vec(puppet_position(*a), 15, 0, 0);
}

TEST_F(actors_with_kinds, TheKindsFlagsSetAurasAndTheDisplayClassAtCreation)
{
    auto init = init_of(1, smoky);
    init.aura = {8, 0.5f};
    const auto a = make_actor(init);
    for (int k = 0; k < actor_t::aura_slots; ++k)
        EXPECT_EQ(a->auras[std::size_t(k)] != nullptr, k == 1 || k == 3 || k == 4 || k == 8) << "slot " << k;
    EXPECT_FLOAT_EQ(a->aura_factor, 0.5f);

    struct case_t {
        const char* name;
        std::int32_t kind, display_class, shown_class;
        bool registered;
    } cases[] = {
        {"plain", plain, 7, 7, false},
        {"class 13 is registered", plain, 13, 13, true},
        {"a text footer shows class 3", text_footer, 13, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto i = init_of(2, c.kind);
        i.display_class = c.display_class;
        const auto b = make_actor(i);
        EXPECT_EQ(b->marker.created_class, c.display_class);
        EXPECT_EQ(b->marker.display_class, c.shown_class);
        EXPECT_EQ(b->marker.registered, c.registered);
    }
}

TEST_F(actors_with_kinds, SetAuraReplacesItsSlotAndKindsOutsideTheSlotsOnlyKeepTheFactor)
{
    const auto a = make_actor(init_of(1, plain));
    a->set_aura(5, 1.0f, true);
    const auto first = a->auras[5];
    a->set_aura(5, 2.0f, true);
    EXPECT_NE(a->auras[5], first) << "made again";
    EXPECT_FLOAT_EQ(a->aura_factor, 2.0f);

    a->set_aura(0, 3.0f, true);
    EXPECT_EQ(a->auras[0], nullptr);
    EXPECT_FLOAT_EQ(a->aura_factor, 3.0f);

    const auto before = a->auras;
    for (int kind : {13, 40, -1}) {
        SCOPED_TRACE(kind);
        a->set_aura(kind, 4.0f + float(kind), true);
        EXPECT_FLOAT_EQ(a->aura_factor, 4.0f + float(kind));
        a->set_aura(kind, 9.0f, false);
        EXPECT_FLOAT_EQ(a->aura_factor, 4.0f + float(kind)) << "off keeps the factor";
        EXPECT_EQ(a->auras, before);
    }
}

TEST_F(actors_with_kinds, ConditionAurasKeepTheLargestFactorAndSwitchOffOnlyTheirOwnKinds)
{
    const auto a = make_actor(init_of(1, plain));
    a->set_aura(2, 1.0f, true); // another caller's aura
    a->set_conditions({}, {{5, 0.25f}, {5, 0.75f}, {7, -1.0f}, {13, 2.0f}});
    EXPECT_EQ(a->condition_auras, (std::map<std::int32_t, float>{{5, 0.75f}, {7, 0.0f}, {13, 2.0f}}));
    EXPECT_NE(a->auras[5], nullptr);
    EXPECT_NE(a->auras[7], nullptr);
    EXPECT_FLOAT_EQ(a->aura_factor, 0.0f) << "the last aura made was kind 7's";

    a->set_conditions({}, {});
    EXPECT_TRUE(a->condition_auras.empty());
    EXPECT_EQ(a->auras[5], nullptr);
    EXPECT_EQ(a->auras[7], nullptr);
    EXPECT_NE(a->auras[2], nullptr) << "not named by the conditions";
}

TEST_F(actors_with_kinds, MotionNamesByState)
{
    const char* names[] = {"",      "STAND",  "HUNGRY", "FREEZE", "DAMAGE", "DEAD",
                           "READY", "CHARGE", "CAST",   "DAMAGE", "RUN"};
    for (std::uint32_t i = 0; i < 11; ++i)
        EXPECT_EQ(actor_t::motion_name(i).view(), names[i]) << i;
    EXPECT_EQ(actor_t::motion_name(11).view(), "");
    EXPECT_EQ(actor_t::motion_name(0xffffffffu).view(), "");
}

TEST_F(actors_with_kinds, ADroppedScaleFactorStopsCountingAtTheNextApply)
{
    const auto a = make_actor(init_of(1, plain));
    auto half = a->add_scale_factor(0.5f);
    EXPECT_FLOAT_EQ(a->puppet_scale().first, 0.5f);
    half.reset();
    EXPECT_FLOAT_EQ(a->puppet_scale().second, 0.5f) << "no apply yet";
    const auto same = a->add_scale_factor(1.0f);
    EXPECT_FLOAT_EQ(a->puppet_scale().first, 0.5f) << "a factor of 1 does not apply";
    a->scale_multiplier = 3.0f;
    a->apply_scale();
    EXPECT_FLOAT_EQ(a->puppet_scale().first, 3.0f);
    EXPECT_EQ(a->scale_factors.size(), 1u);
}

TEST_F(actors_with_kinds, HeightAndFootprintFallBackWhenTheKindHasNoFactors)
{
    const auto a = make_actor(init_of(1, plain));
    EXPECT_FLOAT_EQ(a->scaled_height(), 1.0f);
    EXPECT_FLOAT_EQ(actor_t::footprint(a.get()), 5.0f);
    EXPECT_FLOAT_EQ(actor_t::footprint(nullptr), 5.0f);
}

TEST_F(actors_with_kinds, HungerHoldsOnePassiveAndDropsTheCommandedMotion)
{
    const auto a = make_actor(init_of(1, plain));
    a->motion_passives.push_back(std::make_shared<int>(0));
    a->set_hungry(true);
    ASSERT_NE(a->hungry, nullptr);
    EXPECT_TRUE(a->motion_passives.empty());
    const auto held = a->hungry;
    a->set_hungry(true);
    EXPECT_EQ(a->hungry, held);
    a->set_hungry(false);
    EXPECT_EQ(a->hungry, nullptr);
}

TEST_F(actors_with_kinds, ARemovedActorLeavesItsLastAnswers)
{
    auto a = make_actor(init_of(4, plain), {5, 0, 10});
    a->add_scale_factor(2.0f);
    const residuum_t live(*a);
    a.reset();
    ASSERT_EQ(implement->residua->count(4), 1u);
    const residuum_t& left = implement->residua->at(4);
    EXPECT_EQ(left.record(), unit_info(plain));
    expect_vec(left.position(), 5, 0, 10);
    expect_vec(left.shown_position(), 5, 0, 10);
    EXPECT_EQ(left.puppet_scale(), std::make_pair(2.0f, 2.0f));
    EXPECT_EQ(left.puppet_top(), live.puppet_top());
}

TEST_F(actors_with_kinds, AnEqualCellChangesNothingAndNoFloorGivesNoArea)
{
    const auto a = make_actor(init_of(1, plain));
    EXPECT_EQ(a->marker.cell_entry, -1);
    a->marker.cell_entry = 9;
    a->set_cell({0, 0});
    EXPECT_EQ(a->marker.cell_entry, 9);
    a->set_cell({1, 0});
    EXPECT_EQ(a->marker.last_cell[0], 1);
    EXPECT_EQ(a->marker.cell_entry, -1);
}

} // namespace
} // namespace halvex::Interface::testing
