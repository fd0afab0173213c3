// The tool target lists: which rows each enables, what deciding a target asks of the game
// state, and what stays when the game state refuses.
#include "../bag/item_menu_fixture.h"
#include "battle/btConfig/bt_config.h"
#include "camp/tools/tool_menus.h"

using namespace camp_test;

namespace {

class ToolMenus : public item_menu_fixture {
protected:
    std::shared_ptr<itemlike_menu_t> open(std::unique_ptr<itemlike_plugin_t> plugin)
    {
        inputter::state_t state;
        if (!open_tool_list(*opener(), std::move(plugin), state)) return nullptr;
        sounds.clear();
        return top<itemlike_menu_t>();
    }
    // (bag index, enabled) of every entry row.
    static std::vector<std::pair<std::int32_t, bool>> entry_rows(widget::menu::menu_t& widget)
    {
        std::vector<std::pair<std::int32_t, bool>> out;
        widget.for_each_row([&](any::CAny& v, menu2::CMenu2Item&, menu2::CMenu2Item*) {
            if (const item_row_t* r = item_row(v))
                if (const auto* d = dynamic_cast<const inventory_row_t*>(r->first.get()))
                    out.emplace_back(d->index, r->second);
            return true;
        });
        return out;
    }
    static bool decide_entry(widget::menu::menu_t& widget, std::int32_t index)
    {
        return decide_row(widget, [index](const any::CAny& v) {
            const item_row_t* r = item_row(v);
            const auto* d = r ? dynamic_cast<const inventory_row_t*>(r->first.get()) : nullptr;
            return d && d->index == index;
        });
    }

    info::unitinf_t lens = make_item_info(0x21000040, 10, tool_kind::appraise);
    info::unitinf_t sender = make_item_info(0x21000041, 10, tool_kind::transfer);
    info::unitinf_t herb = make_item_info(0x21000042, 10);
    info::unitinf_t keepsake = make_item_info(0x21000043, 10, 0, 0x02); // never transferred
    info::unitinf_t blade = make_item_info(0x21000044, 7);
};

} // namespace

TEST_F(ToolMenus, TheAppraisalListInTheCampEnablesButRefuses)
{
    start(false);
    data::item_t hidden = entry(blade.key(), 0, &blade);
    hidden.flags = data::item_t::equipment | data::item_t::name_hidden;
    data::bag_items().items = {entry(lens.key(), 1, &lens), hidden, entry(herb.key(), 3, &herb)};
    const auto list = open(make_tool_plugin(io.get(), tool_kind::appraise, {lens.key(), 0, nullptr}));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->sort_modes().empty()) << "a tool list offers no sort";
    const auto rows = entry_rows(*list->widget);
    ASSERT_EQ(rows.size(), 3u);
    // The list sorts itself: each row is read by its index.
    for (const auto& [index, on] : rows)
        EXPECT_EQ(on, !data::bag_items().items[std::size_t(index)].is_name_known()) << index;

    const auto hidden_at = std::find_if(rows.begin(), rows.end(), [](auto& r) { return r.second; })->first;
    ASSERT_TRUE(decide_entry(*list->widget, hidden_at));
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "the camp refuses the tool's use";
    EXPECT_TRUE(io->called("mark_identified"));
    EXPECT_TRUE(data::bag_items().items[std::size_t(hidden_at)].is_name_known())
        << "the mark stays although the use was refused";
}

TEST_F(ToolMenus, AppraisingInTheDungeonUsesTheToolFoundAgain)
{
    start(true);
    data::item_t hidden = entry(herb.key(), 1, &herb);
    hidden.flags = data::item_t::name_hidden;
    // The tool moved from where the list remembers it (index 2) to index 0.
    data::bag_items().items = {entry(lens.key(), 1, &lens), hidden};
    auto plugin = std::make_unique<appraise_menu_t::plugin_t>(io.get(), tool_ref_t{lens.key(), 2, nullptr});
    const auto list = open(std::move(plugin));
    ASSERT_TRUE(list);
    const std::int32_t hidden_at = data::bag_items().items[0].id == herb.key() ? 0 : 1;
    const std::int32_t tool_at = 1 - hidden_at;
    const std::string use = "use_item " + std::to_string(tool_at) + " 0 " + std::to_string(hidden_at + 1);
    io->answers[use] = io_t::close_all;
    ASSERT_TRUE(decide_entry(*list->widget, hidden_at));
    EXPECT_TRUE(io->called(use));
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
}

TEST_F(ToolMenus, TransferRowsInTheDungeon)
{
    start(true);
    data::storage_items().items.clear();
    data::storage_items().limit = 10;
    data::item_t hidden = entry(herb.key(), 1, &herb);
    hidden.flags = data::item_t::name_hidden;
    struct case_t {
        const char* name;
        std::vector<data::item_t> bag;
        std::vector<bool> enabled; // by bag index
    };
    const case_t cases[] = {
        {"a single tool is not sent", {entry(sender.key(), 1, &sender), entry(herb.key(), 2, &herb)}, {false, true}},
        {"a stack of two tools is", {entry(sender.key(), 2, &sender)}, {true}},
        {"a no-transfer item and a hidden one",
         {entry(sender.key(), 1, &sender), entry(keepsake.key(), 1, &keepsake), hidden},
         {false, false, false}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        data::bag_items().items = c.bag;
        auto plugin = std::make_unique<transfer_menu_t::plugin_t>(io.get(), tool_ref_t{sender.key(), 0, nullptr});
        // The tool list sorts the bag: keep the order for the check.
        app::shell_settings_t saved = app::shell_settings();
        app::shell_settings().BtlSortMode = 0;
        const auto list = open(std::move(plugin));
        app::shell_settings() = saved;
        ASSERT_TRUE(list);
        for (const auto& [index, on] : entry_rows(*list->widget)) {
            const data::item_t& e = data::bag_items().items[std::size_t(index)];
            const auto original = std::find_if(c.bag.begin(), c.bag.end(), [&](auto& b) { return b.id == e.id; });
            EXPECT_EQ(on, c.enabled[std::size_t(original - c.bag.begin())]) << index;
        }
        list->close_to_command();
        run_camp_frame();
    }
}

TEST_F(ToolMenus, TransferringIntoAFullStorageNoticesAndClosesEverything)
{
    start(true);
    data::storage_items().items = {entry(herb.key(), 1, &herb)};
    data::storage_items().limit = 1;
    data::bag_items().items = {entry(sender.key(), 2, &sender), entry(blade.key(), 0, &blade)};
    data::bag_items().items[1].flags |= data::item_t::equipment;
    auto list = open(std::make_unique<transfer_menu_t::plugin_t>(io.get(), tool_ref_t{sender.key(), 0, nullptr}));
    ASSERT_TRUE(list);
    const auto rows = entry_rows(*list->widget);
    const auto blade_row = std::find_if(rows.begin(), rows.end(), [](auto& r) {
        return data::bag_items().items[std::size_t(r.first)].id == 0x21000044;
    });
    ASSERT_NE(blade_row, rows.end());
    EXPECT_TRUE(blade_row->second) << "a full storage leaves the row enabled";
    const std::weak_ptr<itemlike_menu_t> weak = list;
    ASSERT_TRUE(decide_entry(*list->widget, blade_row->first));
    EXPECT_EQ(io->notices, std::vector<std::string>{battle::bt_text_get(0, 255).c_str()});
    EXPECT_EQ(data::storage_items().items.size(), 1u) << "nothing moved";
    list.reset();
    run_camp_frame();
    EXPECT_TRUE(weak.expired()) << "every menu closed";
}

TEST_F(ToolMenus, ADisabledNameIsDimmed)
{
    EXPECT_EQ(dim_colour_tags("[ff8040]Cloak[]"), "[884020]Cloak[]");
    EXPECT_EQ(dim_colour_tags("[F84a]x"), "[8425]x") << "lower-case digits read as upper case";
    EXPECT_EQ(dim_colour_tags("[gg]x [1]"), "[gg]x [1]") << "only hex tags";
}

TEST_F(ToolMenus, StrengtheningPreviewsAndRaisesUpToTheLimit)
{
    start(false);
    bt_config_ensure_loaded();
    const std::int32_t limit = bt_config_get_int(10, 99);
    // A plus tool of 3 on a sword one below the limit rises by one.
    info::skillinf_t effect{};
    effect.set(0, 0x21000045);
    effect.set(28, 14);
    effect.set(32, 3);
    effect.set(36, 7);
    data::item_t sword = entry(blade.key(), 0, &blade);
    sword.flags |= data::item_t::equipment;
    sword.value = std::uint32_t(limit - 1);
    data::bag_items().items = {sword};
    auto holding = std::make_shared<inventory_holding_t>(&data::bag_items());
    extra_menu_t::data_t row(io.get(), sword, holding, 0, {0x21000045, 1, nullptr});
    row.effect = &effect;
    EXPECT_TRUE(row.enabled());
    EXPECT_EQ(row.preview_value(), -1) << "the plus can only rise by one";
    effect.set(36, 8);
    EXPECT_FALSE(row.enabled()) << "a tool for armour";
    EXPECT_EQ(row.preview_value(), 1) << "an appraised piece the tool reads";
}

TEST_F(ToolMenus, ConversionEnablesOnlyTheFood)
{
    info::unitinf_t food = make_item_info(0x21000046, 10);
    food.set(8, food2sweets_menu_t::food_reference);
    start(true);
    data::bag_items().items = {entry(food.key(), 1, &food), entry(herb.key(), 1, &herb)};
    info::skillinf_t skill{};
    skill.set(0, 0x10050008);
    const auto list = open(std::make_unique<food2sweets_menu_t::plugin_t>(io.get(), &skill));
    ASSERT_TRUE(list);
    for (const auto& [index, on] : entry_rows(*list->widget))
        EXPECT_EQ(on, data::bag_items().items[std::size_t(index)].id == food.key()) << index;
    const std::int32_t food_at = data::bag_items().items[0].id == food.key() ? 0 : 1;
    io->answers["use_skill_on_item " + std::to_string(food_at)] = io_t::relayout;
    ASSERT_TRUE(decide_entry(*list->widget, food_at));
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
}

TEST_F(ToolMenus, SummoningRowsShowTheLevelThroughTheCheckingFormatter)
{
    start(true);
    auto& valets = data::game_records().dvalet.edit();
    const auto saved = valets;
    valets.clear();
    valets[0x21100010].level.level = 7;
    valets[0x21100011].info_flag = 1; // absent: not listed
    valets[0x21100012].level.level = 3;
    info::skillinf_t skill{};
    skill.set(0, summon2_menu_t::camp_skill);
    io->yes = {"can_use_skill", "valet_available 554696720", "valet_on_floor 554696722"};
    struct case_t {
        const char* name;
        const char* text;
        const char* first;
    };
    const case_t cases[] = {
        {"a level text", "Lv %u", "Lv 7"},
        {"a text that asks for a string is kept raw", "Lv %s", "Lv %s"},
        {"two numbers asked, one given: kept raw", "%u/%u", "%u/%u"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        texts.set(0, summon2_menu_t::level_text, {c.text});
        const auto list = open(std::make_unique<summon2_menu_t::plugin_t>(io.get(), &skill));
        ASSERT_TRUE(list);
        std::vector<std::pair<std::string, std::uint32_t>> seen;
        std::vector<bool> enabled;
        list->widget->for_each_row([&](any::CAny& v, menu2::CMenu2Item& item, menu2::CMenu2Item* second) {
            if (const item_row_t* r = item_row(v)) {
                seen.emplace_back(second ? second->text : std::string(), item.colours[0]);
                enabled.push_back(r->second);
            }
            return true;
        });
        ASSERT_EQ(seen.size(), 2u) << "the absent valet is left out";
        EXPECT_NE(seen[0].first.find(c.first), std::string::npos) << seen[0].first;
        EXPECT_EQ(enabled, (std::vector<bool>{true, false}));
        EXPECT_EQ(seen[1].second, summon2_menu_t::present_colour) << "a valet on the floor";
        list->close_to_command();
        run_camp_frame();
    }
    io->answers["use_skill_aimed 554696720"] = io_t::close_all;
    const auto list = open(std::make_unique<summon2_menu_t::plugin_t>(io.get(), &skill));
    ASSERT_TRUE(decide_row(*list->widget, [](const any::CAny& v) {
        const item_row_t* r = item_row(v);
        return r && r->second;
    }));
    EXPECT_TRUE(io->called("use_skill_aimed 554696720"));
    data::game_records().dvalet.edit() = saved;
}

TEST_F(ToolMenus, TransferMovesOneItemAndUsesTheToolWhereItNowLies)
{
    for (const bool dungeon : {true, false}) {
        SCOPED_TRACE(dungeon ? "in the dungeon" : "in the camp");
        start(dungeon);
        data::storage_items().items.clear();
        data::storage_items().limit = 10;
        data::bag_items().items = {entry(herb.key(), 1, &herb), entry(sender.key(), 2, &sender)};
        io->answers = {{"use_item 0 0 1", io_t::relayout}};
        auto holding = std::make_shared<inventory_holding_t>(&data::bag_items());
        const transfer_menu_t::data_t row(io.get(), data::bag_items().items[0], holding, 0, {sender.key(), 1, nullptr});
        inputter::state_t state;
        menu2::CMenu2Item item;
        auto list = open(std::make_unique<transfer_menu_t::plugin_t>(io.get(), tool_ref_t{sender.key(), 1, nullptr}));
        ASSERT_TRUE(list);
        sounds.clear();
        EXPECT_EQ(row.query(*list, item, state, false), io_t::relayout);
        EXPECT_TRUE(io->called("use_item 0 0 1")) << "the herb's slot emptied: the tool moved up one";
        ASSERT_EQ(data::storage_items().items.size(), 1u);
        EXPECT_EQ(data::storage_items().items[0].id, herb.key());
        EXPECT_EQ(io->log_lines.size(), dungeon ? 0u : 1u)
            << "outside the dungeon the move is logged; in it the battle shows it";
        EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
        list->close_all();
        list.reset();
        run_camp_frame();
        release_immediate_process();
        io->calls.clear();
        io->log_lines.clear();
    }
}

TEST_F(ToolMenus, StrengtheningChangesThePieceThenUsesTheTool)
{
    start(false);
    bt_config_ensure_loaded();
    const std::int32_t limit = bt_config_get_int(10, 99);
    info::unitinf_t booster = make_item_info(0x21000047, 10, tool_kind::extra);
    info::skillinf_t effect{};
    effect.set(0, booster.key());
    effect.set(28, 14);
    effect.set(32, 3);
    effect.set(36, 7);
    data::item_t sword = entry(blade.key(), 0, &blade);
    sword.flags |= data::item_t::equipment;
    sword.value = std::uint32_t(limit - 1);
    data::bag_items().items = {entry(booster.key(), 1, &booster), sword};
    auto holding = std::make_shared<inventory_holding_t>(&data::bag_items());
    extra_menu_t::data_t row(io.get(), sword, holding, 1, {booster.key(), 0, nullptr});
    row.effect = &effect;
    auto list = open(std::make_unique<extra_menu_t::plugin_t>(io.get(), tool_ref_t{booster.key(), 0, nullptr}));
    ASSERT_TRUE(list);
    inputter::state_t state;
    menu2::CMenu2Item item;
    io->answers = {{"use_item 0 2 2", io_t::close_commands}};
    EXPECT_EQ(row.query(*list, item, state, false), io_t::close_commands);
    EXPECT_EQ(data::bag_items().items[1].level(), limit) << "raised by one, to the limit";

    extra_menu_t::data_t at_limit(io.get(), data::bag_items().items[1], holding, 1, {booster.key(), 0, nullptr});
    at_limit.effect = &effect;
    EXPECT_FALSE(at_limit.enabled()) << "at the limit the row is grey";
}

TEST_F(ToolMenus, TheCampsOwnInterfaceRefusesAnAppraisalAndKnowsNothingMore)
{
    start(false, std::make_shared<camp_io_t>());
    data::item_t hidden = entry(herb.key(), 1, &herb);
    hidden.flags = data::item_t::name_hidden;
    data::bag_items().items = {entry(lens.key(), 1, &lens), hidden};
    app::shell_settings().BtlSortMode = 0;
    auto list = open(make_tool_plugin(system->io.get(), tool_kind::appraise, {lens.key(), 0, nullptr}));
    ASSERT_TRUE(list);
    ASSERT_TRUE(decide_entry(*list->widget, 1));
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_FALSE(data::bag_items().items[1].is_name_known()) << "the camp marks nothing";
    ASSERT_EQ(data::bag_items().items.size(), 2u) << "and uses no tool";
}
