#include "menu/shell_hooks.h"

#include "app/hooks.h"
#include "app/window_services.h"
#include "menu/balloon/balloon.h"
#include "menu/classic/menu.h"
#include "menu/layer/appearance.h"
#include "menu/layer/widgets.h"
#include "menu/toplevel/toplevel_draw.h"

namespace halvex::menu {

void register_with_shell()
{
    using namespace halvex::app;
    add_frame_hook(frame_slot::menus_update, [](const frame_args_t& args) {
        UpdateMenus(args.elapsed);
        return true;
    });
    add_frame_hook(frame_slot::menus_draw, [](const frame_args_t&) {
        DrawMenus();
        return true;
    });
    add_startup_hook(startup_step::menu_frames, [] {
        LoadMenuFrames("frame.png");
        return true;
    });
    class classic_menus_t final : public window_menus_t {
    public:
        void message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override
        {
            MenuWindowHook(window, message, wparam, lparam);
        }
    };
    static classic_menus_t menus;
    set_window_menus(&menus);
    add_frame_hook(frame_slot::widgets_update, [](const frame_args_t& args) {
        menu2::UpdateWidgets(args.elapsed);
        return true;
    });
    add_frame_hook(frame_slot::balloons_reset, [](const frame_args_t&) {
        ResetBalloons();
        return true;
    });
    add_frame_hook(frame_slot::widgets_draw, [](const frame_args_t&) {
        if (menu2::CWidgets* root = menu2::LiveWidgetRoot()) {
            root->DrawWidgets();
            root->AdvanceDrawFrame();
        }
        return true;
    });
    add_frame_hook(frame_slot::balloons_draw, [](const frame_args_t&) {
        DrawBalloons();
        return true;
    });
    // After the balloons: the top-level entries (a screen flash) cover everything drawn before.
    add_frame_hook(
        frame_slot::balloons_draw,
        [](const frame_args_t&) {
            toplevel_draw_list::instance().draw_all();
            return true;
        },
        100);
    // The item balloon holds a picture and a font, the frame table its pictures: they go before
    // the graphics layer does.
    add_exit_hook(exit_step::sound, [] {
        if (menu2::CWidgets* root = menu2::LiveWidgetRoot()) root->CloseBalloon();
        menu2::ReleaseFramePictures();
    });
}

} // namespace halvex::menu
