// The camp as the scripts open it: `_DAT_Camp(1)` in the script host opens the camp's command
// list, and a suspend hands control to the sample "battle" script's return_title, which lets
// the floor go and shows the title (a stand-in here).
#include "../system/camp_fixture.h"
#include "base/log.h"
#include "base/path.h"
#include "battle/main/shortcut_facility.h"
#include "battle/script/camp_link.h"
#include "battle/script/script_families.h"
#include "camp/command/command_menu.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/party/party_callbacks.h"
#include "platform/win32/file.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/bindings/message_bindings.h"
#include "script/bindings/tolua_bindings.h"
#include "script/variables/script_variables.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <lua.hpp>

using namespace camp_test;

namespace {

class ScriptCamp : public camp_fixture {
protected:
    void SetUp() override
    {
        camp_fixture::SetUp();
        dir_ = testing_env::make_temp_dir("script_camp");
        std::filesystem::create_directories(dir_ + "/script");
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        set_log_file_path(platform::wide_from_utf8(dir_ + "/test.log"));
        log_enabled = true;
        for (const char* name : {"_global", "battle"})
            testing_env::write_file_bytes(
                dir_ + "/script/" + name + ".scb",
                testing_env::read_file_bytes(testing_env::source_dir() + "/data/script/src/" + name + ".lua"));
        testing_env::write_file_bytes(dir_ + "/script/title.scb",
                                      "Script(\"title\", { top = function() print(\"title: shown\") end })\n");
        script::add_binding_family(script::message_binding_family);
        script::install_script_functions();
        DestroyScriptHost(); // a host made before knows neither the folder nor the bindings
        ASSERT_TRUE(EnsureScriptHost());
        data::register_battle_script_functions(script_host()->state());
        register_camp();
        boxes.on_ask = [this](system_t&, const std::string&, const std::string&, std::function<void(bool)> answer) {
            answer_ = std::move(answer);
        };
        boxes.on_notice = [this](system_t&, const std::string&, std::function<void()> on_close) {
            close_notice_ = std::move(on_close);
        };
        platform::window::reset_queue();
    }
    void TearDown() override
    {
        answer_ = nullptr;
        close_notice_ = nullptr;
        data::set_camp_starter(nullptr);
        battle::set_camp_requests(nullptr);
        set_valet_popup_maker(nullptr);
        set_shortcut_list(nullptr);
        camp_fixture::TearDown();
        DestroyScriptHost();
        script::clear_binding_families();
        EraseScriptVariable("Result");
        platform::window::reset_queue();
        set_log_file_path(L"");
    }
    bool lua_truth(const char* code)
    {
        lua_State* L = script_host()->state();
        EXPECT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1);
        lua_getglobal(L, "__r");
        const bool v = lua_toboolean(L, -1);
        lua_pop(L, 1);
        return v;
    }
    std::string log_text() { return testing_env::read_file_bytes(dir_ + "/test.log"); }

    std::string dir_;
    std::function<void(bool)> answer_;
    std::function<void()> close_notice_;
};

TEST_F(ScriptCamp, DatCampOpensTheCommandListAndLeavingReturnsToTheBattleScriptWithResult)
{
    EXPECT_TRUE(lua_truth("__r = _DAT_Camp(1)")) << "the camp opened";
    ASSERT_NE(running_system(), nullptr);
    ASSERT_NE(dynamic_cast<camp_t*>(running_system()->facility_raw), nullptr);
    std::shared_ptr<command_menu_t> menu;
    for (const auto& weak : menu_nodes_with_widget())
        if (auto m = std::dynamic_pointer_cast<command_menu_t>(weak.lock())) menu = m;
    ASSERT_TRUE(menu && menu->widget);
    EXPECT_GT(menu->widget->item_count(), 0);

    inputter::state_t state;
    menu->on_decide(state, nullptr, any::CAny(std::int64_t(57)), false);
    ASSERT_TRUE(answer_);
    answer_(true);
    ASSERT_TRUE(close_notice_);
    close_notice_();
    menu.reset();
    ASSERT_FALSE(script_host()->entries.empty());
    EXPECT_EQ(script_host()->entries.back().file_name, "battle") << "the jump into return_title";
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "no restart when the battle script takes it";

    run_camp_frame();
    EXPECT_EQ(camp_body(), nullptr);
    EXPECT_TRUE(RunScript());
    EXPECT_NE(log_text().find("battle: return_title"), std::string::npos) << log_text();
    EXPECT_NE(log_text().find("title: shown"), std::string::npos) << log_text();
}

} // namespace
