#pragma once
// Widgets that record what the layer tells them, and a fixture that scripts the input layer,
// the pointer and the clock of the widget layer.
#include "graphics/input/di_application.h"
#include "menu/layer/advancable.h"
#include "menu/layer/input_services.h"
#include "menu/layer/widgets.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace menu_test {

struct probe_widget_t : menu2::CWidget, menu2::CHasChangeMouseCursor {
    explicit probe_widget_t(std::string name_, std::vector<std::string>* log_ = nullptr)
        : name(std::move(name_)), log(log_)
    {
    }
    void Draw(bool stencil_only) override
    {
        ++(stencil_only ? mask_draws : colour_draws);
        if (on_draw) on_draw(stencil_only);
    }
    std::uint32_t HandleEvent(const menu2::SInputEvent& event, std::uint32_t flags) override
    {
        events.push_back(event);
        seen_flags.push_back(flags);
        return answer(event, flags);
    }
    bool MoveMouseToCursor(bool immediate, bool force) override
    {
        warps.push_back({immediate, force});
        return true;
    }
    void OnFrontGroupChanged(bool in_front) override { note(in_front ? "front group+" : "front group-"); }
    void OnFocusChanged(bool focused) override { note(focused ? "focus+" : "focus-"); }
    void note(const std::string& what)
    {
        if (log) log->push_back(name + " " + what);
    }

    std::string name;
    std::vector<std::string>* log;
    int mask_draws = 0, colour_draws = 0;
    std::function<void(bool)> on_draw;
    std::vector<std::pair<bool, bool>> warps;
    std::vector<menu2::SInputEvent> events;
    std::vector<std::uint32_t> seen_flags;
    std::function<std::uint32_t(const menu2::SInputEvent&, std::uint32_t)> answer =
        [](const menu2::SInputEvent&, std::uint32_t flags) { return flags; };
};

inline std::shared_ptr<probe_widget_t> make_probe(const std::string& name, std::vector<std::string>* log = nullptr)
{
    return std::make_shared<probe_widget_t>(name, log);
}

// The scripted machine the layer reads.
struct scripted_input_t {
    DIApplication di;
    bool has_layer = true;
    double now = 100.0;
    bool window_active = true;
    POINT pointer{10, 20};
    std::vector<int> cursor_kinds;
};
scripted_input_t& scripted();

class MenuLayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    menu2::CWidgets& root() { return widget_root(); }
    // One frame as the shell runs it: the update, then the draw with the frame numbers advanced.
    void frame(double seconds = 1.0 / 60);
    void key(int code, bool down) { scripted().di.keyboard_state[code] = down ? 0x80 : 0; }
    DIApplication& di() { return scripted().di; }
};

} // namespace menu_test
