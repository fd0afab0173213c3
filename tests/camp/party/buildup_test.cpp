// The build-up confirmation: the valet's state as the game holds it, the warnings and lines a
// plan earns, the notice and when the plan is carried out.
#include "party_fixture.h"

using namespace party_test;

namespace {

std::vector<std::int32_t> skill_ids(const std::vector<info::master_skill_entry_t>& skills)
{
    std::vector<std::int32_t> ids;
    for (const auto& s : skills) {
        std::int32_t id = 0;
        std::memcpy(&id, s.entry, sizeof id);
        ids.push_back(id);
        EXPECT_TRUE(s.enabled) << "every entry of the valet's record is kept";
        EXPECT_EQ(s.value, 0);
    }
    return ids;
}

class BuildUp : public party_fixture {
protected:
    // The plan: the valet as it is now, changed by the test.
    buildup_plan_t plan_of(std::int32_t valet) { return valet_growth_snapshot(valet); }
    // Drops the plan's skill of that id.
    static void drop_skill(buildup_plan_t& plan, std::int32_t id)
    {
        std::erase_if(plan.skills, [id](const info::master_skill_entry_t& e) {
            std::int32_t own = 0;
            std::memcpy(&own, e.entry, sizeof own);
            return own == id;
        });
    }
};

TEST_F(BuildUp, TheValetsStateComesFromItsLevelRecordRankAndMasterEntries)
{
    struct {
        const char* name;
        std::int32_t level, points;
        std::vector<std::int32_t> skills;
    } cases[] = {
        {"level 1 without points", 1, 0, {plain_attack}},
        {"level 5 adds the second entry", 5, 0, {plain_attack, double_cut}},
        {"a rank of 2 unlocks the third", 1, 2, {plain_attack, healing_wind}},
        {"past the entries' bound", 100, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_valet(buildup_valet, c.level, {1, 2, 3, 4}, c.points);
        const valet_status_t status = valet_status_record(buildup_valet);
        EXPECT_EQ(status.level, c.level);
        EXPECT_EQ(status.points, c.points);
        EXPECT_EQ(skill_ids(status.skills), c.skills);
        EXPECT_EQ(status.categories, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
    }
    for (const std::int32_t absent : {0, 0x20000181}) {
        SCOPED_TRACE(absent);
        const valet_status_t status = valet_status_record(absent);
        EXPECT_EQ(status.level, 0);
        EXPECT_EQ(status.points, 0);
        EXPECT_TRUE(status.skills.empty());
        EXPECT_EQ(status.categories, (std::array<std::int32_t, 4>{}));
    }
}

TEST_F(BuildUp, APlanThatOnlyRaisesIsCarriedOutAtOnceAfterItsPointersGo)
{
    system_t* system = start_camp(0, 1);
    set_valet(buildup_valet, 5, {0, 1, 2, 3}, 1);
    buildup_plan_t plan = plan_of(buildup_valet);
    plan.level = 9;
    plan.points = 2;
    plan.categories = {0, 4, 2, 3};
    auto kept = std::make_shared<int>(1);
    const std::weak_ptr<int> weak = kept;
    plan.kept.push_back(std::move(kept));

    const std::size_t nodes = system->suiciders.size();
    int ran = 0;
    const auto notice = confirm_buildup(system, std::move(plan), [&] {
        EXPECT_TRUE(weak.expired()) << "the kept pointers go before the plan is carried out";
        ++ran;
    });
    EXPECT_FALSE(notice);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(system->suiciders.size(), nodes) << "no notice";
    // Nothing to tell and nothing to continue with.
    EXPECT_FALSE(confirm_buildup(system, plan_of(buildup_valet), {}));
}

TEST_F(BuildUp, TheNoticeListsTheWarningsThenTheLostValuesAndSkills)
{
    system_t* system = start_camp(0, 1);
    set_valet(buildup_valet, 5, {0, 2, 5, 1}, 3);
    buildup_plan_t plan = plan_of(buildup_valet);
    plan.level = 3;
    plan.points = 1;
    plan.categories = {0, 0, 3, 1};
    drop_skill(plan, double_cut);
    // Kept in the plan's list but not flagged: it does not count as kept.
    for (auto& s : plan.skills)
        if (std::memcmp(s.entry, &healing_wind, 4) == 0) s.enabled = false;

    int ran = 0;
    const auto notice = confirm_buildup(system, std::move(plan), [&] { ++ran; });
    ASSERT_TRUE(notice);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(notice_rows(*notice), (std::vector<std::string>{
                                        "Haku has fewer points.",
                                        "Haku has less youkon.",
                                        "Haku drops a level.",
                                        "",
                                        "Now at level 5.",
                                        "Loses HP+2.",
                                        "Loses HP+2 more.",
                                        "Loses Attack+1.",
                                        "Forgets Double cut.",
                                        "Forgets Healing wind.",
                                    }))
        << "category 2 from 5 to 3 has a text for value 5 only";
    notice->kill();
    EXPECT_EQ(ran, 1) << "closing the notice carries the plan out";
}

TEST_F(BuildUp, WarningsFollowThePlansSumsAndLevel)
{
    struct {
        const char* name;
        std::array<std::int32_t, 4> now, planned;
        std::int32_t level_now, level_planned;
        std::vector<std::string> rows;
    } cases[] = {
        {"a first youkon value", {0, 0, 0, 0}, {0, 1, 0, 0}, 1, 1, {"Haku gets youkon."}},
        {"value 0 counts in the sums", {1, 0, 0, 0}, {0, 0, 0, 0}, 1, 1, {"Haku has less youkon."}},
        {"moved between categories: equal sums", {0, 0, 5, 0}, {0, 3, 2, 0}, 1, 1, {"", "Loses Attack+1."}},
        {"a lower level alone", {0, 0, 0, 0}, {0, 0, 0, 0}, 7, 6, {"Haku drops a level.", "", "Now at level 7."}},
    };
    system_t* system = start_camp(0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_valet(buildup_valet, c.level_now, c.now);
        buildup_plan_t plan = plan_of(buildup_valet);
        plan.categories = c.planned;
        plan.level = c.level_planned;
        const auto notice = confirm_buildup(system, std::move(plan), {});
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice_rows(*notice), c.rows);
        notice->kill();
    }
}

TEST_F(BuildUp, KeptPointersLiveUntilTheNoticeClosesAndTheBoxMovesLeft)
{
    system_t* system = start_camp(0, 1);
    set_valet(buildup_valet, 5, {0, 1, 0, 0});
    buildup_plan_t plan = plan_of(buildup_valet);
    plan.categories = {};
    auto kept = std::make_shared<int>(1);
    const std::weak_ptr<int> weak = kept;
    plan.kept.push_back(std::move(kept));

    int ran = 0;
    const auto notice = confirm_buildup(
        system, std::move(plan),
        [&] {
            EXPECT_TRUE(weak.expired());
            ++ran;
        },
        growth_summary_shift);
    ASSERT_TRUE(notice);
    EXPECT_FALSE(weak.expired()) << "kept while the notice shows";
    EXPECT_EQ(notice->menu->position().x, 592.0f) << "640 less 0.075 of half the canvas";
    notice->kill();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(ran, 1);
}

TEST_F(BuildUp, ValuesOutsideOneTo255NameNoOtherCategorysTexts)
{
    // Past 255 the ids run into the next category (value 257 of category 1 is value 1 of
    // category 2), below 1 into the one before (value -1 of category 3 is value 255 of 2).
    texts.set(1, value_text_id(1, 255), {"Might 255", "HP+500"});
    texts.set(1, value_text_id(2, 1), {"Skill 1", "Attack+0.5"});
    texts.set(1, value_text_id(2, 255), {"Skill 255", "Attack+9"});
    system_t* system = start_camp(0, 1);
    set_valet(buildup_valet, 1, {0, 300, 0, 1});
    buildup_plan_t plan = plan_of(buildup_valet);
    plan.categories = {0, 254, 0, -2};
    const auto notice = confirm_buildup(system, std::move(plan), {});
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice_rows(*notice),
              (std::vector<std::string>{"Haku has less youkon.", "", "Loses HP+500.", "Loses Defence+1."}));
    notice->kill();
}

TEST_F(BuildUp, TextsWhoseConversionsDoNotFitShowAsTheyStand)
{
    texts.set(0, 250, {"%d: the level drops"});
    texts.set(0, 252, {"Now at %s (%d)."});
    texts.set(0, 253, {"Loses %n%s."});
    system_t* system = start_camp(0, 1);
    set_valet(buildup_valet, 2, {0, 1, 0, 0});
    buildup_plan_t plan = plan_of(buildup_valet);
    plan.level = 1;
    plan.categories = {};
    const auto notice = confirm_buildup(system, std::move(plan), {});
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice_rows(*notice), (std::vector<std::string>{"Haku has less youkon.", "%d: the level drops", "",
                                                              "Now at %s (%d).", "Loses %n%s."}));
    notice->kill();
}

TEST_F(BuildUp, APlanWhoseNoticeCannotShowIsCarriedOutAtOnce)
{
    // The only warning has no text: the notice would be empty, and an empty notice never closes.
    texts.set(0, 226, {""});
    system_t* system = start_camp(0, 1);
    set_valet(buildup_valet, 1, {0, 0, 0, 0});
    buildup_plan_t plan = plan_of(buildup_valet);
    plan.categories = {0, 2, 0, 0};
    auto kept = std::make_shared<int>(1);
    const std::weak_ptr<int> weak = kept;
    plan.kept.push_back(std::move(kept));
    int ran = 0;
    EXPECT_FALSE(confirm_buildup(system, std::move(plan), [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(weak.expired());
}

} // namespace
