// The build-up notice on a headless device over the sample data: the sample build-up valet at
// level 5 with rank 3 and youkon values in every category, and a plan that lowers its rank,
// its youkon and its level and drops a skill, so that every warning and every kind of line shows.
// And the sample valet's description in the balloon with its figure beside it, once the cursor
// has rested on it.
#include "../system/picture_device.h"
#include "battle/info/tables.h"
#include "camp/describe/valet_description.h"
#include "golden/golden.h"
#include "interface/actor/actor_puppets.h"
#include "party_fixture.h"

namespace {

using namespace party_test;
namespace fs = std::filesystem;

constexpr UINT buildup_picture_width = 1280, buildup_picture_height = 720;

class BuildUpPictures : public party_fixture {
protected:
    void SetUp() override
    {
        party_fixture::SetUp();
        ASSERT_TRUE(device.open(dir_, buildup_picture_width, buildup_picture_height));
        fs::copy_file(testing_env::binary_dir() + "/data/text/btText.dat", dir_ + "/data/btText.dat");
        // The sample's level table (the experience to the next level), whatever an earlier test loaded.
        info::level_table().unload();
        info::difficulty_table().unload();
        // The sample texts, as the game reads them.
        battle::set_bt_text_source(nullptr);
    }
    void TearDown() override
    {
        party_fixture::TearDown();
        device.close();
    }
    std::vector<std::uint32_t> picture()
    {
        draw::state_t state;
        state.snap = 0;
        return device.picture(*running_system(), state, 0xFF304048);
    }

    camp_test::picture_device_t device;
};

TEST_F(BuildUpPictures, TheNoticeWithItsWarningsAndLines)
{
    system_t* system = start_camp(0, 1);
    set_valet(buildup_valet, 5, {0, 2, 5, 1}, 3);
    buildup_plan_t plan = valet_growth_snapshot(buildup_valet);
    plan.level = 3;
    plan.points = 1;
    plan.categories = {0, 0, 3, 0};
    std::erase_if(plan.skills,
                  [](const info::master_skill_entry_t& e) { return std::memcmp(e.entry, &double_cut, 4) == 0; });
    const auto notice = confirm_buildup(system, std::move(plan), {}, growth_summary_shift);
    ASSERT_TRUE(notice);
    ASSERT_EQ(notice_rows(*notice).size(), 10u) << "three warnings, the gap, the level and five lines";
    picture(); // the first frame lays the widgets out
    EXPECT_TRUE(
        golden::matches("../camp/buildup_notice", picture(), int(buildup_picture_width), int(buildup_picture_height)));
}

TEST_F(BuildUpPictures, AValetDescriptionWithItsFigure)
{
    constexpr std::int32_t sample_valet = 0x20000100;
    // The sample's actor records (an earlier test may have left its own loaded) and the figure's
    // sprites, as the game reads them.
    Interface::actor_table().unload();
    fs::copy(testing_env::binary_dir() + "/data/sprite", dir_ + "/sprite", fs::copy_options::recursive);
    fs::copy_file(testing_env::source_dir() + "/data/sprite/UNIT/units.png", dir_ + "/sprite/UNIT/units.png");
    system_t* system = start_camp(0, 1);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->balloon_viewer, nullptr);
    set_valet(sample_valet, 5, {0, 2, 1, 0}, 1);
    balloon_viewer_t& viewer = *system->balloon_viewer;
    const auto shown = viewer.show();
    // The figure waits for the key-repeat interval, which other tests may have changed.
    const key_repeat_delays_t saved_repeat = di_application().repeat;
    di_application().repeat = {};
    const auto token = valet_figure_view(viewer, sample_valet, 1);
    di_application().repeat = saved_repeat;
    ASSERT_NE(token, nullptr);
    // Past the figure's wait (the key-repeat interval and a tenth of a second) and the balloon's
    // build the frame after its change.
    for (int frame = 0; frame < 30; ++frame)
        run_camp_frame();
    picture(); // the first frame lays the widgets out
    EXPECT_TRUE(golden::matches("../camp/valet_description_figure", picture(), int(buildup_picture_width),
                                int(buildup_picture_height)));
    Interface::actor_table().unload();
}

} // namespace
