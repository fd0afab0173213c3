// The item-like menu and its fill on the headless camp: the sort row by "BtlSortMode" and
// shift, the empty and cancel rows in and out of the dungeon, decides and the digit keys.
#include "../system/camp_fixture.h"
#include "app/settings.h"
#include "battle/keycfg/keycfg.h"
#include "battle/text/bt_text.h"
#include "camp/command/command_menu.h"
#include "camp/itemlike/fill.h"
#include "camp/itemlike/itemlike.h"
#include "camp/skills/register_shortcut.h"
#include "platform/input/dinput.h"

using namespace camp_test;

namespace {

struct menu_row_seen_t {
    std::int64_t value = -1; // -1 for a row without an integer value
    std::uint32_t flags = 0;
    std::uint32_t colour = 0;
    std::string text;
};

class plain_data_t : public itemlike_data_t {
public:
    plain_data_t(std::uint32_t id, bool enabled) : id(id), on(enabled) {}
    key_t key() const override { return {id, 0}; }
    hvdl_string_t text() const override { return hvdl_string_t(("row " + std::to_string(id)).c_str()); }
    hvdl_string_t sub_text() const override { return {}; }
    bool enabled() const override { return on; }
    bool is_shortcut_target() const override { return true; }
    void describe(description_list_t&, bool) const override {}
    void on_focus(description_list_t&) const override {}
    std::int32_t query(camp::itemlike_menu_t&, menu2::CMenu2Item&, const inputter::state_t&, bool) const override
    {
        return answer;
    }
    std::int32_t answer = 0;
    std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<plain_data_t>(*this); }
    std::uint32_t id;
    bool on;
};

struct test_plugin_t : packed_itemlike_plugin_t {
    test_plugin_t(data::inventory_t* inventory, bool dungeon, bool cancel)
        : packed_itemlike_plugin_t(nullptr, inventory), dungeon(dungeon), cancel(cancel)
    {
    }
    hvdl_string_t caption() override { return hvdl_string_t("Bag"); }
    bool wants_cancel_row() override { return cancel; }
    bool in_dungeon() override { return dungeon; }
    bool digit_keys_decide() override { return decide_keys; }
    bool digit_keys_register() override { return register_keys; }
    std::unique_ptr<itemlike_data_t> make_row(const data::item_t& entry, std::int32_t) override
    {
        return std::make_unique<plain_data_t>(std::uint32_t(entry.id), entry.count != 0);
    }
    std::int32_t cancel_override(inputter::state_t&) override { return override_result; }
    std::int32_t sort_policy() override { return policy; }
    bool dungeon, cancel;
    std::int32_t policy = 0;
    bool decide_keys = false, register_keys = false;
    std::int32_t override_result = -2;
};

class ItemlikeMenu : public camp_fixture {
protected:
    void SetUp() override
    {
        camp_fixture::SetUp();
        saved_settings = app::shell_settings();
        saved_keys = data::key_config();
        data::key_config() = data::KEYCFG::make_defaults();
        texts = battle::bt_text_table_t::sample();
        battle::set_bt_text_source(&texts);
        system = start_camp(0, 1);
    }
    void TearDown() override
    {
        battle::set_bt_text_source(nullptr);
        keyboard()[DIK_LSHIFT] = keyboard()[DIK_RSHIFT] = 0;
        app::shell_settings() = saved_settings;
        press_slot(-1);
        data::key_config() = saved_keys;
        camp_fixture::TearDown();
    }
    static BYTE* keyboard() { return di_application().keyboard_state; }
    // The number key of a slot goes down in this step (-1 lets every one go).
    static void press_slot(int slot)
    {
        for (int k = 0; k < 10; ++k)
            keyboard()[DIK_1 + k] = di_application().keyboard_prev[DIK_1 + k] = 0;
        if (slot >= 0) keyboard()[DIK_1 + slot] = 0x80;
    }
    static data::item_t entry(std::int32_t id, std::int32_t count)
    {
        data::item_t e;
        e.id = id;
        e.count = count;
        e.flags = data::item_t::name_known;
        return e;
    }
    std::shared_ptr<itemlike_menu_t> open(std::unique_ptr<test_plugin_t> plugin)
    {
        plugin_raw = plugin.get();
        return make_pre_shared_object<itemlike_menu_t>(
            system, command.lock()->path, std::move(plugin),
            [this](itemlike_menu_t&, menu2::CMenu2Item&, const itemlike_data_t& row, const inputter::state_t&, bool) {
                decided.push_back(row.key().first);
                return io_t::handled;
            });
    }
    std::shared_ptr<itemlike_menu_t> open(bool dungeon, bool cancel)
    {
        return open(std::make_unique<test_plugin_t>(&inventory, dungeon, cancel));
    }
    static std::vector<menu_row_seen_t> rows(widget::menu::menu_t& widget)
    {
        std::vector<menu_row_seen_t> seen;
        widget.for_each_row([&](any::CAny& value, menu2::CMenu2Item& item, menu2::CMenu2Item*) {
            menu_row_seen_t r;
            if (value.tag() == any::CAny::tag_int64) r.value = value.int64_value();
            r.flags = item.flags;
            r.colour = item.colours[0];
            // The widget pads its texts.
            r.text = item.text;
            r.text.erase(0, r.text.find_first_not_of(' '));
            r.text.erase(r.text.find_last_not_of(' ') + 1);
            seen.push_back(r);
            return true;
        });
        return seen;
    }
    static bool has_value(const std::vector<menu_row_seen_t>& seen, std::int64_t value)
    {
        return std::any_of(seen.begin(), seen.end(), [&](const menu_row_seen_t& r) { return r.value == value; });
    }

    battle::bt_text_table_t texts;
    app::shell_settings_t saved_settings;
    data::KEYCFG saved_keys;
    system_t* system = nullptr;
    data::inventory_t inventory;
    test_plugin_t* plugin_raw = nullptr;
    std::vector<std::uint32_t> decided;
};

TEST_F(ItemlikeMenu, SortRowFollowsTheSettingTheDungeonAndShift)
{
    struct case_t {
        const char* name;
        DWORD mode;
        bool dungeon;
        bool shift;
        bool row;
    };
    const case_t cases[] = {
        {"never", 0, false, false, false},
        {"never, shift held", 0, false, true, true},
        {"camp only, in the camp", 1, false, false, true},
        {"camp only, in the dungeon", 1, true, false, false},
        {"camp only, dungeon, shift", 1, true, true, true},
        {"always (default)", 2, true, false, true},
        {"automatic", 3, false, false, false},
        {"automatic, shift held", 3, false, true, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        inventory.items = {entry(0x06000002, 1), entry(0x06000001, 1)};
        app::shell_settings().BtlSortMode = c.mode;
        keyboard()[DIK_LSHIFT] = c.shift ? 0x80 : 0;
        auto menu = open(c.dungeon, false);
        ASSERT_TRUE(menu->widget);
        const auto seen = rows(*menu->widget);
        EXPECT_EQ(has_value(seen, itemlike_row::sort), c.row);
        EXPECT_EQ(menu->sort_offered(), c.row || c.mode == 2);
        if (c.row) {
            const auto sort = std::find_if(seen.begin(), seen.end(), [](auto& r) { return r.value == 66; });
            EXPECT_EQ(sort->flags & row_flag::command, row_flag::command);
            EXPECT_EQ(sort->text, "{00}{00}" + std::string(battle::bt_text_get(0, 66).c_str()));
            EXPECT_EQ(menu->widget->current_index, 0) << "the cursor starts on the sort row";
        }
        menu->close_to_command();
        run_camp_frame();
    }
}

TEST_F(ItemlikeMenu, AutomaticSortingByPolicyAndShift)
{
    app::shell_settings().BtlSortMode = 3;
    struct case_t {
        const char* name;
        bool shift;
        std::int32_t policy;
        bool sorted;
    };
    const case_t cases[] = {
        {"sorted", false, 0, true},
        {"shift held", true, 0, false},
        {"a plugin that never sorts", false, 1, false},
        {"a plugin that always sorts", false, 2, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard()[DIK_RSHIFT] = c.shift ? 0x80 : 0;
        // Without records the larger stack goes first.
        inventory.items = {entry(0x06000003, 1), entry(0x06000004, 5)};
        auto plugin = std::make_unique<test_plugin_t>(&inventory, false, false);
        plugin->policy = c.policy;
        auto menu = open(std::move(plugin));
        EXPECT_EQ(inventory.items[0].id, c.sorted ? 0x06000004 : 0x06000003);
        EXPECT_EQ(has_value(rows(*menu->widget), itemlike_row::sort), !c.sorted);
        menu->close_to_command();
        run_camp_frame();
    }
}

TEST_F(ItemlikeMenu, EmptyAndCancelRowsInAndOutOfTheDungeon)
{
    struct case_t {
        const char* name;
        bool dungeon, cancel;
        std::uint32_t empty_flags;
        bool prefixed, cancel_row, button;
    };
    const case_t cases[] = {
        {"camp, no cancel", false, false, 0x202, false, false, false},
        {"camp, cancel", false, true, 0x20A, true, true, false},
        {"dungeon, cancel", true, true, 0x202, false, false, true},
    };
    app::shell_settings().BtlSortMode = 0;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        inventory.items.clear();
        auto menu = open(c.dungeon, c.cancel);
        const auto seen = rows(*menu->widget);
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[0].colour, row_colour::header);
        const menu_row_seen_t& empty = seen[1];
        EXPECT_EQ(empty.value, itemlike_row::empty);
        EXPECT_EQ(empty.flags & 0x20F, c.empty_flags);
        EXPECT_EQ(empty.colour, row_colour::empty_row);
        const std::string text = battle::bt_text_get(0, 188).c_str();
        EXPECT_EQ(empty.text, c.prefixed ? "{00}{00}" + text : text);
        EXPECT_EQ(has_value(seen, itemlike_row::cancel), c.cancel_row);
        EXPECT_EQ(menu->widget->button() != nullptr, c.button);
        menu->close_to_command();
        run_camp_frame();
    }
}

TEST_F(ItemlikeMenu, DecidingRows)
{
    app::shell_settings().BtlSortMode = 2;
    inventory.items = {entry(0x06000001, 1), entry(0x06000002, 0)};
    auto menu = open(false, true);
    inputter::state_t state;
    sounds.clear();
    // A disabled data row refuses; an enabled one reaches the handler.
    const auto values = [&](int i) { return *menu->widget->user_data_at(i); };
    menu->on_decide(state, nullptr, values(3), false);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_TRUE(decided.empty());
    menu->on_decide(state, nullptr, values(2), false);
    EXPECT_EQ(decided, std::vector<std::uint32_t>{0x06000001});
    // The sort row sorts and highlights itself.
    sounds.clear();
    menu->on_decide(state, nullptr, any::CAny(66), false);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    const auto seen = rows(*menu->widget);
    EXPECT_EQ(seen[1].value, 66);
    EXPECT_EQ(seen[1].colour, menu2::CMenu2Item::highlight_colour);
    // The cancel row closes unless the plugin overrides it.
    const std::weak_ptr<itemlike_menu_t> weak = menu;
    plugin_raw->override_result = io_t::handled;
    inputter::state_t keep;
    menu->on_decide(keep, nullptr, any::CAny(58), false);
    menu.reset();
    run_camp_frame();
    ASSERT_FALSE(weak.expired()) << "the overridden cancel kept the menu";
    plugin_raw->override_result = -2;
    inputter::state_t close;
    weak.lock()->on_decide(close, nullptr, any::CAny(58), false);
    EXPECT_EQ(sounds.back(), "se002");
    run_camp_frame();
    EXPECT_TRUE(weak.expired()) << "the cancel row closed the menu";
}

TEST_F(ItemlikeMenu, SlotKeysDecideOrRegister)
{
    app::shell_settings().BtlSortMode = 0;
    inventory.items = {entry(0x06000001, 1), entry(0x06000002, 1)};
    auto plugin = std::make_unique<test_plugin_t>(&inventory, false, false);
    plugin->decide_keys = true;
    auto menu = open(std::move(plugin));
    menu->widget->grid()->active = menu->widget->grid()->visible = true;
    for (int slot : {0, 8}) {
        press_slot(slot);
        inputter::state_t state;
        sounds.clear();
        menu->input(state);
        EXPECT_EQ(state.accepts_input, 0);
        if (slot == 0)
            EXPECT_EQ(decided, std::vector<std::uint32_t>{0x06000001}) << "key 1 decides the first data row";
        else
            EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "no row for key 9";
    }
    plugin_raw->decide_keys = false;
    plugin_raw->register_keys = true;
    struct focus_case_t {
        const char* name;
        int row;
        const char* sound;
        bool opened;
    };
    const focus_case_t focus_cases[] = {
        {"the header", 0, "se003", false},
        {"a data row", 1, "se001", true},
    };
    for (const focus_case_t& c : focus_cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        menu->widget->current_index = c.row;
        press_slot(4);
        inputter::state_t state;
        menu->input(state);
        EXPECT_EQ(sounds, std::vector<std::string>{c.sound});
        const auto registration =
            std::dynamic_pointer_cast<register_shortcut_menu_t>(menu_nodes_with_widget().back().lock());
        ASSERT_EQ(registration != nullptr, c.opened);
        if (!registration) continue;
        EXPECT_EQ(registration->slot, 4);
        EXPECT_EQ(registration->key.first, 0x06000001u);
        registration->kill();
        run_camp_frame();
    }
    // Input that another node took is left alone.
    inputter::state_t taken;
    taken.accepts_input = 0;
    sounds.clear();
    menu->input(taken);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ItemlikeMenu, OpeningASubmenuKeepsTheOpenersRow)
{
    auto opener = command.lock();
    ASSERT_TRUE(opener && opener->widget);
    opener->widget->current_index = 2;
    inputter::state_t state;
    sounds.clear();
    ASSERT_TRUE(open_itemlike_submenu(*opener, std::make_unique<test_plugin_t>(&inventory, false, false), state));
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_EQ(state.accepts_input, 0);
    EXPECT_EQ(opener->saved_cursor, 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<itemlike_menu_t>(menu_nodes_with_widget().back().lock()));

    // Without a plugin nothing opens, and the refusal sounds.
    inputter::state_t refused;
    sounds.clear();
    EXPECT_FALSE(open_itemlike_submenu(*opener, nullptr, refused));
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"});
    EXPECT_EQ(refused.accepts_input, 1);
}

TEST_F(ItemlikeMenu, QueryHandlersAnswerForTheRow)
{
    auto menu = open(false, false);
    menu2::CMenu2Item item;
    inputter::state_t state;
    struct case_t {
        std::int32_t row, query, shortcut;
    };
    for (const case_t& c : {case_t{-1, -1, -1}, case_t{0, 0, 6}, case_t{3, 3, 6}}) {
        SCOPED_TRACE(c.row);
        plain_data_t row(1, true);
        row.answer = c.row;
        EXPECT_EQ(query_decide_handler(*menu, item, row, state, false), c.query);
        EXPECT_EQ(shortcut_decide_handler(*menu, item, row, state, false), c.shortcut);
    }
}

// A row submenu of two commands: 500 is refused, 501 closes.
class command_submenu_t : public itemlike_submenu_ex {
public:
    command_submenu_t(const std::shared_ptr<camp::node_t>& self, system_t* system, const path_t& path,
                      const itemlike_data_t& row)
        : itemlike_submenu_ex(self, system, path, row)
    {
        build();
    }
    void build() override
    {
        add_default_widget([](widget::menu::menu_t& w, layout_pair_t&) {
            w.add_text_row("refused", any::CAny(500), 0xFFFFFFFF, 0);
            w.add_text_row("close", any::CAny(501), 0xFFFFFFFF, 0);
        });
    }
    std::int32_t on_command(std::int32_t id, inputter::state_t&, bool) override
    {
        commands.push_back(id);
        return id == 500 ? io_t::refused : io_t::close;
    }
    void on_command_focus(std::int32_t id, description_list_t&) override { focused.push_back(id); }
    std::vector<std::int32_t> commands, focused;
};

TEST_F(ItemlikeMenu, RowSubmenuRunsCommandsAndNoticesRefusals)
{
    std::vector<std::string> notices;
    boxes.on_notice = [&](system_t&, const std::string& text, std::function<void()>) { notices.push_back(text); };
    texts.set(0, 500, {"Refused", "A command", "", "Not now"});
    const plain_data_t row(7, true);
    auto menu = make_pre_shared_object<command_submenu_t>(system, command.lock()->path, row);
    EXPECT_EQ(menu->row->key().first, 7u) << "the submenu keeps a copy of the row";
    inputter::state_t state;
    menu->on_decide(state, nullptr, any::CAny(500), false);
    EXPECT_EQ(notices, std::vector<std::string>{"Not now"}) << "the refusal is the command's fourth text";
    description_list_t list;
    menu->on_focus(nullptr, list);
    ASSERT_FALSE(menu->focused.empty());
    EXPECT_EQ(menu->focused.back(), 0) << "no row: command 0";
    const std::weak_ptr<command_submenu_t> weak = menu;
    menu->on_decide(state, nullptr, any::CAny(501), false);
    menu.reset();
    run_camp_frame();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(notices.size(), 1u);
}

// A list of command rows without an item list: nothing to sort.
struct command_plugin_t : itemlike_plugin_t {
    hvdl_string_t caption() override { return hvdl_string_t("Commands"); }
    hvdl_string_t sub_caption() override { return hvdl_string_t("right"); }
    bool extended_limit() override { return true; }
    void add_rows(widget::menu::menu_t& widget, itemlike_menu_t&) override
    {
        widget.add_text_row("on", any::CAny::hold(text_row_t{300, true}), 0xFFFFFFFF, 0);
        widget.add_text_row("off", any::CAny::hold(text_row_t{301, false}), 0xFF808080, 0);
        itemlike_menu_t::make_menu_item(widget, std::make_unique<plain_data_t>(5, true));
    }
};

TEST_F(ItemlikeMenu, CommandRowsAndAListWithoutItems)
{
    app::shell_settings().BtlSortMode = 2;
    std::int32_t answer = io_t::handled;
    auto menu = make_pre_shared_object<itemlike_menu_t>(
        system, command.lock()->path, std::make_unique<command_plugin_t>(),
        [&](itemlike_menu_t&, menu2::CMenu2Item&, const itemlike_data_t&, const inputter::state_t&, bool) {
            return io_t::result_id(answer);
        });
    const auto seen = rows(*menu->widget);
    EXPECT_FALSE(has_value(seen, itemlike_row::sort)) << "no sort modes, no sort row";
    EXPECT_EQ(menu->widget->current_index, widget::menu::menu_t::no_index) << "the cursor is left alone";
    inputter::state_t state;
    sounds.clear();
    menu->on_decide(state, nullptr, any::CAny(66), false);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "sorting without an item list";
    sounds.clear();
    menu->on_decide(state, nullptr, *menu->widget->user_data_at(2), false);
    EXPECT_EQ(sounds, std::vector<std::string>{"se003"}) << "a disabled command row";
    menu->limit_value = 0;
    answer = io_t::relayout;
    menu->on_decide(state, nullptr, *menu->widget->user_data_at(3), false);
    EXPECT_EQ(menu->limit_value, itemlike_menu_t::limit_extended);
    answer = 17; // not a result code: refused
    inputter::state_t refused;
    menu->on_decide(refused, nullptr, *menu->widget->user_data_at(3), false);
    EXPECT_EQ(menu->limit_value, itemlike_menu_t::limit_normal);
}

TEST_F(ItemlikeMenu, PackedPluginCaptionAndSortModes)
{
    inventory.items = {entry(0x06000001, 1), entry(0x06000002, 3)};
    inventory.limit = 100;
    test_plugin_t plugin(&inventory, false, false);
    EXPECT_EQ(std::string(plugin.packed_caption(60).c_str()),
              std::string(battle::bt_text_get(0, 60).c_str()) + " 2/100");
    std::vector<std::int32_t> expected{124, 127};
    for (std::int32_t m = 132; m <= 148; ++m)
        expected.push_back(m);
    EXPECT_EQ(plugin.sort_modes(), expected);
    test_plugin_t without(nullptr, false, false);
    EXPECT_EQ(without.item_list(), nullptr);
    EXPECT_EQ(std::string(without.packed_caption(60).c_str()),
              std::string(battle::bt_text_get(0, 60).c_str()) + " 0/0");
}

TEST_F(ItemlikeMenu, AListThatEmptiedKeepsItsCursorOnItsRows)
{
    struct case_t {
        const char* name;
        DWORD mode;
        std::int32_t saved, cursor;
    };
    const case_t cases[] = {
        {"no sort row: the empty row", 0, 4, 1},
        {"with the sort row: the sort row", 2, 4, 1},
        {"a cursor still in range stays", 0, 0, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        app::shell_settings().BtlSortMode = c.mode;
        inventory.items = {entry(0x06000001, 1), entry(0x06000002, 1), entry(0x06000003, 1)};
        auto menu = open(false, false);
        inventory.items.clear();
        menu->saved_scroll = 0.0f;
        menu->saved_cursor = c.saved;
        menu->build();
        EXPECT_EQ(menu->widget->current_index, c.cursor);
        menu->close_to_command();
        run_camp_frame();
    }
}

} // namespace
