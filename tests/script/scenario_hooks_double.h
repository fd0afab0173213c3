#pragma once
// The scenario's neighbours for a test: the answers a test sets, else the program's own.
#include "script/process/page_commands.h"

#include <functional>
#include <string>
#include <vector>

struct scenario_hooks_double_t final : halvex::script::scenario_neighbours_t {
    using lines_t = std::vector<halvex::script::message_box_line_t>;
    std::function<bool()> menus_idle_answer;
    std::function<bool(const lines_t& lines, int line_height, int style, DWORD menu_flags)> message_box_answer;
    std::function<void(const char* name)> sound;

    bool menus_idle() override { return menus_idle_answer ? menus_idle_answer() : scenario_neighbours_t::menus_idle(); }
    bool message_box(const lines_t& lines, int line_height, int style, DWORD menu_flags) override
    {
        return message_box_answer ? message_box_answer(lines, line_height, style, menu_flags)
                                  : scenario_neighbours_t::message_box(lines, line_height, style, menu_flags);
    }
    void play_sound_effect(const char* name) override
    {
        if (sound)
            sound(name);
        else
            scenario_neighbours_t::play_sound_effect(name);
    }
};
