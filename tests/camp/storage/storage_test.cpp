// The storage's lists on a headless camp opened for the storage or the delivery counter: one
// item or, with Ctrl, the whole stack moves; the delivery box's receive-all row with its
// question and notices; captions through the checking formatter; the swap list in the camp.
#include "camp/storage/storage.h"
#include "store_fixture.h"

using namespace store_test;

namespace {

class Storage : public store_fixture {
protected:
    // Opens the facility's list `command` over the three inventories.
    std::shared_ptr<itemlike_menu_t> open_list(std::shared_ptr<facilitator_t> facility, std::int64_t command,
                                               std::vector<data::item_t> bag, std::vector<data::item_t> storage,
                                               std::vector<data::item_t> box = {})
    {
        data::bag_items() = inventory(std::move(bag), 3);
        data::storage_items() = inventory(std::move(storage), 2);
        data::delivery_items() = inventory(std::move(box), -1);
        system = start(std::move(facility));
        sounds.clear();
        decide_command(command);
        return top_menu<itemlike_menu_t>();
    }
    static std::vector<std::pair<std::int32_t, std::int32_t>> held(const data::inventory_t& inventory)
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const auto& e : inventory.items)
            out.emplace_back(e.id, e.count);
        return out;
    }
    // The list's first entry row: after the header and the sort row.
    static constexpr int first_entry = 2;
    using held_t = std::vector<std::pair<std::int32_t, std::int32_t>>;

    system_t* system = nullptr;
};

TEST_F(Storage, TheFacilitiesListTheCommandsThatOpenTheseLists)
{
    struct case_t {
        const char* name;
        std::shared_ptr<facilitator_t> facility;
        std::vector<std::int32_t> own;
    };
    const case_t cases[] = {
        {"refinery", std::make_shared<refinery_t>(), {59, 61}},
        {"storage", std::make_shared<storage_t>(), {62, 63}},
        {"delivery", std::make_shared<delivery_t>(), {64}},
    };
    camp_io_t game;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> own;
        c.facility->list_commands(game, false, [&](std::int32_t id, bool, std::uint32_t colour) {
            if (colour == command_colour::own) own.push_back(id);
        });
        EXPECT_EQ(own, c.own);
    }
}

TEST_F(Storage, EntrustingMovesOneItemOrWithCtrlTheWholeStack)
{
    auto list = open_list(std::make_shared<storage_t>(), storage_text::entrust, {stack(herb, 5)}, {});
    ASSERT_TRUE(list && list->widget);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    auto seen = rows(*list->widget);
    EXPECT_EQ(seen[0].text, "Entrust  Storage 0/2") << "the storage's entries and capacity";
    EXPECT_EQ(seen.back().value, itemlike_row::cancel);

    sounds.clear();
    decide_row(*list, first_entry);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_EQ(held(data::bag_items()), (held_t{{herb, 4}}));
    EXPECT_EQ(held(data::storage_items()), (held_t{{herb, 1}}));
    seen = rows(*list->widget);
    EXPECT_EQ(seen[0].text, "Entrust  Storage 1/2") << "the move's answer rebuilt the list";

    keyboard()[DIK_RCONTROL] = 0x80;
    decide_row(*list, first_entry);
    EXPECT_TRUE(data::bag_items().items.empty());
    EXPECT_EQ(held(data::storage_items()), (held_t{{herb, 5}}));
    seen = rows(*list->widget);
    EXPECT_EQ(seen[first_entry].value, itemlike_row::empty) << "the bag is empty now";
}

TEST_F(Storage, WithdrawingIntoAFullBagIsRefused)
{
    auto list = open_list(std::make_shared<storage_t>(), storage_text::withdraw,
                          {stack(stone, 9), stack(herb, 5), piece(sword, 0)}, {stack(herb, 1), stack(stone, 2)});
    ASSERT_TRUE(list && list->widget);
    EXPECT_EQ(rows(*list->widget)[0].text, "Withdraw  Bag 3/3");
    sounds.clear();
    decide_row(*list, first_entry);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "every herb stack is full";
    EXPECT_EQ(held(data::storage_items()), (held_t{{herb, 1}, {stone, 2}}));
    // A stack with room takes one more.
    data::bag_items().items[0].count = 8;
    sounds.clear();
    decide_row(*list, first_entry + 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_EQ(data::bag_items().items[0].count, 9);
    EXPECT_EQ(held(data::storage_items()), (held_t{{herb, 1}, {stone, 1}}));
}

TEST_F(Storage, DeliveryRowsGoToTheBagAndReceiveAllEmptiesTheBox)
{
    auto list =
        open_list(std::make_shared<delivery_t>(), storage_text::delivery, {}, {}, {stack(herb, 2), stack(stone, 3)});
    ASSERT_TRUE(list && list->widget);
    auto* plugin = dynamic_cast<delivery_menu_t::plugin_t*>(list->plugin.get());
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->held, 2u) << "made with the box's entries at the time";
    auto seen = rows(*list->widget);
    EXPECT_EQ(seen[0].text, "Receive  Bag 0/3");
    ASSERT_EQ(seen[first_entry].value, storage_text::receive_all) << "the first row receives everything";
    EXPECT_EQ(seen[first_entry].text, "{00}{00}Receive all");
    EXPECT_TRUE(seen[first_entry].enabled);
    EXPECT_EQ(seen[first_entry].colour, 0xFFFFFFFFu);

    // A plain row hands one item to the bag, not to the storage.
    decide_row(*list, first_entry + 1);
    EXPECT_EQ(held(data::bag_items()), (held_t{{herb, 1}}));
    EXPECT_TRUE(data::storage_items().items.empty());

    sounds.clear();
    decide_row(*list, first_entry);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    ASSERT_EQ(asked, std::vector<std::string>{"Receive everything into the storage?"});
    answers.back()(true);
    EXPECT_TRUE(data::delivery_items().items.empty());
    EXPECT_EQ(held(data::storage_items()), (held_t{{herb, 1}, {stone, 3}}));
    EXPECT_EQ(notices, std::vector<std::string>{"Everything went into the storage."});
    closings.back()();

    seen = rows(*list->widget);
    EXPECT_FALSE(seen[first_entry].enabled) << "an empty box greys the row";
    EXPECT_EQ(seen[first_entry].colour, 0xFF808080u);
    sounds.clear();
    decide_row(*list, first_entry);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(notices.back(), "Nothing has been delivered.");
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(Storage, AFullStorageThatStillTakesSomeKeepsTheRowEnabled)
{
    // The storage holds two entries of two; its herb stack can take two more herbs.
    auto list = open_list(std::make_shared<delivery_t>(), storage_text::delivery, {}, {stack(herb, 3), stack(stone, 9)},
                          {stack(stone, 1), stack(herb, 1)});
    ASSERT_TRUE(list && list->widget);
    EXPECT_TRUE(rows(*list->widget)[first_entry].enabled);
    decide_row(*list, first_entry);
    ASSERT_EQ(asked, std::vector<std::string>{"Not everything fits. Receive what fits?"});
    // No: nothing moves.
    answers.back()(false);
    EXPECT_EQ(data::delivery_items().items.size(), 2u);
    EXPECT_TRUE(notices.empty());
    decide_row(*list, first_entry);
    answers.back()(true);
    EXPECT_EQ(held(data::delivery_items()), (held_t{{stone, 1}})) << "the stone that did not fit stays";
    EXPECT_EQ(held(data::storage_items()), (held_t{{herb, 4}, {stone, 9}}));
    EXPECT_EQ(notices, std::vector<std::string>{"Some items were left."});

    // Now nothing of the box fits: the row is grey and says why.
    EXPECT_FALSE(rows(*list->widget)[first_entry].enabled);
    sounds.clear();
    decide_row(*list, first_entry);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(notices.back(), "The storage is full.");
}

TEST_F(Storage, TheDeliveryStateOfBoxAndStorage)
{
    struct case_t {
        const char* name;
        data::inventory_t box, storage;
        bool empty, full;
    };
    const case_t cases[] = {
        {"empty box", inventory({}, -1), inventory({}, 2), true, false},
        {"room in the storage", inventory({stack(herb, 1)}, -1), inventory({stack(stone, 1)}, 2), false, false},
        {"full, a stack takes part", inventory({stack(herb, 4)}, -1), inventory({stack(herb, 4)}, 1), false, false},
        {"full, nothing fits", inventory({stack(herb, 1)}, -1), inventory({stack(stone, 1)}, 1), false, true},
        {"no limit", inventory({piece(sword, 0)}, -1), inventory({stack(stone, 1)}, -1), false, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const auto state = delivery_menu_t::delivery_state(c.box, c.storage);
        EXPECT_EQ(state.empty, c.empty);
        EXPECT_EQ(state.full, c.full);
        EXPECT_EQ(state.receive_all_enabled(), !c.empty && !c.full);
    }
}

TEST_F(Storage, CaptionsGoThroughTheCheckingFormatter)
{
    const data::inventory_t bag = inventory({stack(herb, 1), stack(stone, 1)}, 20);
    struct case_t {
        const char* name;
        const char* format;
        std::string caption;
    };
    const case_t cases[] = {
        {"the sample form", "%s  Bag %u/%u", "Withdraw  Bag 2/20"},
        {"a width", "%s %3u/%u", "Withdraw   2/20"},
        {"a text where a number goes stays raw", "%s %s %u", "%s %s %u"},
        {"a float conversion stays raw", "%s %f", "%s %f"},
        {"fewer conversions leave the rest out", "%s", "Withdraw"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        texts.set(0, storage_text::bag_caption, {c.format});
        EXPECT_EQ(std::string(counted_caption(storage_text::bag_caption, storage_text::withdraw, bag).c_str()),
                  c.caption);
    }
    const data::inventory_t unlimited = inventory({}, -1);
    texts.set(0, storage_text::bag_caption, {"%s %u/%u"});
    EXPECT_EQ(std::string(counted_caption(storage_text::bag_caption, storage_text::withdraw, unlimited).c_str()),
              "Withdraw 0/4294967295")
        << "no limit is the largest unsigned capacity, not a refused negative";
}

TEST_F(Storage, TheSwapListIsNeverEnabledInTheCamp)
{
    data::bag_items() = inventory({stack(herb, 1)}, 3);
    system = start(std::make_shared<storage_t>());
    auto command = top_menu<command_menu_t>();
    ASSERT_TRUE(command);
    inputter::state_t state;
    auto record = std::make_shared<data::item_t>(stack(stone, 1));
    ASSERT_TRUE(open_itemlike_submenu(
        *command, std::make_unique<swap_menu_t::plugin_t>(io.get(), &data::bag_items(), hvdl_string_t("Swap"), record),
        state, query_decide_handler));
    auto list = top_menu<itemlike_menu_t>();
    ASSERT_TRUE(list && list->widget);
    const auto seen = rows(*list->widget);
    EXPECT_EQ(seen[0].text, "Swap");
    const auto entry = std::find_if(seen.begin(), seen.end(), [](const row_seen_t& r) { return r.item_row; });
    ASSERT_NE(entry, seen.end());
    EXPECT_FALSE(entry->enabled);
    // Deciding the row anyway reaches the camp's exchange, which refuses.
    const swap_menu_t::data_t row(stack(herb, 1), nullptr, 0, record, io.get());
    menu2::CMenu2Item item;
    sounds.clear();
    EXPECT_EQ(row.query(*list, item, state, false), io_t::refused);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
}

} // namespace
