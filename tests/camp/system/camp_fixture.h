#pragma once
// A headless camp: processes on the real process stack, a facility that records what the
// system asks of it, and small menus over real widget menus.
#include "app/core_process.h"
#include "app/main_window.h"
#include "app/process.h"
#include "app/settings.h"
#include "battle/camp_io/camp_io.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "camp/command/command_boxes.h"
#include "camp/facility/facility.h"
#include "camp/facility/viewers.h"
#include "camp/itemlike/itemlike.h"
#include "camp/node/menu_node.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/util/pre_shared_creator.h"
#include "graphics/input/di_application.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"
#include "script/process/script_process.h"
#include "sound/buffer_cache.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace camp_test {

using namespace halvex;
using namespace halvex::camp;

// Records, for each of its updates, what the stack looked like.
struct recording_process_t : CProcess {
    struct seen_t {
        bool on_top = false;
        int camp_active = -1; // -1 without a camp process
        int nesting = 0;
    };
    explicit recording_process_t(const char* name) : CProcess(name) {}
    bool Update(double) override
    {
        const CProcess* camp = find_process_ptr("Camp");
        updates.push_back({top_process() == this, camp ? int(camp->active) : -1, script::foreign_update_nesting});
        return true;
    }
    std::vector<seen_t> updates;
};

struct counting_status_viewer_t : status_viewer_t {
    using status_viewer_t::status_viewer_t;
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

struct fake_facility_t : facilitator_t {
    std::shared_ptr<status_viewer_t> make_status_viewer(system_t& system) override
    {
        calls.push_back("status");
        if (empty_viewers) return nullptr;
        auto viewer = make_pre_shared<counting_status_viewer_t>(&system);
        status = viewer.get();
        return viewer;
    }
    std::shared_ptr<money_viewer_t> make_money_viewer(system_t& system) override
    {
        calls.push_back("money");
        return empty_viewers ? nullptr : make_pre_shared<money_viewer_t>(&system, 0);
    }
    std::shared_ptr<balloon_viewer_t> make_balloon_viewer(system_t& system) override
    {
        calls.push_back("balloon");
        return empty_viewers ? nullptr : facilitator_t::make_balloon_viewer(system);
    }
    void open_command_menu(system_t& system) override
    {
        calls.push_back(system.status_viewer && status && status->refreshes == 1 ? "open after refresh" : "open");
        if (open) open(system);
    }

    std::vector<std::string> calls;
    bool empty_viewers = false;
    counting_status_viewer_t* status = nullptr;
    std::function<void(system_t&)> open;
};

// A menu of plain rows (row i carries the value i) or of two columns.
class fake_menu_t : public menu_node_t {
public:
    struct options_t {
        int rows = 3;
        position_t position{};
        float width = -1.0f;
        int flag = 0;
    };
    fake_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path, options_t options)
        : menu_node_t(self, system, path), options(options)
    {
        build();
    }
    fake_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path)
        : fake_menu_t(self, system, path, options_t{})
    {
    }
    void build() override
    {
        ++builds;
        add_widget(25, options.position, -1, options.width, options.flag,
                   [this](widget::menu::menu_t& w, layout_pair_t&) {
                       for (int i = 0; i < options.rows; ++i) {
                           if (options.flag)
                               w.add_two_column_row("name", "value", any::CAny(i), 0xFFFFFFFF, 0);
                           else
                               w.add_text_row("row", any::CAny(i), 0xFFFFFFFF, 0);
                       }
                   });
    }
    void on_decide(inputter::state_t&, menu2::CMenu2Item*, const any::CAny& value, bool) override
    {
        decided.push_back(int(value.int64_value()));
    }
    void on_focus(menu2::CMenu2Item* row, description_list_t&) override
    {
        ++focuses;
        focused_row = row ? widget->user_data_of(row)->int64_value() : -1;
    }
    bool can_switch_player() override { return switchable; }
    void refresh_after_switch() override
    {
        ++switches;
        menu_node_t::refresh_after_switch();
    }

    options_t options;
    int builds = 0, focuses = 0, switches = 0;
    std::int64_t focused_row = -2;
    std::vector<int> decided;
    bool switchable = true;
};

class fake_command_menu_t : public fake_menu_t, public command_menu_mark_t {
public:
    using fake_menu_t::fake_menu_t;
};

// The camp's question and notice boxes: a handler set here answers in place of the interface's
// message box.
struct box_double_t final : interface_command_boxes_t {
    std::function<void(system_t&, const std::string& question, const std::string& caption,
                       std::function<void(bool)> answer)>
        on_ask;
    std::function<void(system_t&, const std::string& text, std::function<void()> on_close)> on_notice;
    void ask(system_t& system, const std::string& question, const std::string& caption,
             std::function<void(bool)> answer) override
    {
        if (on_ask)
            on_ask(system, question, caption, std::move(answer));
        else
            interface_command_boxes_t::ask(system, question, caption, std::move(answer));
    }
    void notice(system_t& system, const std::string& text, std::function<void()> on_close) override
    {
        if (on_notice)
            on_notice(system, text, std::move(on_close));
        else
            interface_command_boxes_t::notice(system, text, std::move(on_close));
    }
};

class camp_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_camp_sound(&heard);
        set_command_boxes(&boxes);
        saved_inactive_switch = app::inactive_window_switch;
        app::inactive_window_switch = false;
        app::global_input_lock = false;
        data::game_records().exist.edit() = {10, 20};
        data::set_signed_variable(data::active_player, 10);
        clear_fixed_buttons();
    }
    void TearDown() override
    {
        // A handler may hold what its test kept on its own stack.
        boxes.on_ask = nullptr;
        boxes.on_notice = nullptr;
        set_command_boxes(nullptr);
        while (process::immediate::registered_body())
            release_immediate_process();
        for (CProcess* p : made)
            if (std::find(process_stack().begin(), process_stack().end(), p) != process_stack().end()) p->Release();
        made.clear();
        menu_nodes_with_widget().clear();
        current_system().reset();
        set_camp_sound(nullptr);
        set_item_command_follow_up(nullptr);
        app::inactive_window_switch = saved_inactive_switch;
        data::game_records().exist.edit() = {};
        data::set_signed_variable(data::active_player, 0);
        clear_fixed_buttons();
    }

    static void clear_fixed_buttons()
    {
        DIApplication& di = di_application();
        for (int i = 0; i < 2; ++i)
            di.fixed_buttons[i] = di.fixed_buttons_prev[i] = 0;
    }

    template <class P = recording_process_t> P* make_process(const char* name)
    {
        auto* p = new P(name);
        made.push_back(p);
        return p;
    }

    // Starts the camp on the stack with the fake facility and a command menu.
    system_t* start_camp(std::uint8_t runs_script, std::uint8_t halts_battle)
    {
        facility->runs_script = runs_script;
        facility->halts_battle = halts_battle;
        if (!facility->open)
            facility->open = [this](system_t& system) {
                command = make_pre_shared_object<fake_command_menu_t>(&system, path_t{});
            };
        const int started = start_immediate_process([this] {
            return system_t::create({facility, std::make_shared<camp_io_t>()});
        });
        EXPECT_EQ(started, 1);
        return running_system();
    }
    CProcess* camp_body() { return process::immediate::registered_body(); }
    // One frame of the camp as the frame driver runs it, holding the body meanwhile: two
    // sub-steps, so that what closed in the first is gone in the second.
    void run_camp_frame()
    {
        CProcess* body = camp_body();
        ASSERT_NE(body, nullptr);
        body->AddRef();
        body->Update(2 * core::core_t::sub_step_seconds);
        body->Release();
    }

    template <class M = fake_menu_t> std::shared_ptr<M> open_under(const std::shared_ptr<node_t>& opener)
    {
        return make_pre_shared_object<M>(opener->system, opener->path);
    }

    // What the menus played, and how often an item command was followed up.
    std::vector<std::string> sounds;
    struct heard_t final : camp_sound_t {
        std::vector<std::string>& sounds;
        explicit heard_t(std::vector<std::string>& sounds) : sounds(sounds) {}
        void play(const char* name) override { sounds.push_back(name); }
    } heard{sounds};
    // The boxes the menus showed; without a handler the interface's own box opens.
    box_double_t boxes;
    struct follow_ups_t final : item_command_follow_up_t {
        int count = 0;
        void after_item_command() override { ++count; }
    } follow_ups;
    // Counts the follow-ups of the item commands from now on.
    const int& count_item_command_follow_ups()
    {
        follow_ups.count = 0;
        set_item_command_follow_up(&follow_ups);
        return follow_ups.count;
    }
    std::shared_ptr<fake_facility_t> facility = std::make_shared<fake_facility_t>();
    std::weak_ptr<fake_command_menu_t> command;
    std::vector<CProcess*> made;
    bool saved_inactive_switch = false;
};

} // namespace camp_test
