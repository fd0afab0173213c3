#pragma once
// The configuration menus on a headless camp: the key target fixture's English texts with the
// configuration's own, the boxes recorded instead of shown, the battle options and the key
// binding file starting from nothing stored.
#include "../keycfg/key_target_fixture.h"
#include "base/registry.h"
#include "camp/command/command_menu.h"
#include "camp/config/binding_menu.h"
#include "camp/config/config_menu.h"
#include "camp/config/key_bindings.h"
#include "platform/win32/file.h"

#include <filesystem>

namespace config_test {

using namespace keycfg_test;

inline const char* const battle_option_names[] = {"BtlSkipEnable", "BtlTextVisible", "BtlExclamation", "BtlSortMode"};

class config_fixture : public key_target_fixture {
protected:
    void SetUp() override
    {
        key_target_fixture::SetUp();
        for (const auto& [id, label, help] :
             std::vector<std::tuple<int, const char*, const char*>>{{83, "Keys", "Change the keys"},
                                                                    {88, "Battle", "The battle options"},
                                                                    {89, "Settings", "Change the settings"},
                                                                    {90, "Skip", "Skip help"},
                                                                    {91, "Texts", "Texts help"},
                                                                    {93, "Alert", "Alert help"},
                                                                    {99, "Guide", "Guide help"},
                                                                    {103, "Assign", "Give %s a key/%s"},
                                                                    {104, "Change", "Change the key of %s/%s"},
                                                                    {105, "Clear", "Clear the key of %s/%s"},
                                                                    {393, "Cancel", "Stop waiting"}})
            texts.set(0, id, {label, help});
        texts.set(0, 58, {"Back", "Go back"});
        texts.set(0, 84, {"Keyboard", "The keyboard's keys"});
        texts.set(0, 85, {"Game pad", "The pad's buttons"});
        texts.set(0, 87, {"Restore defaults", "Every key as it came"});
        for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{{257, "Sorting"},
                                                                               {384, "Press a key for %s"},
                                                                               {385, "Press a button for %s"},
                                                                               {386, "%s cannot be bound"},
                                                                               {389, "Restore the %s?"},
                                                                               {390, "%s restored"},
                                                                               {391, "no key"},
                                                                               {392, "no button"},
                                                                               {394, "Slot %d"},
                                                                               {395, "now %s"}})
            texts.set(0, id, {text});
        for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{
                 {DIK_ESCAPE, "Esc"}, {DIK_A, "A"}, {DIK_B, "B"}, {DIK_F1, "F1"}, {DIK_Q, "Q"}})
            texts.set(5, code, {name});
        battle::set_bt_text_source(&texts);

        boxes.on_ask = [this](system_t&, const std::string& question, const std::string&,
                              std::function<void(bool)> answer) {
            asked.push_back(question);
            this->answer = std::move(answer);
        };
        boxes.on_notice = [this](system_t&, const std::string& text, std::function<void()> on_close) {
            noticed.push_back(text);
            close_notice = std::move(on_close);
        };
        clear_stored();
        app::shell_settings() = {};
        clear_input();
    }
    void TearDown() override
    {
        answer = nullptr;
        close_notice = nullptr;
        clear_stored();
        clear_input();
        key_target_fixture::TearDown();
    }
    static void clear_input()
    {
        DIApplication& di = di_application();
        std::fill(std::begin(di.keyboard_state), std::end(di.keyboard_state), BYTE(0));
        std::fill(std::begin(di.keyboard_prev), std::end(di.keyboard_prev), BYTE(0));
        di.pad_state.state = {};
        di.pad_state.prev = {};
    }
    static void clear_stored()
    {
        for (const char* name : battle_option_names)
            registry_delete_value(HKEY_CURRENT_USER, "main", name);
        const std::wstring file = data::key_config_path();
        if (!file.empty()) std::filesystem::remove(std::filesystem::path(platform::native_path(file)));
    }
    static bool key_file_exists()
    {
        const std::wstring file = data::key_config_path();
        return !file.empty() && std::filesystem::exists(std::filesystem::path(platform::native_path(file)));
    }

    // Starts the camp with no menu; `io` stands for the dungeon's when given.
    system_t* camp(std::shared_ptr<io_t> io = nullptr)
    {
        if (running_system()) return running_system();
        facility->open = [](system_t&) {};
        if (io) {
            const int started = start_immediate_process([this, io] { return system_t::create({facility, io}); });
            EXPECT_EQ(started, 1);
            return running_system();
        }
        return start_camp(0, 0);
    }
    template <class M, class... A> std::shared_ptr<M> open(A&&... args)
    {
        system_t* system = camp();
        return system ? make_pre_shared_object<M>(system, path_t{}, std::forward<A>(args)...) : nullptr;
    }

    // The rows of a menu's widget: value (integers; -999 for another kind) and texts.
    static std::vector<row_t> rows_of(const menu_node_t& m)
    {
        std::vector<row_t> out;
        if (!m.widget) return out;
        m.widget->for_each_row([&](any::CAny& value, menu2::CMenu2Item& item, menu2::CMenu2Item* second) {
            const std::int64_t v = value.tag() == any::CAny::tag_int64 ? value.int64_value() : -999;
            out.push_back({v, trimmed(item.text), second ? trimmed(second->text) : "-"});
            return true;
        });
        return out;
    }
    static std::string heading_of(const menu_node_t& m)
    {
        const menu2::CMenu2Item* item = m.widget ? m.widget->grid()->ColumnHeader(0) : nullptr;
        return item ? trimmed(item->text) : "";
    }
    // The row of the widget whose value is `value`, or null.
    static menu2::CMenu2Item* row_with(menu_node_t& m, std::int64_t value)
    {
        menu2::CMenu2Item* found = nullptr;
        if (m.widget)
            m.widget->for_each_row([&](any::CAny& v, menu2::CMenu2Item& item, menu2::CMenu2Item* second) {
                if (v.tag() == any::CAny::tag_int64 && v.int64_value() == value) found = second ? second : &item;
                return !found;
            });
        return found;
    }
    static void decide(menu_node_t& m, const any::CAny& value, bool by_pointer = false,
                       inputter::state_t* state = nullptr)
    {
        inputter::state_t own;
        m.on_decide(state ? *state : own, row_with(m, value.tag() == any::CAny::tag_int64 ? value.int64_value() : 0),
                    value, by_pointer);
    }
    // The newest live menu of the given kind.
    template <class M> static std::shared_ptr<M> newest()
    {
        auto& nodes = menu_nodes_with_widget();
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            if (auto m = std::dynamic_pointer_cast<M>(it->lock()); m && m->attached()) return m;
        return nullptr;
    }
    // One new key press (or button press) as the next poll shows it.
    static void press_keys(std::initializer_list<int> keys)
    {
        DIApplication& di = di_application();
        std::copy(std::begin(di.keyboard_state), std::end(di.keyboard_state), std::begin(di.keyboard_prev));
        for (const int k : keys)
            di.keyboard_state[k] = 0x80;
        ++di.polls;
    }
    static void press_buttons(std::initializer_list<int> buttons)
    {
        DIApplication& di = di_application();
        di.pad_state.prev = di.pad_state.state;
        for (const int b : buttons)
            di.pad_state.state.rgbButtons[b] = 0x80;
        ++di.polls;
    }

    std::vector<std::string> asked, noticed;
    std::function<void(bool)> answer;
    std::function<void()> close_notice;
};

} // namespace config_test
