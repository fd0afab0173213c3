#pragma once
// A shop on the headless camp: the sample item, shop and expansion tables and the sample battle
// configuration (its money cap is 5000) in a program folder of the test's own, English menu
// texts, a bag and a purse set by the test, and the camp started for a real shop facility with
// its command menu.
#include "../system/camp_fixture.h"
#include "../system/sample_pictures.h"
#include "app/settings.h"
#include "base/path.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/data/reset.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "camp/command/command_menu.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/itemlike/itemlike.h"
#include "camp/trade/buy_menu.h"
#include "camp/trade/sell_menu.h"
#include "menu/layer/widgets.h"
#include "platform/win32/file.h"
#include "script/variables/script_variables.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <string>
#include <vector>

namespace trade_test {

using namespace camp_test;

inline constexpr std::int32_t cave_map = 0x21000080, fruit = 0x21000081, steel_sword = 0x21000082,
                              wooden_shield = 0x21000083, flint = 0x21000085, currency_item = 0x8000001,
                              expansion = 0x80200FF;

struct row_seen_t {
    std::string text, sub;
    std::uint32_t colour = 0, flags = 0;
    std::int64_t value = -1; // an integer value, else -1
    bool item_row = false, enabled = false, boolean = false;
};

class trade_fixture : public camp_fixture {
protected:
    void SetUp() override
    {
        dir_ = camp_test::make_sample_table_folder("camp_trade");
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        data::reset_game_globals();
        bt_config_unload();
        camp_fixture::SetUp();
        saved_settings = app::shell_settings();
        app::shell_settings().BtlSortMode = 2;
        boxes.on_notice = [this](system_t&, const std::string& text, std::function<void()>) {
            notices.push_back(text);
        };
        data::set_storage_settings({50, 400, 100, true});
        data::storage_items().limit = 100;
        bag().limit = 20;
        set_texts();
        battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        camp_fixture::TearDown();
        shop.reset();
        battle::set_bt_text_source(nullptr);
        app::shell_settings() = saved_settings;
        EraseScriptVariable("Result");
        EraseScriptVariable("TMP_KOTODAMA");
        data::set_storage_settings({});
        data::reask_storage_settings();
        quantity_state() = {};
        data::reset_game_globals();
        bt_config_unload();
        paths::set_program_folder(L"");
    }

    void set_texts()
    {
        texts = battle::bt_text_table_t::sample();
        const std::pair<int, const char*> menu_texts[] = {
            {58, "Back"},
            {60, "Buy"},
            {61, "Sell"},
            {66, "Sort"},
            {68, "Exchange"},
            {167, "Purse full"},
            {168, "Short of money"},
            {169, "Short of tokens"},
            {170, "Bag full"},
            {171, "None left"},
            {174, "Buy %u"},
            {175, "Sell %u"},
            {177, "Exchange %u"},
            {188, "(none)"},
            {190, "Held Price"},
            {191, "Held Tokens"},
            {192, "Price"},
            {248, "Sell this"},
            {258, "The storage now holds %u."},
        };
        for (const auto& [id, text] : menu_texts)
            texts.set(0, id, {text});
        const std::pair<std::int32_t, const char*> names[] = {
            {cave_map, "Cave map"},   {fruit, "Fruit"}, {steel_sword, "Steel sword"}, {wooden_shield, "Shield"},
            {0x21000084, "Bracelet"}, {flint, "Flint"}, {currency_item, "Token"},     {expansion, "Storage room"},
        };
        for (const auto& [id, name] : names)
            texts.set(1, id, {name});
    }

    static data::inventory_t& bag() { return data::bag_items(); }
    static std::int32_t money() { return data::signed_variable_at(data::signed_index::money); }
    static void set_money(std::int32_t v) { data::set_signed_variable(data::signed_index::money, v); }
    static std::uint32_t purchase_flags()
    {
        return std::uint32_t(data::signed_variable_at(data::signed_index::storage_expansion));
    }
    // An entry of the bag: a stack of `count`, or an equipment piece worn by `count`.
    static data::item_t entry(std::int32_t id, std::int32_t count)
    {
        data::item_t e = data::item_t::make(info_table_find(id), 2);
        e.count = count;
        return e;
    }
    static std::int64_t held_units(std::int32_t id)
    {
        std::int64_t total = 0;
        for (const data::item_t& e : bag().items)
            if (e.id == id) total += e.stack_count();
        return total;
    }

    // The camp opened for the shop; answers its command menu.
    std::shared_ptr<command_menu_t> open_shop(std::shared_ptr<shop_t> made)
    {
        shop = made;
        EXPECT_EQ(camp::start_camp(std::make_shared<camp_io_t>(), made), 1);
        system = running_system();
        for (auto it = menu_nodes_with_widget().rbegin(); it != menu_nodes_with_widget().rend(); ++it)
            if (auto menu = std::dynamic_pointer_cast<command_menu_t>(it->lock())) return menu;
        return nullptr;
    }
    std::shared_ptr<command_menu_t> open_sample_shop(std::int32_t kind = 0)
    {
        return open_shop(kind == 0 ? shop_create(0, {1, 2, std::int32_t(0xFFFFFFFE)}) : shop_create(kind, {1, 2}));
    }
    template <class M> static std::shared_ptr<M> top_menu()
    {
        for (auto it = menu_nodes_with_widget().rbegin(); it != menu_nodes_with_widget().rend(); ++it)
            if (auto menu = it->lock()) return std::dynamic_pointer_cast<M>(menu);
        return nullptr;
    }
    // Decides a command of the command menu; answers the list it opened, or null.
    std::shared_ptr<itemlike_menu_t> open_list(command_menu_t& command, std::int64_t id)
    {
        inputter::state_t state;
        command.on_decide(state, nullptr, any::CAny(id), false);
        return top_menu<itemlike_menu_t>();
    }
    // Decides a row of a list (by its widget index); answers the quantity menu it opened.
    template <class M> std::shared_ptr<M> decide_row(itemlike_menu_t& list, int index)
    {
        if (index < 0 || index >= list.widget->item_count()) return nullptr;
        // The player's cursor is on the row.
        list.widget->current_index = index;
        inputter::state_t state;
        const any::CAny value = *list.widget->user_data_at(index);
        list.on_decide(state, nullptr, value, false);
        settle_widgets();
        return top_menu<M>();
    }
    // What the draw pass does first: the widget root orders its widgets, so that the newest
    // menu has the focus and the one beneath shows again once it closes.
    static void settle_widgets() { widget_root().FrontWidget(); }
    // One camp frame and the root's ordering after it.
    void camp_frame()
    {
        run_camp_frame();
        settle_widgets();
    }
    // The widget index of the first data row of the item, or -1.
    static int row_of(widget::menu::menu_t& widget, std::int32_t id)
    {
        for (int i = 0; i < widget.item_count(); ++i)
            if (const item_row_t* row = item_row(*widget.user_data_at(i)))
                if (const auto* item = dynamic_cast<const item_data_t*>(row->first.get()); item && item->item.id == id)
                    return i;
        return -1;
    }
    static std::vector<row_seen_t> rows(widget::menu::menu_t& widget)
    {
        std::vector<row_seen_t> seen;
        widget.for_each_row([&](any::CAny& value, menu2::CMenu2Item& item, menu2::CMenu2Item* second) {
            row_seen_t r;
            r.text = trimmed(item.text);
            if (second) r.sub = trimmed(second->text);
            r.colour = item.colours[0];
            r.flags = item.flags;
            if (value.tag() == any::CAny::tag_int64) r.value = value.int64_value();
            r.boolean = value.tag() == any::CAny::tag_bool;
            if (const item_row_t* row = item_row(value)) {
                r.item_row = true;
                r.enabled = row->second;
            }
            seen.push_back(r);
            return true;
        });
        return seen;
    }
    static std::vector<std::string> texts_of(widget::menu::menu_t& widget)
    {
        std::vector<std::string> out;
        for (const row_seen_t& r : rows(widget))
            out.push_back(r.sub.empty() ? r.text : r.text + " | " + r.sub);
        return out;
    }
    static std::string trimmed(std::string s)
    {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // Ends the camp and drops the shop, for a case that opens another.
    void end_camp()
    {
        camp_fixture::TearDown();
        shop.reset();
        system = nullptr;
        camp_fixture::SetUp();
    }
    // Closes the menus above the command menu and lets the camp drop them.
    void back_to_commands()
    {
        if (auto top = top_menu<menu_node_t>()) top->close_to_command();
        run_camp_frame();
    }
    void decide_value(menu_node_t& menu, const any::CAny& value)
    {
        inputter::state_t state;
        menu.on_decide(state, nullptr, value, false);
    }

    std::string dir_;
    battle::bt_text_table_t texts;
    app::shell_settings_t saved_settings;
    std::vector<std::string> notices;
    std::shared_ptr<shop_t> shop;
    system_t* system = nullptr;
};

} // namespace trade_test
