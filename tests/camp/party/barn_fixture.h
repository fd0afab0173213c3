#pragma once
// The barn over the party fixture: the camp opened for the barn with its command menu, the
// youkon list, its submenu and the grid reached as the player reaches them, and the questions
// and notices the boxes would show recorded.
#include "camp/command/command_menu.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/itemlike/fill.h"
#include "camp/party/buildup_menu.h"
#include "camp/party/distribute_menu.h"
#include "camp/party/party_effect.h"
#include "camp/party/party_lists.h"
#include "camp/party/youkon_sub_menu.h"
#include "camp/party/youriki_rank_menu.h"
#include "camp/viewer/money_viewer.h"
#include "hvlib/any.h"
#include "menu/layer/input_event.h"
#include "menu/layer/widgets.h"
#include "party_fixture.h"

namespace party_test {

class barn_fixture : public party_fixture {
protected:
    void SetUp() override
    {
        party_fixture::SetUp();
        boxes.on_ask = [this](system_t&, const std::string& question, const std::string&,
                              std::function<void(bool)> answer) {
            questions.push_back(question);
            pending_answer = std::move(answer);
        };
        boxes.on_notice = [this](system_t&, const std::string& text, std::function<void()> closed) {
            notices.push_back(text);
            if (closed) closed();
        };
        const std::pair<int, const char*> grid_texts[] = {
            {23, "+"},        {24, "-"},        {58, "Back"},    {74, "Youkon"},        {75, "OK"},
            {76, "Reset"},    {77, "Give"},     {81, "Youriki"}, {168, "Poor"},         {220, "Total"},
            {229, "Empty"},   {230, "No pool"}, {231, "Full"},   {232, "None pending"}, {233, "No points"},
            {234, "Nothing"}, {281, "Might"},   {282, "Skill"},  {283, "Guard"},
        };
        for (const auto& [id, text] : grid_texts)
            texts.set(0, id, {text});
        texts.set(1, 0x20000100, {"Kuro"});
        data::set_signed_variable(data::signed_index::youkon_pool, 100);
        data::set_signed_variable(data::signed_index::money, 1000);
    }
    void TearDown() override
    {
        pending_answer = nullptr;
        barn_system = nullptr;
        party_fixture::TearDown();
        data::set_signed_variable(data::signed_index::youkon_pool, 0);
        data::set_signed_variable(data::signed_index::money, 0);
    }

    template <class M> static std::shared_ptr<M> top_menu()
    {
        for (auto it = menu_nodes_with_widget().rbegin(); it != menu_nodes_with_widget().rend(); ++it)
            if (auto menu = it->lock()) return std::dynamic_pointer_cast<M>(menu);
        return nullptr;
    }
    // The camp opened for the barn; answers its command menu.
    std::shared_ptr<command_menu_t> open_barn()
    {
        EXPECT_EQ(camp::start_camp(std::make_shared<camp_io_t>(), std::make_shared<barn_t>()), 1);
        barn_system = running_system();
        return top_menu<command_menu_t>();
    }
    // The barn's list of the command (69, 74 or 81).
    std::shared_ptr<itemlike_menu_t> open_barn_list(std::int32_t command_id)
    {
        const auto command = open_barn();
        if (!command) return nullptr;
        inputter::state_t state;
        command->on_decide(state, nullptr, any::CAny(std::int64_t(command_id)), false);
        return top_menu<itemlike_menu_t>();
    }
    std::shared_ptr<itemlike_menu_t> open_youkon_list() { return open_barn_list(party_text::youkon_list); }
    // The valets of a list's rows, in order.
    static std::vector<std::int32_t> row_valets(widget::menu::menu_t& widget)
    {
        std::vector<std::int32_t> out;
        for (int i = 0; i < widget.item_count(); ++i)
            if (const item_row_t* row = item_row(*widget.user_data_at(i)))
                if (const auto* party = dynamic_cast<const base_valets_data_t*>(row->first.get()))
                    out.push_back(party->valet);
        return out;
    }
    static int row_of_valet(widget::menu::menu_t& widget, std::int32_t valet)
    {
        for (int i = 0; i < widget.item_count(); ++i)
            if (const item_row_t* row = item_row(*widget.user_data_at(i)))
                if (const auto* party = dynamic_cast<const base_valets_data_t*>(row->first.get());
                    party && party->valet == valet)
                    return i;
        return -1;
    }
    // Decides the list's row of the valet; answers the submenu it opened.
    template <class M = youkon_sub_menu_t> std::shared_ptr<M> open_sub_menu(itemlike_menu_t& list, std::int32_t valet)
    {
        const int at = row_of_valet(*list.widget, valet);
        if (at < 0) return nullptr;
        list.widget->current_index = at;
        inputter::state_t state;
        list.on_decide(state, list.widget->grid()->GetItemAt(0, at), *list.widget->user_data_at(at), false);
        widget_root().FrontWidget();
        return top_menu<M>();
    }
    // A row as the player sees it: its text without the padding, its colour and its value.
    struct seen_row_t {
        std::string text;
        std::uint32_t colour = 0;
        any::CAny value;
    };
    static std::vector<seen_row_t> seen_rows(widget::menu::menu_t& widget)
    {
        std::vector<seen_row_t> seen;
        for (int i = 0; i < widget.item_count(); ++i) {
            const menu2::CMenu2Item* item = widget.grid()->GetItemAt(0, i);
            if (!item) continue;
            seen_row_t r;
            r.text = item->text;
            r.text.erase(0, r.text.find_first_not_of(' '));
            r.text.erase(r.text.find_last_not_of(' ') + 1);
            r.colour = item->colours[0];
            if (const any::CAny* value = widget.user_data_at(i)) r.value = *value;
            seen.push_back(std::move(r));
        }
        return seen;
    }
    static std::vector<std::string> row_texts(widget::menu::menu_t& widget)
    {
        std::vector<std::string> out;
        for (const seen_row_t& r : seen_rows(widget))
            out.push_back(r.text);
        return out;
    }
    static void decide_value(menu_node_t& menu, const any::CAny& value)
    {
        inputter::state_t state;
        menu.on_decide(state, nullptr, value, false);
    }
    static void decide(menu_node_t& menu, std::int64_t value)
    {
        inputter::state_t state;
        menu.on_decide(state, nullptr, any::CAny(value), false);
    }
    std::shared_ptr<distribute_menu_t> open_grid(std::int32_t valet)
    {
        const auto list = open_youkon_list();
        if (!list) return nullptr;
        lists.push_back(list);
        const auto sub = open_sub_menu(*list, valet);
        if (!sub) return nullptr;
        decide(*sub, youkon_sub_text::distribute);
        widget_root().FrontWidget();
        return top_menu<distribute_menu_t>();
    }
    // One input through the grid's filter as the widget hands it on, then the input node.
    void grid_input(distribute_menu_t& grid, std::int32_t id, bool repeat = false)
    {
        const std::int32_t mapped = grid.distribute_filter_input(id, repeat, false);
        if (mapped != -1) {
            grid.widget->grid()->ProcessInput(menu2::Input_ID(mapped != 0 ? mapped : id), repeat, false);
            if ((mapped != 0 ? mapped : id) == menu2::INPUT_DECIDE) grid.distribute_activated(true, !repeat);
        }
        inputter::state_t state;
        grid.distribute_handle_events(state);
    }
    void answer(bool yes)
    {
        auto call = std::move(pending_answer);
        pending_answer = nullptr;
        ASSERT_TRUE(call);
        call(yes);
    }

    std::vector<std::string> questions, notices;
    std::function<void(bool)> pending_answer;
    std::vector<std::shared_ptr<itemlike_menu_t>> lists;
    system_t* barn_system = nullptr;
};

} // namespace party_test
