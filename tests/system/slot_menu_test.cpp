#include "app/main_window.h"
#include "app/window_menu.h"
#include "save_folder.h"
#include "system/save/slot_menu.h"

#include <regex>

using namespace halvex::system;
using namespace save_testing;

namespace {

using SlotMenu = save_folder_test;

constexpr const char* empty_slot_text = "\x83\x66\x81\x5B\x83\x5E\x96\xB3\x82\xB5"; // データ無し

save_slot_entry_t used_entry(const char* caption, std::uint64_t time)
{
    save_slot_entry_t e;
    e.used = true;
    e.time = time;
    e.header.valid = 1;
    set_header_text(e.header.caption, caption);
    return e;
}

TEST_F(SlotMenu, ItemsShowDatesAndCaptionsGreyEmptySlotsAndMarkTheNewest)
{
    write_slot(1, sample_save("first"));
    load_slot_table(true);
    const std::uint64_t t = slot_entry(1).time;
    set_slot_entry(3, used_entry("newer", t + 10'000'000));
    set_slot_entry(102, used_entry("auto", t));
    set_slot_entry(105, used_entry("later auto", t + 1));
    set_slot_entry(110, used_entry("interrupt", t + 99'000'000));

    halvex::app::menu_t& file = halvex::app::file_menu();
    update_save_slot_list(&file);
    auto* load1 = file.find(load_command(1));
    ASSERT_NE(load1, nullptr);
    EXPECT_TRUE(std::regex_match(load1->text, std::regex(R"(\d{4}/\d{2}/\d{2} \d{1,2}:\d{2}:\d{2} first)")))
        << load1->text;
    EXPECT_FALSE(load1->grayed);
    EXPECT_FALSE(load1->default_item);
    EXPECT_TRUE(file.find(load_command(3))->default_item) << "the newest user slot";
    EXPECT_TRUE(file.find(save_command(3))->default_item);
    EXPECT_TRUE(file.find(load_command(105))->default_item) << "the newest auto slot";
    EXPECT_FALSE(file.find(load_command(102))->default_item);
    EXPECT_FALSE(file.find(load_command(110))->default_item) << "the interrupt save is never the newest auto save";
    EXPECT_FALSE(file.find(load_command(110))->grayed);
    EXPECT_EQ(file.find(save_command(105)), nullptr) << "auto slots have no save items";

    auto* empty = file.find(load_command(0));
    EXPECT_EQ(empty->text, empty_slot_text);
    EXPECT_TRUE(empty->grayed);
    EXPECT_FALSE(file.find(save_command(0))->grayed) << "an empty user slot can be saved to";
    EXPECT_FALSE(halvex::app::menu_item_state(load_command(0), false).enabled);
    EXPECT_TRUE(halvex::app::menu_item_state(load_command(1), false).enabled);

    // A null menu refreshes the one handed in before: the mark moves, the old one is cleared.
    set_slot_entry(7, used_entry("newest", t + 20'000'000));
    set_slot_entry(3, save_slot_entry_t{});
    update_save_slot_list(nullptr);
    EXPECT_TRUE(file.find(load_command(7))->default_item);
    EXPECT_FALSE(file.find(load_command(3))->default_item);
    EXPECT_EQ(file.find(load_command(3))->text, empty_slot_text);
    EXPECT_TRUE(file.find(load_command(3))->grayed);
    EXPECT_FALSE(halvex::app::menu_item_state(load_command(3), false).enabled);
}

} // namespace
