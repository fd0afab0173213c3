#pragma once
// The item command menus on a headless camp whose game-state interface is a fake: it answers
// what each case sets, in the camp or in the dungeon, and records the operations it is asked.
#include "../system/camp_fixture.h"
#include "battle/data/item_selection.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "camp/command/command_menu.h"
#include "camp/itemlike/itemlike.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace camp_test {

struct fake_io_t : camp_io_t {
    bool dungeon = false;
    // Queries answer true when their name is listed.
    std::set<std::string> yes;
    // Actions answer the listed result, -1 otherwise.
    std::map<std::string, std::int32_t> answers;
    std::vector<std::string> calls;
    bool clears_sound = false;
    std::vector<std::string> notices, log_lines;

    bool ask(const std::string& name)
    {
        calls.push_back(name);
        return yes.count(name) != 0;
    }
    std::int32_t act(const std::string& name)
    {
        calls.push_back(name);
        const auto found = answers.find(name);
        return found == answers.end() ? -1 : found->second;
    }
    bool called(const std::string& name) const { return std::find(calls.begin(), calls.end(), name) != calls.end(); }

    bool in_dungeon() override { return dungeon; }
    void auto_identify_bag() override { calls.push_back("auto_identify_bag"); }
    bool is_usable(std::int32_t) override { return ask("is_usable"); }
    bool can_equip(std::int32_t, bool) override { return ask("can_equip"); }
    bool can_unequip(std::int32_t, bool) override { return ask("can_unequip"); }
    bool can_throw(std::int32_t, bool) override { return ask("can_throw"); }
    bool can_put_down(std::int32_t) override { return ask("can_put_down"); }
    std::int32_t use_item(std::int32_t index, const input_t*, std::int32_t first, std::int32_t second) override
    {
        return act("use_item " + std::to_string(index) + " " + std::to_string(first) + " " + std::to_string(second));
    }
    std::int32_t equip(std::int32_t, const input_t*) override { return act("equip"); }
    std::int32_t unequip(std::int32_t) override { return act("unequip"); }
    std::int32_t throw_item(std::int32_t, const input_t*, std::int32_t mode) override
    {
        return act("throw_item " + std::to_string(mode));
    }
    std::int32_t put_down(std::int32_t, bool* keep_open) override
    {
        if (clears_sound && keep_open) *keep_open = false;
        return act("put_down");
    }
    bool can_use_item(const item_t*) override { return ask("can_use_item"); }
    bool can_throw_item(const item_t*) override { return ask("can_throw_item"); }
    bool can_equip_from_floor(const item_t*) override { return ask("can_equip_from_floor"); }
    bool can_pick_up(const item_t*) override { return ask("can_pick_up"); }
    bool can_exchange(const item_t*) override { return ask("can_exchange"); }
    bool can_give_up(std::int32_t) override { return ask("can_give_up"); }
    std::int32_t exchange(const item_t*, bool*, std::int32_t index) override
    {
        return act("exchange " + std::to_string(index));
    }
    bool trap_underfoot(const info::unitinf_t*) override { return ask("trap_underfoot"); }
    std::int32_t use_floor_item(const item_t*, const input_t*, std::int32_t first, std::int32_t second) override
    {
        return act("use_floor_item " + std::to_string(first) + " " + std::to_string(second));
    }
    std::int32_t throw_floor_item(const item_t*, std::int32_t, const input_t*, std::int32_t mode) override
    {
        return act("throw_floor_item " + std::to_string(mode));
    }
    std::int32_t pick_up_and_equip(const item_t*, std::int32_t, const input_t*) override
    {
        return act("pick_up_and_equip");
    }
    std::int32_t pick_up(const item_t*, bool* keep_open) override
    {
        if (clears_sound && keep_open) *keep_open = false;
        return act("pick_up");
    }
    std::int32_t trap_command(const info::unitinf_t*) override { return act("trap_command"); }
    void mark_identified(item_t* item) override
    {
        calls.push_back("mark_identified");
        if (item) item->flags = (item->flags & ~item_t::name_hidden) | item_t::name_known;
    }
    void notice(const hvdl_string_t& message, std::int32_t) override { notices.push_back(message.c_str()); }
    void log_line(const hvdl_string_t& text) override { log_lines.push_back(text.c_str()); }
    bool valet_available(std::int32_t valet) override { return ask("valet_available " + std::to_string(valet)); }
    bool valet_on_floor(std::int32_t valet) override { return ask("valet_on_floor " + std::to_string(valet)); }
    bool can_use_skill(const skill_t*) override { return ask("can_use_skill"); }
    std::int32_t use_skill_aimed(const skill_t*, std::int32_t valet, const input_t*) override
    {
        return act("use_skill_aimed " + std::to_string(valet));
    }
    std::int32_t use_skill_on_item(const skill_t*, std::int32_t index, const input_t*) override
    {
        return act("use_skill_on_item " + std::to_string(index));
    }
    preview_t item_action_preview(const skill_t* action, const item_t*) override
    {
        calls.push_back("item_action_preview");
        return {action ? std::make_shared<int>(action->id()) : nullptr, false};
    }
    void objects_underfoot(underfoot_t& out) override { out = underfoot; }
    underfoot_t underfoot;
};

// An item kind built in the test: its id, type, sub kind and flag byte 68.
inline info::unitinf_t make_item_info(std::int32_t id, std::int32_t type, std::int32_t sub_kind = 0,
                                      std::uint8_t flags = 0)
{
    info::unitinf_t info{};
    info.set(0, id);
    info.set(12, type);
    info.set(32, sub_kind);
    info.set(68, flags);
    return info;
}

struct seen_row_t {
    std::int64_t value = 0; // 0 for a row without an integer value
    std::uint32_t colour = 0;
    std::string text;
};

class item_menu_fixture : public camp_fixture {
protected:
    void SetUp() override
    {
        camp_fixture::SetUp();
        texts = battle::bt_text_table_t::sample();
        battle::set_bt_text_source(&texts);
        boxes.on_notice = [this](system_t&, const std::string& text, std::function<void()>) {
            notices.push_back(text);
        };
        saved_settings = app::shell_settings();
        saved_bag = data::bag_items();
        saved_storage = data::storage_items();
    }
    void TearDown() override
    {
        app::shell_settings() = saved_settings;
        data::bag_items() = saved_bag;
        data::storage_items() = saved_storage;
        battle::set_bt_text_source(nullptr);
        camp_fixture::TearDown();
    }

    // The camp on the stack with the fake interface (or `real`) and a command menu to open
    // lists from.
    system_t* start(bool dungeon, std::shared_ptr<camp::io_t> real = nullptr)
    {
        io->dungeon = dungeon;
        facility->open = [this](system_t& system) {
            fake_menu_t::options_t options;
            options.position = {20, 133};
            command = make_pre_shared_object<fake_command_menu_t>(&system, path_t{}, options);
        };
        std::shared_ptr<camp::io_t> used = real ? real : std::shared_ptr<camp::io_t>(io);
        const int started = start_immediate_process([this, used] { return system_t::create({facility, used}); });
        EXPECT_EQ(started, 1);
        system = running_system();
        return system;
    }
    std::shared_ptr<fake_command_menu_t> opener() { return command.lock(); }

    static std::vector<seen_row_t> rows(widget::menu::menu_t& widget)
    {
        std::vector<seen_row_t> seen;
        widget.for_each_row([&](any::CAny& value, menu2::CMenu2Item& item, menu2::CMenu2Item*) {
            seen_row_t r;
            if (value.tag() == any::CAny::tag_int64) r.value = value.int64_value();
            r.colour = item.colours[0];
            r.text = item.text;
            r.text.erase(0, r.text.find_first_not_of(' '));
            r.text.erase(r.text.find_last_not_of(' ') + 1);
            seen.push_back(r);
            return true;
        });
        return seen;
    }
    static std::vector<std::int64_t> values(widget::menu::menu_t& widget)
    {
        std::vector<std::int64_t> out;
        for (const seen_row_t& r : rows(widget))
            if (r.value != 0) out.push_back(r.value);
        return out;
    }
    // Decides the row whose value satisfies `pick` through the widget's own decide callback, as
    // the player's key reaches it; false when no row matches.
    template <class Pick> static bool decide_row(widget::menu::menu_t& widget, Pick pick)
    {
        menu2::CMenu2Item* item = nullptr;
        any::CAny value;
        widget.for_each_row([&](any::CAny& v, menu2::CMenu2Item& row, menu2::CMenu2Item*) {
            if (!pick(v)) return true;
            item = &row;
            value = v;
            return false;
        });
        if (!item || !widget.on_decide) return false;
        inputter::state_t state;
        state.accepts_input = 1;
        const auto call = widget.on_decide;
        call(state, item, &value, false);
        return true;
    }
    static bool decide(widget::menu::menu_t& widget, std::int64_t wanted)
    {
        return decide_row(widget, [wanted](const any::CAny& v) {
            return v.tag() == any::CAny::tag_int64 && v.int64_value() == wanted;
        });
    }
    // The top menu with a widget, as the given type.
    template <class M> static std::shared_ptr<M> top()
    {
        auto& list = menu_nodes_with_widget();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (auto m = it->lock()) return std::dynamic_pointer_cast<M>(m);
        return nullptr;
    }

    static data::item_t entry(std::int32_t id, std::int32_t count, const info::unitinf_t* info = nullptr)
    {
        data::item_t e;
        e.id = id;
        e.info = info ? info : info_table_find(id);
        e.count = count;
        e.flags = data::item_t::name_known;
        return e;
    }

    battle::bt_text_table_t texts;
    app::shell_settings_t saved_settings;
    data::inventory_t saved_bag, saved_storage;
    std::shared_ptr<fake_io_t> io = std::make_shared<fake_io_t>();
    system_t* system = nullptr;
    std::vector<std::string> notices;
};

} // namespace camp_test
