#include "interface/actor/actor_fixture.h"
#include "sprite/puppet/shadow.h"

#include <limits>

namespace halvex::Interface::testing {
namespace {

using actor_records = actor_fixture;

actorinf_t model(std::int32_t key, const std::string& name, float param_a)
{
    auto r = kind(key, 'M', 0);
    set_field(r.model_field, name);
    r.param_a = param_a;
    return r;
}

TEST_F(actor_records, PuppetNamesByKindLetterAndNumber)
{
    auto full = model(6, "ABCDEFGHIJKLMNOPQRSTUVWX", 1.0f); // 24 letters, no NUL
    set_field(full.passive_field, "STAND");
    struct case_t {
        const char* name;
        actorinf_t record;
        std::string expected;
    } cases[] = {
        {"the item sprite", kind(1, 'S', -1), "BATTLE\\ITEM"},
        {"a unit sprite", kind(2, 'S', 7), "UNIT\\CH007"},
        {"another letter is a sprite", kind(3, 'X', 12), "UNIT\\CH012"},
        {"a model at param 0 is an enemy", model(4, "BOX", 0.0f), "ENEMY\\BOX"},
        {"a model at NaN is an enemy", model(4, "BOX", nan_f), "ENEMY\\BOX"},
        {"a negative param is an object", model(5, "TRAP", -0.5f), "OBJ\\TRAP"},
        {"a full name is read to its width", full, "ENEMY\\ABCDEFGHIJKLMNOPQRSTUVWX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kind_puppet_name(c.record), c.expected);
    }
}

TEST_F(actor_records, AModelNameThatLeavesItsFolderLoadsNothingAndIsLogged)
{
    for (const char* name : {"..\\..\\SAVE", "SUB\\..\\..\\X", "\\ROOT", "/ROOT", "C:\\X", "C:X"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(kind_puppet_name(model(77, name, 1.0f)), "");
    }
    EXPECT_NE(log_text().find("btActor 77: model name \"C:X\""), std::string::npos) << log_text();
    EXPECT_EQ(kind_puppet_name(model(78, "SUB\\BOX", 1.0f)), "ENEMY\\SUB\\BOX") << "a subfolder stays inside";
}

TEST_F(actor_records, RecordsAreFoundByKeyFromTheTable)
{
    write_kinds({kind(30), kind(10), kind(20, 'M')});
    ASSERT_NE(unit_info(20), nullptr);
    EXPECT_EQ(unit_info(20)->puppet_kind, 'M');
    EXPECT_EQ(unit_info(10)->key, 10);
    EXPECT_EQ(unit_info(11), nullptr);
}

TEST_F(actor_records, AFullPassiveNameIsReadToItsWidth)
{
    auto r = kind(10);
    set_field(r.passive_field, "ABCDEFGHIJKL"); // 12 letters, then param_a's bytes
    r.param_a = 1.0f;
    write_kinds({r, kind(11)});
    const auto a = make_actor(init_of(1, 10));
    ASSERT_EQ(a->keep_alive.size(), 1u);
    const auto passive = std::static_pointer_cast<puppet::implement_t::passive_t>(a->keep_alive[0]);
    EXPECT_EQ(passive->name.view(), "ABCDEFGHIJKL");
    EXPECT_EQ(passive->priority, std::int32_t(0x80007fffu));
    EXPECT_TRUE(make_actor(init_of(2, 11))->keep_alive.empty()) << "an empty name is no passive";
}

TEST_F(actor_records, APreloadedPuppetStaysLoadedOutOfSight)
{
    write_kinds({kind(10)});
    const auto before = core.advancers.live_count();
    implement->preload_puppet(10);
    implement->preload_puppet(99);
    const auto entry = implement->preloaded_puppets.at(10);
    ASSERT_NE(entry.puppet, nullptr);
    EXPECT_EQ(implement->preloaded_puppets.at(99).puppet, nullptr) << "no record, no puppet";
    EXPECT_FLOAT_EQ(entry.puppet->impl().position.y, -1000.0f);
    EXPECT_EQ(entry.puppet->impl().scale, std::numeric_limits<float>::min());
    EXPECT_EQ(*entry.value, 0.0);
    EXPECT_EQ(core.advancers.live_count(), before) << "never advanced or drawn";
    implement->preload_puppet(10);
    EXPECT_EQ(implement->preloaded_puppets.at(10).puppet, entry.puppet);
}

class reloads : public actor_records {
protected:
    void SetUp() override
    {
        actor_records::SetUp();
        auto shaded = kind(20);
        shaded.shadow_size = 1.5f;
        shaded.ground_value = 0.25f;
        write_kinds({kind(10), shaded});
    }
};

TEST_F(reloads, ANewKindKeepsPlacementAurasAndTheShadowValue)
{
    auto init = init_of(1, 10);
    init.shadow_value = 60.0;
    init.scale = 2.0f;
    init.direction = 2;
    const auto a = make_actor(init, {5, 0, 5});
    EXPECT_EQ(a->puppet->impl().shadow, nullptr) << "shadow size 0";
    a->set_aura(6, 1.0f, true);
    const auto old_puppet = a->puppet;
    const auto old_aura = a->auras[6];

    a->reload_puppet(20, 3.0f, 0);
    ASSERT_NE(a->puppet, old_puppet);
    EXPECT_EQ(a->kind_id, 20);
    EXPECT_EQ(a->record(), unit_info(20));
    EXPECT_FLOAT_EQ(a->relative_scale, 1.5f);
    EXPECT_FLOAT_EQ(a->puppet->impl().position.x, old_puppet->impl().position.x);
    EXPECT_FLOAT_EQ(a->puppet->impl().holder->yaw, old_puppet->impl().holder->yaw);
    EXPECT_FLOAT_EQ(a->puppet->impl().default_pull, 0.25f);
    ASSERT_NE(a->puppet->impl().shadow, nullptr);
    EXPECT_FLOAT_EQ(a->puppet->impl().shadow->strength(), 60.0f);
    ASSERT_NE(a->auras[6], nullptr);
    EXPECT_NE(a->auras[6], old_aura) << "re-made on the new puppet";

    const auto kept = a->puppet;
    a->reload_puppet(99, 1.0f, 0);
    EXPECT_EQ(a->puppet, kept) << "no record: unchanged";
    EXPECT_EQ(a->kind_id, 20);
}

TEST_F(reloads, TheClassDecidesWhetherTheUnitStaysOnTheMap)
{
    struct case_t {
        const char* name;
        std::int32_t created, reload_class, expected_class;
        bool stays;
    } cases[] = {
        {"class 0 restores the created one", 13, 0, 13, false},
        {"class 0 back to a mapped one", 4, 0, 4, true},
        {"a class in 1..6 keeps the mark", 13, 6, 6, true},
        {"class 13 clears it", 13, 13, 13, false},
        {"class 7 clears it", 13, 7, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto init = init_of(3, 10);
        init.display_class = c.created;
        const auto a = make_actor(init);
        a->marker.registered = true;
        implement->discovered.edit() = {3, 4};
        implement->discovered.ensure_encoded();
        a->reload_puppet(10, 1.0f, c.reload_class);
        EXPECT_EQ(a->marker.display_class, c.expected_class);
        EXPECT_EQ(a->marker.registered, c.stays);
        EXPECT_EQ(implement->discovered.ensure_decoded().count(3), c.stays ? 1u : 0u);
        EXPECT_EQ(implement->discovered.ensure_decoded().count(4), 1u);
        EXPECT_EQ(implement->discovered.stored_valid(), c.stays);
    }
}

} // namespace
} // namespace halvex::Interface::testing
