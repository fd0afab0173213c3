#pragma once
// The headless camp of the refinery and storage tests: a program folder with a small battle
// configuration, item kinds held in the test, the menu texts in English, a money viewer that
// records what the menus ask of it, a game-state interface whose level change can be made to
// fail or fall short, and the real command menu of the facility.
#include "../system/camp_fixture.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/item_selection.h"
#include "battle/info/records.h"
#include "battle/info_fixture.h"
#include "battle/text/bt_text.h"
#include "camp/command/command_menu.h"
#include "camp/facility/facilities.h"
#include "camp/itemlike/itemlike.h"
#include "camp/util/row_values.h"
#include "hvlib/hvdl/writer.h"
#include "platform/input/dinput.h"

#include <deque>
#include <limits>
#include <optional>

namespace store_test {

using namespace camp_test;

// Holds the amount it is set to, and every change it was asked to preview.
struct fake_money_viewer_t : money_viewer_t {
    using money_viewer_t::money_viewer_t;
    std::int64_t current_amount() const override { return amount; }
    void set_amount(std::int64_t a) override
    {
        amount = a;
        ++sets;
    }
    std::shared_ptr<void> make_change(std::int32_t delta) override
    {
        changes.push_back(delta);
        return money_viewer_t::make_change(delta);
    }
    std::int64_t amount = 0;
    int sets = 0;
    std::vector<std::int64_t> changes;
};

// The camp's game-state interface; its level change may refuse or stop early.
struct scripted_io_t : camp_io_t {
    counted_result_t change_level(inventory_t* inventory, std::int32_t index, std::int32_t step) override
    {
        asked.push_back(step);
        if (refuse_level) return {refused, 0};
        return camp_io_t::change_level(inventory, index, std::min(step, longest_step));
    }
    bool refuse_level = false;
    std::int32_t longest_step = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> asked;
};

// A facility of kind F whose money viewer is the test's.
template <class F> struct with_money_t : F {
    std::shared_ptr<money_viewer_t> make_money_viewer(system_t& system) override
    {
        auto made = make_pre_shared<fake_money_viewer_t>(&system, 0);
        viewer = made.get();
        return made;
    }
    fake_money_viewer_t* viewer = nullptr;
};

class store_fixture : public camp_fixture {
protected:
    static constexpr std::int32_t sword = 0x07000010, shield = 0x08000020, herb = 0x06000001, stone = 0x06000002;

    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("camp_store");
        std::filesystem::create_directories(dir_ + "/data");
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        // Plus levels up to 4 costing 100, 200, 300 and 400: from the top price 400 down by 100.
        write_config({{10, 4}, {11, 400}, {12, 1.0}, {13, -100}});
        bt_config_unload();
        data::reset_game_globals();
        camp_fixture::SetUp();
        saved_settings = app::shell_settings();
        app::shell_settings().BtlSortMode = 2;
        make_kind(sword, 7, 0);
        make_kind(shield, 8, 0);
        make_kind(herb, 6, 5);
        make_kind(stone, 6, 9);
        texts = battle::bt_text_table_t::sample();
        for (const auto& [id, text] : menu_texts())
            texts.set(0, id, {text});
        texts.set(1, sword, {"Sword"});
        texts.set(1, shield, {"Shield"});
        texts.set(1, herb, {"Herb"});
        texts.set(1, stone, {"Stone"});
        battle::set_bt_text_source(&texts);
        boxes.on_ask = [this](system_t&, const std::string& question, const std::string&,
                              std::function<void(bool)> answer) {
            asked.push_back(question);
            answers.push_back(std::move(answer));
        };
        boxes.on_notice = [this](system_t&, const std::string& text, std::function<void()> closed) {
            notices.push_back(text);
            closings.push_back(std::move(closed));
        };
    }
    void TearDown() override
    {
        answers.clear();
        closings.clear();
        keyboard()[DIK_LCONTROL] = keyboard()[DIK_RCONTROL] = 0;
        app::shell_settings() = saved_settings;
        camp_fixture::TearDown();
        battle::set_bt_text_source(nullptr);
        data::reset_game_globals();
        bt_config_unload();
        paths::set_program_folder(L"");
    }

    static std::vector<std::pair<std::int32_t, std::string>> menu_texts()
    {
        return {{58, "Back"},
                {59, "Refine"},
                {62, "Entrust"},
                {63, "Withdraw"},
                {64, "Receive"},
                {66, "Sort"},
                {67, "Receive all"},
                {168, "Not enough money."},
                {171, "That item is gone."},
                {172, "It cannot be refined further."},
                {176, "+%u refine"},
                {188, "(none)"},
                {202, "%s  Bag %u/%u"},
                {203, "%s  Storage %u/%u"},
                {242, "Only weapons can be refined."},
                {259, "Not everything fits. Receive what fits?"},
                {260, "Everything went into the storage."},
                {261, "Receive everything into the storage?"},
                {262, "Some items were left."},
                {263, "Nothing has been delivered."},
                {264, "The storage is full."}};
    }

    void write_config(const std::vector<std::pair<int, double>>& values)
    {
        auto root = hvdl_writer_t::open_root_array();
        for (int id = 0; id < 256; ++id) {
            const auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == id; });
            if (id >= 240)
                root.put_uint(battle::bt_config_marker);
            else if (it != values.end())
                root.put_real(it->second);
            else
                root.put_int(0);
        }
        const auto bytes = root.finish();
        testing_env::write_file_bytes(dir_ + "/data/btConfig.dat", std::string(bytes.begin(), bytes.end()));
    }

    void make_kind(std::int32_t id, std::int32_t type, std::int32_t stack_limit)
    {
        info::unitinf_t& r = kinds.emplace_back();
        r.set<std::int32_t>(0, id);
        r.set<std::int32_t>(12, type);
        r.set<std::int32_t>(24, stack_limit);
        r.set<std::uint8_t>(68, 1);
    }
    const info::unitinf_t* kind(std::int32_t id) const
    {
        for (const auto& k : kinds)
            if (k.i32(0) == id) return &k;
        return nullptr;
    }
    data::item_t stack(std::int32_t id, std::int32_t count) const
    {
        data::item_t e;
        e.id = id;
        e.info = kind(id);
        e.flags = data::item_t::name_known;
        e.count = count;
        return e;
    }
    data::item_t piece(std::int32_t id, std::int32_t level, std::int32_t wearer = 0) const
    {
        data::item_t e = stack(id, wearer);
        e.flags |= data::item_t::equipment;
        e.value = std::uint32_t(level);
        return e;
    }
    static data::inventory_t inventory(std::vector<data::item_t> items, std::int32_t limit)
    {
        data::inventory_t inv;
        inv.items = std::move(items);
        inv.limit = limit;
        return inv;
    }

    // Starts the camp for the facility on the stack; its own command menu opens.
    system_t* start(std::shared_ptr<facilitator_t> facility_in)
    {
        store_facility = std::move(facility_in);
        const int started = start_immediate_process([this] { return system_t::create({store_facility, io}); });
        EXPECT_EQ(started, 1);
        return running_system();
    }
    // Ends the camp started last, so that a case can start another.
    void end_camp()
    {
        while (process::immediate::registered_body())
            release_immediate_process();
        menu_nodes_with_widget().clear();
        current_system().reset();
        store_facility.reset();
    }
    // The newest live menu with a widget, as the type asked for.
    template <class M> std::shared_ptr<M> top_menu()
    {
        auto& nodes = menu_nodes_with_widget();
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            if (auto node = std::dynamic_pointer_cast<M>(it->lock())) return node;
        return nullptr;
    }
    // Decides the command on the facility's command menu.
    void decide_command(std::int64_t id)
    {
        auto menu = top_menu<command_menu_t>();
        ASSERT_TRUE(menu) << "the facility's command menu is open";
        inputter::state_t state;
        menu->on_decide(state, nullptr, any::CAny(id), false);
    }
    // Decides the widget's row at `row` as a click on it would.
    static void decide_row(menu_node_t& menu, int row)
    {
        ASSERT_TRUE(menu.widget);
        const any::CAny* value = menu.widget->user_data_at(row);
        ASSERT_TRUE(value) << "row " << row << " exists";
        const any::CAny copy = *value;
        inputter::state_t state;
        menu.on_decide(state, menu.widget->grid()->FindItemAt({1, row}), copy, false);
    }
    // The widget's rows: their texts (trimmed), colours and integer values (-1 without one).
    struct row_seen_t {
        std::string text;
        std::uint32_t colour = 0;
        std::int64_t value = -1;
        bool item_row = false;
        bool enabled = false;
    };
    static std::vector<row_seen_t> rows(widget::menu::menu_t& widget)
    {
        std::vector<row_seen_t> seen;
        widget.for_each_row([&](any::CAny& value, menu2::CMenu2Item& item, menu2::CMenu2Item*) {
            row_seen_t r;
            r.text = item.text;
            r.text.erase(0, r.text.find_first_not_of(' '));
            r.text.erase(r.text.find_last_not_of(' ') + 1);
            r.colour = item.colours[0];
            if (value.tag() == any::CAny::tag_int64) r.value = value.int64_value();
            if (const auto* row = item_row(value)) {
                r.item_row = true;
                r.enabled = row->second;
            }
            if (const auto command = text_row(value)) {
                r.value = command->first;
                r.enabled = command->second;
            }
            seen.push_back(r);
            return true;
        });
        return seen;
    }
    static BYTE* keyboard() { return di_application().keyboard_state; }

    std::string dir_;
    std::deque<info::unitinf_t> kinds;
    battle::bt_text_table_t texts;
    app::shell_settings_t saved_settings;
    std::vector<std::string> asked, notices;
    std::vector<std::function<void(bool)>> answers;
    std::vector<std::function<void()>> closings;
    std::shared_ptr<scripted_io_t> io = std::make_shared<scripted_io_t>();
    std::shared_ptr<facilitator_t> store_facility;
};

} // namespace store_test
