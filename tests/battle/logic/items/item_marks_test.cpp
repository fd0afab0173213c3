// Identification marks: the carried items of a kind and the run's state of the kind.
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/item.h"
#include "battle/logic/items/item_marks.h"
#include "battle/unit/unit_fixture.h"

#include <gtest/gtest.h>

namespace {

namespace data = halvex::data;
namespace logic = halvex::battle::logic;

constexpr std::int32_t marked_herb = 0x21000042, marked_stone = 0x21000043;

class item_marks_test : public unit_fixture {
protected:
    static data::item_t carried(std::int32_t id, std::uint32_t flags)
    {
        data::item_t item;
        item.id = id;
        item.flags = flags;
        item.count = 1;
        return item;
    }
    static data::inventory_t& bag() { return data::game_records().items.edit(); }
    static const std::vector<data::item_t>& items() { return data::game_records().items.ensure_decoded().items; }
};

TEST_F(item_marks_test, EveryCarriedItemOfTheKindBecomesKnown)
{
    bag().items = {carried(marked_herb, data::item_t::name_hidden | data::item_t::equipment),
                   carried(marked_stone, 0x08), carried(marked_herb, 0x08 | 0x40)};
    logic::mark_item_entries(marked_herb);
    EXPECT_EQ(items()[0].flags, data::item_t::name_known | data::item_t::equipment) << "the equipped bit stays";
    EXPECT_EQ(items()[1].flags, 0x08u) << "another kind";
    EXPECT_EQ(items()[2].flags, 0x10u | 0x40u);

    SCOPED_TRACE("no item of the kind: nothing changes, but the stored bytes go stale");
    data::game_records().items.ensure_encoded();
    ASSERT_TRUE(data::game_records().items.stored_valid());
    logic::mark_item_entries(0x21000099);
    EXPECT_FALSE(data::game_records().items.stored_valid());
    EXPECT_EQ(items()[1].flags, 0x08u);
}

TEST_F(item_marks_test, RunStateReportsOnlyNews)
{
    bag().items = {carried(marked_herb, 0x08)};
    EXPECT_FALSE(logic::mark_item_known(0));
    EXPECT_TRUE(logic::mark_item_known(marked_herb));
    EXPECT_EQ(data::item_state_of(marked_herb), (data::item_state_t{2, 1}));
    bag().items[0].flags = 0x08;
    EXPECT_FALSE(logic::mark_item_known(marked_herb)) << "already known to the run";
    EXPECT_EQ(items()[0].flags, 0x10u) << "the items are marked again";
}

} // namespace
