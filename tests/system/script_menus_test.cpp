// The system menus as the scripts open them through the system's part: the layer's openers
// with the standalone flag, the settings command, and the import folder of the current source.
#include "app/main_window.h"
#include "base/path.h"
#include "layer_fixture.h"
#include "platform/window/window.h"
#include "script/functions/system_menus.h"
#include "system/layer/script_menus.h"

namespace halvex::system {
namespace {

struct opened_slot_menu_t : save_load_menu_t {
    opened_slot_menu_t(int group, int kind) : save_load_menu_t(group), kind_(kind) {}
    int kind() const override { return kind_; }
    void decide(menu2::CMenu2&, bool, const menu2::cell_t*) override {}
    int kind_;
};

// Makes every menu and notes what it was asked for.
struct recording_factory_t final : slot_menu_factory_t {
    std::shared_ptr<save_load_menu_t> make_save_menu(int group, int origin, bool option) override
    {
        made.push_back("save group " + std::to_string(group) + " origin " + std::to_string(origin) +
                       (option ? " option" : ""));
        return std::make_shared<opened_slot_menu_t>(group, 1);
    }
    std::shared_ptr<save_load_menu_t> make_load_menu(int group, int origin) override
    {
        made.push_back("load group " + std::to_string(group) + " origin " + std::to_string(origin));
        return std::make_shared<opened_slot_menu_t>(group, 0);
    }
    std::shared_ptr<save_load_menu_t> make_import_menu() override
    {
        made.push_back("import");
        return std::make_shared<opened_slot_menu_t>(0, 0);
    }
    std::vector<std::string> made;
};

class ScriptMenus : public SystemLayer {
protected:
    void SetUp() override
    {
        SystemLayer::SetUp();
        platform::window::reset_queue();
        set_slot_menu_factory(&factory);
        install_script_menus();
    }
    void TearDown() override
    {
        remove_script_menus();
        set_slot_menu_factory(nullptr);
        platform::window::reset_queue();
        SystemLayer::TearDown();
    }
    recording_factory_t factory;
};

TEST_F(ScriptMenus, TheScriptsOpenTheLayersMenusOutsideTheGroup)
{
    script::system_menus_t& menus = script::system_menus();
    EXPECT_TRUE(menus.open_save_menu(true, true));
    EXPECT_FALSE(menus.open_load_menu(true)) << "a script's save menu is open already";
    toplevel_clear();
    EXPECT_TRUE(menus.open_load_menu(false)) << "as the camp opens it, inside the group";
    toplevel_clear();
    EXPECT_TRUE(menus.open_import_menu());
    toplevel_clear();
    EXPECT_EQ(factory.made,
              (std::vector<std::string>{"save group 0 origin 1 option", "load group 1 origin 1", "import"}));

    menus.open_settings(script::script_settings_page);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, app::main_window);
    EXPECT_EQ(m.message, UINT(WM_COMMAND));
    EXPECT_EQ(m.wParam, WPARAM(41012));
}

TEST_F(ScriptMenus, AtStartTheImportSlotsAreReadFromTheDataHomeItself)
{
    paths::set_import_folder(L"QuillmossWorks\\vellory_1");
    install_script_menus();
    EXPECT_EQ(paths::import_folder(), L"") << "no source yet";
}

} // namespace
} // namespace halvex::system
