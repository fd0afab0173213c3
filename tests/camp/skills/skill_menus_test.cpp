// The skill, devil and repos lists: which rows each lists under which headings, what the rows
// show and enable, and what deciding them does in the camp and in the dungeon.
#include "camp/skills/skill_menus.h"
#include "skills_fixture.h"

using namespace camp_test;

namespace {

class SkillMenus : public skills_fixture {};

TEST_F(SkillMenus, TheSkillListGroupsOwnSecondAndPartnerSkills)
{
    struct case_t {
        const char* name;
        std::int32_t player;
        std::vector<std::int32_t> own, lent;
        std::map<std::int32_t, std::set<std::int32_t>> owners;
        std::vector<std::string> rows;
        int visible;
    };
    const case_t cases[] = {
        {"own, second group and the partner's",
         10,
         {skill_a, second, grouped},
         {skill_b, all_mp},
         {{10, {skill_b}}, {20, {all_mp}}},
         {"*Heal", "*Sweep", "Second", "*Foresee", "Toru's skills", "*Blink"},
         5},
        {"only second-group skills: the heading comes first", 20, {second}, {}, {}, {"Second", "*Foresee"}, 1},
        {"a player other than 10 and 20 never sees the lent skills",
         30,
         {skill_a},
         {skill_b},
         {{10, {skill_b}}, {30, {skill_b}}},
         {"*Heal"},
         1},
    };
    start(false);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        data::set_signed_variable(data::active_player, c.player);
        skills->own = c.own;
        skills->lent = c.lent;
        skills->owners = c.owners;
        auto plugin = std::make_unique<skill_menu_t::plugin_t>(io.get());
        auto* raw = plugin.get();
        const auto list = open(std::move(plugin));
        ASSERT_TRUE(list);
        EXPECT_EQ(texts_of(*list->widget), c.rows);
        EXPECT_EQ(raw->visible_rows(), c.visible) << "the partner heading counts, the second group's does not";
        list->close_to_command();
        run_camp_frame();
    }
}

TEST_F(SkillMenus, MoreThanFifteenRowsScroll)
{
    start(false);
    skills->own.assign(20, skill_a);
    skill_menu_t::plugin_t plugin(io.get());
    EXPECT_EQ(plugin.visible_rows(), 15);
}

TEST_F(SkillMenus, CostsOfTheSkillRows)
{
    struct case_t {
        const char* name;
        std::int32_t id;
        bool free;
        std::string cost;
    };
    const case_t cases[] = {
        {"a plain cost", grouped, false, "   3"},
        {"the special cost", all_mp, false, "allMP"},
        {"free: the special cost is not shown either", all_mp, true, "   0"},
        {"no record", 0x10FFFFFF, false, "   0"},
        {"a heading shows none", heading, false, ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        skill_menu_t::data_t row(io.get(), c.id);
        row.free = c.free;
        EXPECT_EQ(std::string(row.sub_text().c_str()), c.cost);
    }
    skill_menu_t::data_t group_row(io.get(), grouped);
    EXPECT_EQ(group_row.key(), (itemlike_data_t::key_t{std::uint32_t(skill_id::group_key), 0}))
        << "a grouped skill sits on a shortcut as the group key";
    EXPECT_FALSE(skill_menu_t::data_t(io.get(), heading).is_shortcut_target());
}

TEST_F(SkillMenus, HeadingsAndSummoningAnswerInTheCampOtherSkillsAreRefused)
{
    start(false);
    skills->own = {heading, skill_id::summon, skill_a};
    const auto list = open(std::make_unique<skill_menu_t::plugin_t>(io.get()));
    ASSERT_TRUE(list);
    EXPECT_TRUE(enabled_at(*list->widget, 1)) << "a heading";
    EXPECT_TRUE(enabled_at(*list->widget, 2)) << "the summon skill";
    EXPECT_FALSE(enabled_at(*list->widget, 3)) << "the camp can use no skill";

    std::function<void()> on_close;
    boxes.on_notice = [&](system_t&, const std::string& text, std::function<void()> closed) {
        notices.push_back(text);
        on_close = std::move(closed);
    };
    const auto decide_at = [&](int index) {
        return decide_row(*list->widget, [&, i = 0](const any::CAny&) mutable { return i++ == index; });
    };
    ASSERT_TRUE(decide_at(1));
    EXPECT_EQ(notices, std::vector<std::string>{"A heading cannot be used."});
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    ASSERT_TRUE(on_close);
    on_close(); // the heading is described again, the list stays
    EXPECT_EQ(top<itemlike_menu_t>(), list);

    sounds.clear();
    ASSERT_TRUE(decide_at(2));
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    const auto summon = top<itemlike_menu_t>();
    ASSERT_NE(summon, list);
    EXPECT_TRUE(dynamic_cast<summon2_menu_t::plugin_t*>(summon->plugin.get())) << "the summoning list opened";
}

TEST_F(SkillMenus, TheDungeonUsesWhatTheGameStateAllows)
{
    start(true);
    skills->own = {skill_a};
    skills->yes = {"can_use_skill"};
    skills->answers["use_skill " + std::to_string(skill_a)] = io_t::close_all;
    const auto list = open(std::make_unique<skill_menu_t::plugin_t>(io.get()));
    ASSERT_TRUE(list);
    ASSERT_TRUE(enabled_at(*list->widget, 1));
    ASSERT_TRUE(decide_row(*list->widget, [](const any::CAny& v) { return item_row(v) != nullptr; }));
    EXPECT_TRUE(skills->called("use_skill " + std::to_string(skill_a)));
}

TEST_F(SkillMenus, DevilRowsShowTheirValueOrTheirFreedom)
{
    start(true);
    skills->devils = {{devil_a, true}, {devil_free, false}};
    skills->yes = {"skill_enabled"};
    const auto list = open(std::make_unique<devil_menu_t::plugin_t>(io.get()));
    ASSERT_TRUE(list);
    const std::vector<seen_row_t> seen = rows(*list->widget);
    ASSERT_EQ(seen.size(), 3u);
    const auto* first = row_at<devil_menu_t::data_t>(*list->widget, 1);
    const auto* free = row_at<devil_menu_t::data_t>(*list->widget, 2);
    ASSERT_TRUE(first && free);
    EXPECT_EQ(std::string(first->sub_text().c_str()), "     3%");
    EXPECT_EQ(std::string(free->sub_text().c_str()), "free");
    EXPECT_TRUE(enabled_at(*list->widget, 1));
    EXPECT_FALSE(enabled_at(*list->widget, 2)) << "the list entry's own flag is off";
}

TEST_F(SkillMenus, ARepositioningRowNeedsAnActiveValet)
{
    start(true);
    skills->yes = {"can_use_skill"};
    const auto list = open(std::make_unique<repos_menu_t::plugin_t>(io.get()));
    ASSERT_TRUE(list);
    EXPECT_EQ(texts_of(*list->widget), std::vector<std::string>{"Form"}) << "the skills of the repos list bit";
    EXPECT_FALSE(enabled_at(*list->widget, 1)) << "no valet is active";
    data::game_records().avalet.edit() = {0x20000100};
    repos_menu_t::data_t row(io.get(), repos);
    EXPECT_TRUE(row.enabled());
}

} // namespace
