// A message page listing the sample items by their formatted names: glyph codes, the red span
// of a worn fixed piece, an append word, a plus value, a stack count and a hidden name; and the
// sample scenario's item scene.
#include "base/archive/archive.h"
#include "base/archive/pak_directory.h"
#include "battle/data/game_records.h"
#include "battle/data/item.h"
#include "battle/data/item_selection.h"
#include "battle/data/reset.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"
#include "battle/script/script_families.h"
#include "battle/text/bt_text.h"
#include "menu/widget/image_table.h"
#include "script/scenario_fixture.h"
#include "testing/game_text.h"

#include <vector>

namespace {

using halvex::data::item_t;

std::string lua_string(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text)
        out += "\\" + std::to_string(int(c));
    return out + "\"";
}

item_t piece(std::int32_t id, std::int32_t level = 0, std::int32_t a0 = 0, std::int32_t a1 = 0)
{
    item_t item = item_t::make(info_table_find(id), 0);
    item.value = static_cast<std::uint32_t>(level);
    item.extra[0] = a0;
    item.extra[1] = a1;
    return item;
}

class ItemPageGolden : public scenario_window_fixture {
protected:
    void SetUp() override
    {
        scenario_window_fixture::SetUp();
        halvex::data::reset_game_globals();
        texts_ = halvex::battle::bt_text_table_t::sample();
        halvex::battle::set_bt_text_source(&texts_);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        halvex::data::reset_game_globals();
        scenario_window_fixture::TearDown();
    }

    // Gives the sample item kinds glyph codes by their low byte: the sample's picture table
    // with their records added, in an archive mounted after the sample's as a patch ships.
    // A loose "data\btImage.dat" would not do: the archive's table shadows it.
    void mount_item_glyphs()
    {
        std::vector<record_builder> pictures;
        for (const halvex::imageinf_t& record : halvex::imageinf_table())
            pictures.push_back(record_builder(sizeof record).put(0, record));
        ASSERT_FALSE(pictures.empty()) << "the sample's picture table did not load";
        for (std::int32_t id = 0x21000001; id <= 0x21000010; ++id)
            pictures.push_back(record_builder(64).i32(0, id).i32(4, id & 0xFF));
        pictures.push_back(record_builder(64).i32(0, 0x210000FF).i32(4, 0xFF));
        const std::vector<std::uint8_t> table = fld1_file(64, pictures);
        const std::string patch = dir_ + "/patch.pak";
        testing_env::write_file_bytes(
            patch, halvex::archive::build_pak({{"data\\btImage.dat", {table.begin(), table.end()}}}));
        ASSERT_TRUE(halvex::archive::mount(platform::wide_from_utf8(patch)));
        halvex::unload_picture_tables();
    }

    halvex::battle::bt_text_table_t texts_;
};

TEST_F(ItemPageGolden, TheSampleItemsAsTheirNamesRead)
{
    ASSERT_NO_FATAL_FAILURE(mount_item_glyphs());
    constexpr std::int32_t potion = 0x21000001, sword = 0x21000003, old_sword = 0x21000008;
    item_t stack = item_t::make(info_table_find(potion), 0);
    stack.count = 3;
    item_t worn_hidden = piece(old_sword);
    worn_hidden.flags |= item_t::fixed;
    worn_hidden.count = 10; // worn by the player unit
    const std::string lines[] = {
        halvex::data::format_stack_count(stack).str(),
        halvex::data::item_short_name(piece(sword, 3, 3), true).str(),
        halvex::data::item_short_name(worn_hidden, true).str(),
    };
    EXPECT_EQ(lines[0], "{01}Potion x3");
    EXPECT_EQ(lines[2], "{ff}[ff8080]Unknown Strange weapon[]") << "the hidden name, red while worn";
    std::string body;
    for (const std::string& line : lines)
        body += "_text(" + lua_string(line) + ") ";
    enter("items", body + "_page(1, 0, false) wait()");
    frame();
    click(); // the rest of the page at once
    frames(2);
    const auto all = picture();
    std::vector<std::uint32_t> strip(all.begin() + std::ptrdiff_t(520) * 1280, all.end());
    EXPECT_TRUE(golden::matches("battle_item_names_page", strip, 1280, 200, 8));
}

// The sample scenario's item scene: it makes a potion and a sword, adds both to the bag and
// lists the bag's entries by their long names, with the sample data's own texts.
class ItemSceneGolden : public ItemPageGolden {
protected:
    void SetUp() override
    {
        // The item functions join the script host when it is made, during the set-up.
        halvex::data::register_with_script_engine();
        ItemPageGolden::SetUp();
        halvex::battle::set_bt_text_source(nullptr);
    }
};

TEST_F(ItemSceneGolden, TheBagsItemsByTheirLongNames)
{
    ASSERT_EQ(ExecScriptLabel(path_of("item-scene").c_str(), "top"), 1) << "the sample scene from the archive";
    frame();
    click(); // the rest of the page at once
    frames(2);

    const auto& bag = halvex::data::game_records().items.ensure_decoded().items;
    ASSERT_EQ(bag.size(), 2u);
    EXPECT_EQ(bag[0].count, 3);
    EXPECT_EQ(bag[1].level(), 2);
    EXPECT_EQ(halvex::data::selected_item_index(), 2) << "the sword was selected last";
    EXPECT_EQ(halvex::data::item_long_name(bag[1], true).str(), testing_env::cp932("{00}剣 +2"))
        << "the sample's picture table has no record of the sword";
    EXPECT_EQ(log_text().find("_text: warning"), std::string::npos) << "every line fits the window";
    const auto& log = GetMessageLog().entries;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].msg.back(), testing_env::cp932("剣 +2")) << "the page shows no icon code of the item menus";

    const auto all = picture();
    std::vector<std::uint32_t> strip(all.begin() + std::ptrdiff_t(520) * 1280, all.end());
    EXPECT_TRUE(golden::matches("battle_item_scene_page", strip, 1280, 200, 8));
}

} // namespace
