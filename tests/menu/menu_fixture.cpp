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
    // The scripted clock, input layer, pointer and cursor.
    class scripted_services_t final : public menu2::input_services_t {
    public:
        double clock() override { return scripted().now; }
        DIApplication* input_layer() override { return scripted().has_layer ? &scripted().di : nullptr; }
        bool pointer(POINT& p) override
        {
            if (!scripted().window_active) return false;
            p = scripted().pointer;
            return true;
        }
        void set_cursor_kind(int kind) override { scripted().cursor_kinds.push_back(kind); }
    };
    static scripted_services_t services;
    menu2::set_input_services(&services);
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
