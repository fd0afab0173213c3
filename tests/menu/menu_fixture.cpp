#include "menu_fixture.h"

#include "app/settings.h"
#include "menu/balloon/balloon.h"

namespace menu_test {

scripted_input_t& scripted()
{
    static scripted_input_t s;
    return s;
}

void MenuLayerTest::SetUp()
{
    scripted() = scripted_input_t{};
    scripted().di.repeat = key_repeat_delays_t{0.5, 0.1};
    auto& services = menu2::input_services();
    services.clock = [] { return scripted().now; };
    services.input_layer = []() -> DIApplication* { return scripted().has_layer ? &scripted().di : nullptr; };
    services.pointer = [](POINT& p) {
        if (!scripted().window_active) return false;
        p = scripted().pointer;
        return true;
    };
    services.set_cursor_kind = [](int kind) { scripted().cursor_kinds.push_back(kind); };
    halvex::app::shell_settings() = halvex::app::shell_settings_t{};
    ASSERT_TRUE(root().Empty()) << "an earlier test left widgets in the root";
    root().ResetInput();
    root().minimum_drawn_group = 0;
}

void MenuLayerTest::TearDown()
{
    root().CloseBalloon();
    root().ResetInput();
    menu2::reset_input_services();
    halvex::app::shell_settings() = halvex::app::shell_settings_t{};
}

void MenuLayerTest::frame(double seconds)
{
    menu2::UpdateWidgets(seconds);
    root().DrawWidgets();
    root().AdvanceDrawFrame();
}

} // namespace menu_test
