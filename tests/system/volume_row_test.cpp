// A sound page row on the sample layout, driven by the mouse, keys and typed text: what it
// stores, what it tells its callback, when its test sound plays, and the controls a silenced
// row disables.
#include "menu/dialog/layout.h"
#include "system/settings/volume.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using halvex::system::volume_t;

// The sound-effect row's controls in the sound page.
constexpr volume_t::controls_t effect_row{1240, 1241, 1239, 1242};

// A row that records its test sound and how often it re-applied its level.
class recorded_row_t : public volume_t {
public:
    using volume_t::volume_t;
    void start_test() override
    {
        testing = true;
        apply();
    }
    void stop_test() override
    {
        testing = false;
        apply();
    }
    void apply() override { ++applied; }
    bool testing = false;
    int applied = 0;
};

class VolumeRow : public ::testing::Test {
protected:
    VolumeRow()
        : page(read_page(), {}), row(effect_row, &volume, &mute, [this](volume_t::notify_t n) -> long {
              told.push_back(static_cast<int>(n));
              if (n == volume_t::notify_t::restore_defaults) {
                  volume = 95;
                  mute = 0;
              }
              return n == volume_t::notify_t::silenced ? mute || master_mute : 0;
          })
    {
        page.open(0);
        row.attach(page);
        told.clear();
    }
    static dialog::template_t read_page()
    {
        dialog::template_t t;
        std::string error;
        const std::string text = testing_env::read_file_bytes(testing_env::source_dir() + "/data/dialog/126.json");
        EXPECT_TRUE(dialog::parse_layout(text, "126.json", t, error)) << error;
        return t;
    }
    // Sends the page's own messages on to the row, as the page procedure does.
    void route(const dialog::message_t& m)
    {
        if (m.message == dialog::msg::hscroll) row.on_scroll(m.id, m.code);
        if (m.message == dialog::msg::command) row.on_command(m.id, m.code);
    }

    int volume = 40, mute = 0, master_mute = 0;
    std::vector<int> told;
    dialog::dialog_t page;
    recorded_row_t row;
};

TEST_F(VolumeRow, AttachingShowsTheValues)
{
    EXPECT_EQ(page.pos(1240), 40);
    EXPECT_EQ(page.text(1241), "40");
    EXPECT_FALSE(page.checked(1239));
    EXPECT_EQ(page.item(1241)->text_limit, 5);
}

TEST_F(VolumeRow, EditsAreClampedOrRestored)
{
    const struct {
        const char* typed;
        int stored;
        const char* shown;
        bool told;
    } cases[] = {
        {"250", 100, "100", true}, {"250", 100, "100", false}, {"abc", 100, "100", false},
        {"", 100, "100", false},   {"7", 7, "7", true},        {"007", 7, "007", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        told.clear();
        page.set_text(1241, c.typed);
        EXPECT_TRUE(row.on_command(1241, dialog::code::en_update));
        EXPECT_EQ(volume, c.stored);
        EXPECT_EQ(page.text(1241), c.shown);
        EXPECT_EQ(page.pos(1240), c.stored);
        EXPECT_EQ(!told.empty() && told[0] == 1, c.told);
    }
    EXPECT_FALSE(row.on_command(1237, dialog::code::en_update)) << "another row's edit";
    EXPECT_FALSE(row.on_command(1241, dialog::code::en_change));
}

TEST_F(VolumeRow, TheTestSoundPlaysOnlyWhileTheThumbIsHeld)
{
    dialog::dialog_t routed(read_page(), [this](dialog::dialog_t&, const dialog::message_t& m) -> long {
        route(m);
        return 0;
    });
    routed.open(0);
    row.attach(routed);
    const dialog::rect_t channel = dialog::trackbar_channel(*routed.item(1240));
    routed.mouse_down(channel.x, channel.y);
    EXPECT_TRUE(row.testing);
    EXPECT_EQ(volume, 0);
    routed.mouse_move(channel.x + channel.w, channel.y);
    EXPECT_TRUE(row.testing);
    EXPECT_EQ(volume, 100);
    EXPECT_EQ(routed.text(1241), "100");
    routed.mouse_up(channel.x + channel.w, channel.y);
    EXPECT_FALSE(row.testing);
    // Keys step the volume without a test sound.
    routed.key(0x25);
    EXPECT_EQ(volume, 99);
    EXPECT_FALSE(row.testing);
}

TEST_F(VolumeRow, MutingToldTwiceAndASilencedRowIsDisabled)
{
    page.set_check(1239, true);
    EXPECT_TRUE(row.on_command(1239, dialog::code::bn_clicked));
    EXPECT_EQ(mute, 1);
    EXPECT_EQ(told, (std::vector<int>{1, 2, 4}));
    for (const int id : {1240, 1241, 1242})
        EXPECT_FALSE(page.item(id)->enabled) << id;
    EXPECT_TRUE(page.item(1239)->enabled) << "the box itself stays";
    // Unmuted under a muted master, the row stays silenced.
    master_mute = 1;
    page.set_check(1239, false);
    row.on_command(1239, dialog::code::bn_clicked);
    EXPECT_EQ(mute, 0);
    EXPECT_FALSE(page.item(1240)->enabled);
    master_mute = 0;
    row.show_mute();
    EXPECT_TRUE(page.item(1240)->enabled);
}

TEST_F(VolumeRow, ResetStopsTheTestAndShowsTheDefaults)
{
    row.testing = true;
    mute = 1;
    row.reset();
    EXPECT_FALSE(row.testing);
    EXPECT_EQ(told, (std::vector<int>{3, 1, 2, 4}));
    EXPECT_EQ(page.pos(1240), 95);
    EXPECT_EQ(page.text(1241), "95");
    EXPECT_FALSE(page.checked(1239));
    // Without a page the row keeps its values and touches nothing.
    row.detach();
    EXPECT_FALSE(row.on_scroll(1240, dialog::code::tb_thumbtrack));
    row.reset();
    EXPECT_EQ(volume, 95);
}

} // namespace
