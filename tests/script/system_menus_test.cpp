// The system menu, import, settings and engine reset functions as the scripts call them, over
// a recording stand-in of the system module.
#include "base/path.h"
#include "base/registry.h"
#include "script/bindings/function_index.h"
#include "script/functions/system_menus.h"
#include "script/variables/script_variables.h"
#include "script_fixture.h"

namespace {

using namespace halvex::script;

struct recording_menus_t : system_menus_t {
    std::vector<std::string> calls;
    std::vector<import_request_t> loaded;
    bool opens = true;
    int failing_slot = -1;

    bool open_save_menu(bool standalone, bool option) override
    {
        return calls.push_back(std::string(option ? "save+" : "save") + (standalone ? "" : " in group")), opens;
    }
    bool open_load_menu(bool standalone) override
    {
        return calls.push_back(standalone ? "load" : "load in group"), opens;
    }
    bool open_import_menu() override { return calls.push_back("import"), opens; }
    void open_settings(int page) override { calls.push_back("settings " + std::to_string(page)); }
    std::string import_folder(const std::optional<std::string>& key) override
    {
        return key && *key == "vellory_1" ? "Works\\vellory_1" : "";
    }
    bool load_import(const import_request_t& request) override
    {
        loaded.push_back(request);
        return request.slot != failing_slot;
    }
    void reset_import() override { calls.push_back("reset"); }
};

class SystemMenus : public script_fixture {
protected:
    void SetUp() override
    {
        script_fixture::SetUp();
        import_state() = {};
        folder_before = halvex::paths::import_folder();
        install_script_functions();
        ASSERT_TRUE(EnsureScriptHost());
    }
    void TearDown() override
    {
        set_system_menus(nullptr);
        import_state() = {};
        halvex::paths::set_import_folder(folder_before);
        registry_delete_value(HKEY_CURRENT_USER, "main", "HSceneSkip");
        script_fixture::TearDown();
    }
    recording_menus_t& install()
    {
        recorder = {};
        set_system_menus(&recorder);
        return recorder;
    }

    recording_menus_t recorder;
    std::wstring folder_before;
    // The queue as "key:slot:what" entries ("-" for no key).
    static std::string queue()
    {
        std::string out;
        for (const auto& r : import_state().requests)
            out += (out.empty() ? "" : " ") + r.key.value_or("-") + ":" + std::to_string(r.slot) + ":" +
                   std::to_string(r.what);
        return out;
    }
};

TEST_F(SystemMenus, MenusOpenThroughTheSystemModuleOrNotAtAll)
{
    EXPECT_FALSE(truth("_SaveMenu(true) or _LoadMenu() or _ImportMenu()")) << "the stand-in opens nothing";
    run("_OpenConfig() _SaveMenu(false)");
    const std::string log = log_text();
    EXPECT_NE(log.find("the save menu is not available yet"), std::string::npos);
    EXPECT_NE(log.find("the settings dialog is not available yet"), std::string::npos);
    EXPECT_EQ(log.find("the save menu", log.find("the save menu") + 1), std::string::npos) << "logged once";

    recording_menus_t& menus = install();
    EXPECT_TRUE(truth("_SaveMenu(true)"));
    EXPECT_TRUE(truth("_LoadMenu() and _ImportMenu()"));
    run("_SaveMenu(nil) _OpenConfig() _ResetImportData()");
    EXPECT_EQ(menus.calls, (std::vector<std::string>{"save+", "load", "import", "save", "settings 41012", "reset"}));
    menus.opens = false;
    EXPECT_FALSE(truth("_LoadMenu()")) << "a save or load menu is open already";
    EXPECT_FALSE(truth("_ExportMenu() or _IsAvailableExport()"));
    EXPECT_EQ(log_text().find("_ExportMenu is not available"), std::string::npos);
}

TEST_F(SystemMenus, ImportSourcesQueueByWhatTheyTake)
{
    install();
    const struct {
        const char* call;
        const char* queue;
        const char* current;
    } steps[] = {
        {"_SetImportSource('dorwent_1', 'Old', 3, 1)", "dorwent_1:3:1", "dorwent_1"},
        {"_SetImportSource('vellory_1', 'New', 5, 4)", "dorwent_1:3:1 vellory_1:5:4", "vellory_1"},
        // The same what replaces its request in place.
        {"_SetImportSource('dorwent_2', 'Old 2', 7, 1)", "dorwent_2:7:1 vellory_1:5:4", "dorwent_2"},
        // A key with a negative slot only changes the current source.
        {"_SetImportSource('dorwent_1', 'Old', -1, 4)", "dorwent_2:7:1 vellory_1:5:4", "dorwent_1"},
        // No key removes the request of that what and leaves no current source.
        {"_SetImportSource(nil, nil, -1, 1)", "vellory_1:5:4", "-"},
        {"_SetImportSource(nil, nil, -1, 9)", "vellory_1:5:4", "-"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.call);
        run(step.call);
        EXPECT_EQ(queue(), step.queue);
        EXPECT_EQ(import_state().key.value_or("-"), step.current);
    }
    EXPECT_FALSE(truth("_IsAvailableImport()")) << "no source";
    run("_SetImportSource('vellory_1', 'New', -1, 4)");
    EXPECT_TRUE(truth("_IsAvailableImport()"));
    EXPECT_EQ(import_state().folder, "Works\\vellory_1");
    EXPECT_EQ(halvex::paths::import_folder(), L"Works\\vellory_1") << "the import slots' path follows the source";
}

TEST_F(SystemMenus, ApplyingLoadsEachRequestUntilOneFails)
{
    recording_menus_t& menus = install();
    EXPECT_FALSE(truth("_ApplyImportData()")) << "nothing queued";
    run("_SetImportSource('a', 'A', 1, 1) _SetImportSource('b', 'B', 2, 2) _SetImportSource('c', 'C', 3, 3)");
    menus.failing_slot = 2;
    EXPECT_FALSE(truth("_ApplyImportData()"));
    ASSERT_EQ(menus.loaded.size(), 2u);
    EXPECT_EQ(import_state().key.value_or("-"), "b") << "the failing source is current";
    EXPECT_EQ(queue(), "c:3:3") << "the requests behind it stay";
    menus.failing_slot = -1;
    EXPECT_TRUE(truth("_ApplyImportData()"));
    EXPECT_EQ(queue(), "");
    EXPECT_EQ(import_state().name.value_or("-"), "C");

    set_system_menus(nullptr);
    run("_SetImportSource('a', 'A', 1, 1)");
    EXPECT_FALSE(truth("_ApplyImportData()")) << "without the system module no source loads";
}

TEST_F(SystemMenus, InitVarEmptiesTheVariablesAndHSceneSkipFollowsItsSetting)
{
    run("SetVar('kept', 4) function initialized(full) InitializedWith = full end");
    run("_InitVar(true)");
    EXPECT_FALSE(truth("HasVar('kept')"));
    EXPECT_TRUE(truth("InitializedWith == true"));
    run("_InitVar(false)");
    EXPECT_TRUE(truth("InitializedWith == false"));

    EXPECT_FALSE(truth("_IsHSceneSkip()")) << "absent";
    registry_write_dword(1, "main", "HSceneSkip");
    EXPECT_TRUE(truth("_IsHSceneSkip()"));
    registry_write_dword(0, "main", "HSceneSkip");
    EXPECT_FALSE(truth("_IsHSceneSkip()"));
}

} // namespace
