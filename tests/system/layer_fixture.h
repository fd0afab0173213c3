#pragma once
// Menus of the system menu layer for tests: a menu whose answers the test sets, and a fixture
// that records what the layer's listeners hear and leaves no menu behind.
#include "app/cursor.h"
#include "app/process.h"
#include "app/toplevel_listeners.h"
#include "system/layer/toplevel_menu.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace halvex::system {

struct test_menu_t : toplevel_menu_ex {
    explicit test_menu_t(int group) : toplevel_menu_ex(group) {}
    ~test_menu_t() override
    {
        if (on_gone) on_gone();
    }
    void decide(menu2::CMenu2&, bool decided, const menu2::cell_t*) override
    {
        if (on_decide) on_decide(*this, decided);
    }
    bool message(HWND, UINT msg, WPARAM, LPARAM) override { return on_message ? on_message(msg) : true; }

    std::function<void(test_menu_t&, bool)> on_decide;
    std::function<bool(UINT)> on_message;
    std::function<void()> on_gone;
};

inline std::vector<std::string> events;

inline int system_menu_processes()
{
    const auto& stack = process_stack();
    return int(std::count_if(stack.begin(), stack.end(), [](CProcess* p) { return p->name == "SystemMenu"; }));
}

inline void record_listener(bool opening, bool changed, void* user, std::intptr_t)
{
    events.push_back(std::string(static_cast<const char*>(user)) + (opening ? " open" : " close") +
                     (changed ? " changed" : "") + (system_menu_processes() ? " over the layer" : ""));
}

class SystemLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        events.clear();
        app::toplevel_add_listener(&record_listener, const_cast<char*>("camp"));
    }
    void TearDown() override
    {
        toplevel_clear();
        app::software_pointer_target.clear(); // a glide its menus asked for
        app::toplevel_remove_listener(&record_listener, const_cast<char*>("camp"));
        EXPECT_EQ(system_menu_processes(), 0) << "the layer's process outlived its menus";
    }
    // Pushed; the stack holds the only strong reference.
    test_menu_t* open(int group)
    {
        auto menu = std::make_shared<test_menu_t>(group);
        test_menu_t* raw = menu.get();
        toplevel_menu_stack_push(std::move(menu));
        return raw;
    }
};

} // namespace halvex::system
