// The item row: its key, its count text and whether it can go on a shortcut key, over item
// kinds written as a table.
#include "battle/info/tables.h"
#include "battle/info_fixture.h"
#include "battle/text/bt_text.h"
#include "camp/itemlike/fill.h"
#include "camp/itemlike/itemlike.h"
#include "menu/layer/grid_menu.h"

#include <gtest/gtest.h>
#include <string>

using halvex::data::item_t;
namespace camp = halvex::camp;

namespace {
constexpr std::int32_t herb = 0x06000001, scroll = 0x0A000002, sword = 0x07000010, gem = 0x0B000003;

// The menus decide when a row is enabled; here every row is.
struct enabled_row_t : camp::item_data_t {
    using item_data_t::item_data_t;
    bool enabled() const override { return true; }
    std::int32_t query(camp::itemlike_menu_t&, menu2::CMenu2Item&, const halvex::inputter::state_t&,
                       bool) const override
    {
        return answer;
    }
    std::int32_t answer = 0;
    std::unique_ptr<camp::itemlike_data_t> clone() const override { return std::make_unique<enabled_row_t>(*this); }
};

class ItemData : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        // Herbs stack up to 5, scrolls do not stack.
        const auto kind = [](std::int32_t id, std::int32_t type, std::int32_t limit) {
            return record_builder(76).i32(0, id).i32(12, type).i32(24, limit).u8(68, 1);
        };
        write_table("btUnit", 76, {kind(herb, 6, 5), kind(scroll, 10, 1), kind(sword, 7, 0), kind(gem, 11, 9)});
        write_table("btSkill", 88, {});
        write_table("btPassive", 48, {});
        texts_ = halvex::battle::bt_text_table_t::sample();
        halvex::battle::set_bt_text_source(&texts_);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        info_fixture::TearDown();
    }
    static item_t entry(std::int32_t id, std::int32_t count, std::uint32_t flags = item_t::name_known)
    {
        item_t e;
        e.id = id;
        e.info = info_table_find(id);
        e.flags = flags;
        e.count = count;
        return e;
    }
    halvex::battle::bt_text_table_t texts_;
};

TEST_F(ItemData, CountTextShowsStacksAndKindsThatStack)
{
    struct case_t {
        const char* name;
        item_t item;
        const char* count;
    };
    item_t worn = entry(sword, 10, item_t::name_known | item_t::equipment);
    worn.value = 3;
    const case_t cases[] = {
        {"a stack of 5", entry(herb, 5), "x5"},
        {"one of a kind that stacks", entry(herb, 1), "x1"},
        {"one of a kind that does not stack", entry(scroll, 1), ""},
        {"two of a kind that does not stack", entry(scroll, 2), "x2"},
        {"an equipped piece", worn, ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const enabled_row_t row(0, c.item);
        EXPECT_EQ(std::string(row.sub_text().c_str()), c.count);
    }
}

TEST_F(ItemData, KeyAndShortcutTargets)
{
    item_t worn = entry(sword, 10, item_t::name_known | item_t::equipment);
    worn.value = 3;
    EXPECT_EQ(enabled_row_t(0, worn).key().first, std::uint32_t(sword));
    EXPECT_TRUE(enabled_row_t(0, entry(herb, 1)).is_shortcut_target());
    EXPECT_FALSE(enabled_row_t(0, entry(herb, 1, item_t::name_hidden)).is_shortcut_target())
        << "an item whose name is not known";
    EXPECT_FALSE(enabled_row_t(0, entry(gem, 1)).is_shortcut_target()) << "type 11";
    EXPECT_FALSE(enabled_row_t(0, item_t{}).is_shortcut_target()) << "an empty entry";
    // The text starts with the wearer's glyph (none for an unworn item) and carries the name.
    const std::string text = enabled_row_t(0, entry(herb, 1)).text().c_str();
    EXPECT_EQ(text.substr(0, 4), "{00}");
    const enabled_row_t original(7, entry(herb, 4));
    const auto copy = original.clone();
    const auto* copied = dynamic_cast<const enabled_row_t*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->owner, 7u);
    EXPECT_EQ(copied->item.count, 4);
}

TEST_F(ItemData, RowFinderMatchesByIdOrSlotAndWearer)
{
    item_t worn = entry(sword, 10, item_t::name_known | item_t::equipment);
    const std::vector<item_t> list{entry(herb, 3), worn, entry(scroll, 1)};
    // The rows of a widget walk: a header value, then one item row per entry.
    std::vector<any::CAny> values{any::CAny()};
    for (const item_t& e : list)
        values.push_back(any::CAny::hold(camp::item_row_t(std::make_shared<enabled_row_t>(0, e), true)));
    const auto find = [&](camp::cursor_memory_t record, bool by_slot) {
        std::int32_t found = -1;
        camp::row_finder_t finder{
            &record, [](const camp::itemlike_data_t& row) { return &dynamic_cast<const enabled_row_t&>(row).item; },
            by_slot, &found};
        menu2::CMenu2Item item;
        for (auto& v : values)
            if (!finder(v, item, nullptr)) break;
        return found;
    };
    struct case_t {
        const char* name;
        camp::cursor_memory_t record;
        bool by_slot;
        std::int32_t found;
    };
    const case_t cases[] = {
        {"by id", {scroll, 0, 0}, false, 3},
        {"by id, another wearer", {sword, 0, 20}, false, -1},
        {"by id, the wearer", {sword, 0, 10}, false, 2},
        {"by slot: the worn weapon", {0, 0, 10}, true, 2},
        {"by slot: anything else", {0, 3, 0}, true, 1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find(c.record, c.by_slot), c.found);
    }
    camp::cursor_memory_t record{herb, 0, 0};
    camp::row_finder_t without{&record, {}, false, nullptr};
    menu2::CMenu2Item item;
    EXPECT_THROW(without(values[1], item, nullptr), std::bad_function_call);
}

} // namespace
