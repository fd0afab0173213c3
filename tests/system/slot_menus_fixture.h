#pragma once
// The save and load menus over an emptied save folder on a headless device with the sample
// pictures: slots set in the table or written as files, the keys, the left button and the
// pointer set by the test, and the widgets' inputs sent through their installed filters.
#include "app/cursor.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/input/di_application.h"
#include "menu/layer/appearance.h"
#include "menu/layer/input_services.h"
#include "menu/layer/widgets.h"
#include "platform/input/dinput.h"
#include "platform/window/window.h"
#include "played_sounds.h"
#include "save_folder.h"
#include "script/scenario/scenario_state.h"
#include "sound/recording_wave_player.h"
#include "sound/wave.h"
#include "system/layer/messagebox.h"
#include "system/slots/slot_menu.h"

namespace slot_menu_testing {

using namespace halvex::system;

inline POINT fake_pointer{0, 0};
// The real input services with the pointer at `fake_pointer`, always over the window.
struct fake_pointer_services_t final : menu2::real_input_services_t {
    bool pointer(POINT& out) override
    {
        out = fake_pointer;
        return true;
    }
};
inline fake_pointer_services_t fake_pointer_services;

class SlotMenus : public save_testing::save_folder_test {
protected:
    void SetUp() override
    {
        save_folder_test::SetUp();
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        menu2::ReleaseFramePictures();
        menu2::ResetFrameLayout();
        ASSERT_TRUE(D3DApplication::Create(nullptr, 1280, 720)) << "no headless device: " << d3d9_last_error();
        clear_input();
        menu2::set_input_services(&fake_pointer_services);
        flags()[halvex::script::SaveEnable] = flags()[halvex::script::LoadEnable] = 1;
        // An import source folder that holds nothing: other tests leave saves in theirs.
        saved_import_folder = halvex::paths::import_folder();
        halvex::paths::set_import_folder(L"QuillmossWorks\\no_source_here");
        install_slot_menus();
        save_testing::played.clear();
        static halvex::sound::testing::recording_wave_player_t player(save_testing::record_play);
        halvex::sound::set_wave_player(&player);
    }
    void TearDown() override
    {
        toplevel_clear();
        halvex::sound::set_wave_player(nullptr);
        set_slot_menu_factory(nullptr);
        std::fill(std::begin(flags()), std::end(flags()), 0);
        clear_input();
        menu2::reset_input_services();
        menu2::ReleaseFramePictures();
        D3DApplication::Release();
        menu2::ResetFrameLayout();
        halvex::paths::set_program_folder(L"");
        halvex::paths::set_import_folder(saved_import_folder);
        EXPECT_EQ(live_save_load_menus(), 0) << "a slot menu outlived the layer";
        save_folder_test::TearDown();
    }
    std::wstring saved_import_folder;
    static std::int32_t (&flags())[halvex::script::system_flag_count] { return halvex::script::scenario().flags; }
    static void clear_input()
    {
        DIApplication& di = di_application();
        std::fill(std::begin(di.keyboard_state), std::end(di.keyboard_state), 0);
        std::fill(std::begin(di.keyboard_prev), std::end(di.keyboard_prev), 0);
        std::fill(std::begin(di.mouse_state.buttons), std::end(di.mouse_state.buttons), 0);
        std::fill(std::begin(di.mouse_state.buttons_prev), std::end(di.mouse_state.buttons_prev), 0);
        di.mouse_state.wheel = 0;
        fake_pointer = POINT{0, 0};
        // A pointer glide another menu asked for hides every hover until it arrives.
        halvex::app::software_pointer_target.clear();
    }
    // The sounds played since the last call, by name.
    static std::string sounds() { return save_testing::played_sounds(); }
    static void key(int code, bool down) { di_application().keyboard_state[code] = down ? 0x80 : 0; }

    // A used slot-table entry of the given caption and file time.
    static void set_used(int slot, const std::string& caption, std::uint64_t time)
    {
        save_slot_entry_t e;
        e.header = save_testing::sample_save(caption).header;
        e.time = time;
        e.used = true;
        set_slot_entry(slot, e);
    }
    // Saved files, read into the table.
    void write_used(std::initializer_list<std::pair<int, const char*>> slots)
    {
        for (const auto& [slot, caption] : slots)
            write_slot(slot, save_testing::sample_save(caption));
        load_slot_table(true);
    }

    template <class M> static M* pushed(std::shared_ptr<save_load_menu_t> made)
    {
        M* raw = dynamic_cast<M*>(made.get());
        toplevel_menu_stack_push(std::move(made));
        return raw;
    }
    static save_load_menu2_t* open_save(int group = 1)
    {
        return pushed<save_load_menu2_t>(slot_menu_factory().make_save_menu(group, group ? 0 : 1, false));
    }
    static save_load_menu2_t* open_load(int group = 1)
    {
        return pushed<save_load_menu2_t>(slot_menu_factory().make_load_menu(group, group ? 0 : 1));
    }
    static save_load_menu2_t* top_slot_menu()
    {
        for (const auto& m : toplevel_menu_stack())
            if (auto* s = dynamic_cast<save_load_menu2_t*>(m.get())) return s;
        return nullptr;
    }
    static messagebox_t* top_box()
    {
        const auto it = toplevel_find_messagebox();
        return it == toplevel_menu_stack().end() ? nullptr : dynamic_cast<messagebox_t*>(it->get());
    }
    // The box's text lines (its items before the buttons).
    static std::vector<std::string> box_lines(messagebox_t& box)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < box.menu().GetItemCount(); ++i) {
            const menu2::CMenu2Item* item = box.menu().GetItem(std::size_t(i));
            if (item->GetUserInt() == 0) lines.push_back(item->text);
        }
        return lines;
    }

    // An input through the widget's filter, then, when the filter leaves it, the widget's own.
    static void send(menu2::CMenu2& w, int id, bool repeat = false)
    {
        const menu2::Input_ID r =
            w.pre_filter ? w.pre_filter(w, menu2::Input_ID(id), repeat, true, false) : menu2::Input_ID(0);
        if (r == 0) w.ProcessInput(menu2::Input_ID(id), repeat, true);
    }
    static void choose(menu2::CMenu2& w, int column, int row)
    {
        const menu2::cell_t cell{column, row};
        w.NotifyResult(true, &cell, false);
    }
    static void cancel(menu2::CMenu2& w) { w.NotifyResult(false, nullptr, false); }
    static bool focused(menu2::CMenu2* w) { return w && menu2::LiveWidgetRoot()->FrontWidget() == w; }
    static menu2::cell_t cursor(menu2::CMenu2* w) { return w ? w->GetCursor() : menu2::cell_t{-9, -9}; }

    // The centre of a page cell in client pixels.
    static POINT cell_centre(menu2::CMenu2& page, int column, int row)
    {
        page.Update();
        const menu2::SRect r = page.GetCellRect({column, row});
        return POINT{LONG((r.left + r.right) / 2), LONG((r.top + r.bottom) / 2)};
    }
    // One frame of the menu with the pointer at `p` and the left button as given.
    static void frame(save_load_menu2_t& menu, POINT p, bool button)
    {
        fake_pointer = p;
        di_application().mouse_state.buttons[0] = button ? 0x80 : 0;
        menu.advance(1.0 / 60);
    }
};

} // namespace slot_menu_testing
