// Pictures of the registration menu beside both players' slot viewers, and of the record menu's
// second view, drawn headless over the sample pictures, tables and texts.
#include "../system/picture_device.h"
#include "battle/data/levels.h"
#include "camp/record/record_menu.h"
#include "camp/skills/register_shortcut.h"
#include "golden/golden.h"
#include "skills_fixture.h"

#include <filesystem>

using namespace camp_test;

namespace {

constexpr UINT skill_picture_width = 1280, skill_picture_height = 720;

class SkillPictures : public skills_fixture {
protected:
    void SetUp() override
    {
        skills_fixture::SetUp();
        dir_ = make_sample_table_folder("skill_pictures");
        std::filesystem::copy_file(testing_env::binary_dir() + "/data/text/btText.dat", dir_ + "/data/btText.dat");
        use_sample_tables(dir_);
        ASSERT_TRUE(device.open(dir_, skill_picture_width, skill_picture_height));
        // The sample texts, as the game reads them.
        battle::set_bt_text_source(nullptr);
    }
    void TearDown() override
    {
        while (process::immediate::registered_body())
            release_immediate_process();
        device.close();
        skills_fixture::TearDown();
    }
    std::vector<std::uint32_t> picture()
    {
        draw::state_t state;
        state.snap = 0;
        device.picture(*running_system(), state, 0xFF304048); // the first frame lays the widgets out
        return device.picture(*running_system(), state, 0xFF304048);
    }

    std::string dir_;
    picture_device_t device;
};

TEST_F(SkillPictures, TheRegistrationMenuWithBothViewers)
{
    start(false);
    set_shortcut_at(10, 0, {std::uint32_t(herb), 0});
    set_shortcut_at(10, 2, {std::uint32_t(skill_a), 0});
    set_shortcut_at(10, 4, {std::uint32_t(herb), 0});
    set_shortcut_at(20, 1, {std::uint32_t(potion), 0});
    set_shortcut_at(20, 4, {std::uint32_t(sword), 0});
    ASSERT_TRUE(open_register_shortcut_menu(opener(), 4, {std::uint32_t(herb), 0}, {}));
    const auto menu = top<register_shortcut_menu_t>();
    ASSERT_TRUE(menu);
    run_camp_frame();
    EXPECT_TRUE(golden::matches("../camp/shortcut_registration", picture(), int(skill_picture_width),
                                int(skill_picture_height)));
}

TEST_F(SkillPictures, TheRecordMenusSecondView)
{
    start(false);
    for (const auto& [valet, experience] : std::map<std::int32_t, std::int32_t>{{0x20000100, 400}, {0x2000010D, 90}}) {
        data::valet_record_t record;
        record.unit_id = valet;
        record.level.experience = experience;
        record.youkon[1] = 2;
        data::game_records().dvalet.edit()[valet] = record;
    }
    data::play_record_t remembered;
    remembered.build_exp = 1200;
    remembered.youriki = 30;
    remembered.youkon[1] = 4, remembered.youkon[3] = 1;
    data::game_records().build.edit() = {{8, remembered}};
    inputter::state_t state;
    ASSERT_TRUE(open_itemlike_submenu(*opener(), std::make_unique<record_menu_t::plugin_t>(io.get(), true), state,
                                      query_decide_handler));
    run_camp_frame();
    EXPECT_TRUE(
        golden::matches("../camp/record_second_view", picture(), int(skill_picture_width), int(skill_picture_height)));
    data::game_records().build.edit() = {};
}

} // namespace
