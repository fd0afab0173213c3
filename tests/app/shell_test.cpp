#include "app/cursor.h"
#include "app/main_window.h"
#include "app/screenshot.h"
#include "app/settings.h"
#include "app/shell.h"
#include "base/file.h"
#include "base/log.h"
#include "base/registry.h"
#include "platform/image/image.h"
#include "platform/win32/file.h"
#include "testing/name_pairs.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace halvex::app;

TEST(Shell, CommandLineOptionsAndTheirErrors)
{
    struct row {
        std::vector<const char*> args;
        bool ok;
        unsigned frames;
        std::string screenshot, data;
    };
    const row rows[] = {
        {{"vellory"}, true, 0, "", ""},
        {{"vellory", "--frames", "300", "--screenshot", "a.png", "--data", "/d"}, true, 300, "a.png", "/d"},
        {{"vellory", "user=me", "--frames", "2"}, true, 2, "", ""},
        {{"vellory", "--frames"}, false, 0, "", ""},
        {{"vellory", "--frames", "ten"}, false, 0, "", ""},
        {{"vellory", "--frames", "-1"}, false, 0, "", ""},
        {{"vellory", "--frames", "0"}, false, 0, "", ""},
        {{"vellory", "--frames", "4294967297"}, false, 0, "", ""},
        {{"vellory", "--frames", "4294967295"}, true, 4294967295u, "", ""},
        {{"vellory", "--frames", "+5"}, false, 0, "", ""},
        {{"vellory", "--bogus"}, false, 0, "", ""},
        {{"vellory", "stray"}, false, 0, "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args.size() > 1 ? r.args[1] : "(none)");
        options_t o;
        std::string error;
        EXPECT_EQ(parse_command_line(static_cast<int>(r.args.size()), r.args.data(), o, error), r.ok) << error;
        if (!r.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(o.frames, r.frames);
        EXPECT_EQ(o.screenshot, r.screenshot);
        EXPECT_EQ(o.data, r.data);
    }
    const char* help[] = {"vellory", "--help"};
    options_t o;
    std::string error;
    EXPECT_TRUE(parse_command_line(2, help, o, error));
    EXPECT_TRUE(o.help);
}

TEST(Shell, LoginParamsRestartWithAKeyAndContinueWithNull)
{
    const char* args[] = {"User=a", "--frames", "pass=x", "user=b"};
    set_login_params(4, args);
    EXPECT_STREQ(login_params("USER"), "a");
    EXPECT_STREQ(login_params(nullptr), "b");
    EXPECT_EQ(login_params(nullptr), nullptr);
    EXPECT_STREQ(login_params("user"), "a");
    EXPECT_EQ(login_params("missing"), nullptr);
}

TEST(Shell, LoginParamsComeFromTheEnvironmentAndAPrivateFileAndAreNeverLogged)
{
    const std::string dir = testing_env::make_temp_dir("login");
    const std::string file = dir + "/login";
    set_log_file_path(platform::wide_from_utf8(dir + "/test.log"));
    testing_env::write_file_bytes(file, "token=s3cret-file\nuser=carol\n");
    ::chmod(file.c_str(), 0644);
    ::setenv(login_environment_variable, "user=dave;token=s3cret-env", 1);
    const char* args[] = {"user=bob", "password=s3cret-arg"};
    set_login_params(2, args);
    load_private_login_params(platform::wide_from_utf8(file));
    EXPECT_STREQ(login_params("user"), "bob");
    EXPECT_STREQ(login_params(nullptr), "dave");
    EXPECT_EQ(login_params(nullptr), nullptr) << "a file others may read is not used";
    EXPECT_STREQ(login_params("token"), "s3cret-env");

    ::chmod(file.c_str(), 0600);
    set_login_params(0, nullptr);
    load_private_login_params(platform::wide_from_utf8(file));
    EXPECT_STREQ(login_params("user"), "dave");
    EXPECT_STREQ(login_params(nullptr), "carol");
    EXPECT_STREQ(login_params("token"), "s3cret-env");
    EXPECT_STREQ(login_params(nullptr), "s3cret-file");
    ::unsetenv(login_environment_variable);

    set_log_file_path(L"");
    const std::string log = testing_env::read_file_bytes(dir + "/test.log");
    EXPECT_NE(log.find("may be read by other users"), std::string::npos);
    EXPECT_NE(log.find("command line may be seen"), std::string::npos);
    for (const char* secret : {"s3cret", "carol", "dave", "bob"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " reached the log";
    set_login_params(0, nullptr);
}

TEST(Shell, OnlyLoginValuesOnTheCommandLineBringTheWarning)
{
    const std::string dir = testing_env::make_temp_dir("login_warning");
    struct row {
        std::vector<const char*> args;
        bool warns;
    } rows[] = {
        {{}, false},
        {{"scene=dungeon"}, false},
        {{"user=me", "token=x"}, false},
        {{"username=me"}, true},
        {{"scene=dungeon", "PASSWORD=x"}, true},
        {{"Account=QUJD"}, true},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args.empty() ? "(none)" : r.args.back());
        const std::string log = dir + "/" + std::to_string(++n) + ".log";
        set_log_file_path(platform::wide_from_utf8(log));
        set_login_params(static_cast<int>(r.args.size()), r.args.data());
        set_log_file_path(L"");
        EXPECT_EQ(testing_env::read_file_bytes(log).find("may be seen by other users") != std::string::npos, r.warns);
    }
    set_login_params(0, nullptr);
}

TEST(Shell, LoginParamKeysFollowTheNameRule)
{
    for (const auto& p : testing_names::name_pairs()) {
        SCOPED_TRACE(p.why);
        const std::string arg = p.a + "=value";
        const char* args[] = {arg.c_str()};
        set_login_params(1, args);
        EXPECT_EQ(login_params(p.b.c_str()) != nullptr, p.same);
    }
    set_login_params(0, nullptr);
}

TEST(Shell, ARunThatDidNotEndCleanlyIsLoggedAtTheNextStart)
{
    const std::string dir = testing_env::make_temp_dir("safety");
    set_log_file_path(platform::wide_from_utf8(dir + "/vellory_1.log"));

    EXPECT_TRUE(safety_quit_check()) << "a first run finds no SafetyQuit";
    EXPECT_EQ(registry_read_dword("main", "SafetyQuit"), 1u) << "set while the program runs";
    // The run ends without the exit steps (a crash): the flag stays.
    EXPECT_FALSE(safety_quit_check()) << "the next start sees the unclean end";
    log_unclean_exit();
    const std::string log = testing_env::read_file_bytes(dir + "/vellory_1.log");
    EXPECT_NE(log.find("warning: the last run did not end cleanly"), std::string::npos) << log;
    EXPECT_NE(log.find("settings.ini"), std::string::npos) << "the log names the settings file";

    safety_quit_clear();
    EXPECT_EQ(registry_read_dword("main", "SafetyQuit"), 0u);
    EXPECT_TRUE(safety_quit_check()) << "after a clean exit the next start is normal";
    safety_quit_clear();

    // Killed while writing the settings file (the start's mark, say): the new file never
    // replaced the old one, which still says the last run ended cleanly.
    const std::wstring settings = registry_file_path(HKEY_CURRENT_USER);
    const std::wstring folder = settings.substr(0, settings.find_last_of(L"\\/"));
    const std::wstring temp = platform::create_temp_file(folder, save_temp_prefix);
    ASSERT_FALSE(temp.empty());
    EXPECT_FALSE(safety_quit_check()) << "the write that was cut short marks the run as unclean";
    EXPECT_EQ(remove_own_leftover_temps(), 1);
    EXPECT_EQ(GetFileAttributesW(temp.c_str()), INVALID_FILE_ATTRIBUTES);
    safety_quit_clear();
    EXPECT_TRUE(safety_quit_check()) << "once the leftover is gone the next start is normal";
    safety_quit_clear();
    set_log_file_path(L"");
}

TEST(Shell, SettingsAreReadFromMainWithDefaultsForMissingValues)
{
    shell_settings() = {};
    registry_write_dword(0, "main", "BalloonEnable");
    registry_write_dword(1, "main", "PauseInactive");
    registry_write_dword(9, "main", "CursorSpeed");
    read_shell_settings();
    EXPECT_EQ(shell_settings().BalloonEnable, 0u);
    EXPECT_EQ(shell_settings().BalloonTime, 500u);
    EXPECT_EQ(shell_settings().CursorSpeed, 4u) << "an out-of-range speed falls back to slow";
    EXPECT_TRUE(inactive_window_switch);
    EXPECT_EQ(shell_settings().FullScreenDisguiseType, 2u);
    EXPECT_EQ(shell_settings().WindowDisguiseType, 2u) << "a missing disguise type is the editor's";
    EXPECT_EQ(shell_settings().WndColor, 0x99FFFFFFu);

    // The settings file is the user's: the next case finds it (and the shell) as it was.
    for (const char* name : {"BalloonEnable", "PauseInactive", "CursorSpeed"})
        registry_delete_value(HKEY_CURRENT_USER, "main", name);
    shell_settings() = {};
    read_shell_settings();
}

TEST(Shell, ScreenshotsWriteTheBackBufferAsPngAndFailCleanlyWithoutOne)
{
    const std::string dir = testing_env::make_temp_dir("shots");
    const std::wstring path = platform::wide_from_utf8(dir + "/shot.png");
    set_back_buffer_source(nullptr);
    EXPECT_FALSE(save_screenshot(path));

    struct four_by_two_t final : back_buffer_source_t {
        bool read(back_buffer_t& b) override
        {
            b.width = 4;
            b.height = 2;
            b.rgba.assign(4 * 2 * 4, 0);
            for (int i = 0; i < 8; ++i) {
                b.rgba[i * 4 + 0] = static_cast<std::uint8_t>(i * 30);
                b.rgba[i * 4 + 3] = 255;
            }
            return true;
        }
        void drop_frame_drawing(bool) override {}
        unsigned stale_frame_reads() override { return 0; }
    } source;
    set_back_buffer_source(&source);
    ASSERT_TRUE(save_screenshot(path));
    const std::string bytes = testing_env::read_file_bytes(dir + "/shot.png");
    platform::image::image_t image;
    ASSERT_TRUE(platform::image::decode(bytes.data(), bytes.size(), image));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgba[5 * 4], 150) << "pixel 5 keeps its red value";

    // No path: the next free name in the user data folder.
    ASSERT_TRUE(save_screenshot());
    set_back_buffer_source(nullptr);
}

TEST(Shell, PointerGlideMovesAShareOfTheDistance60TimesASecond)
{
    HWND window = platform::window::create_main_window("glide", 1280, 720, nullptr, platform::window::mode_t::hidden);
    shell_settings() = {};
    shell_settings().CursorSpeed = 2; // half the distance per step
    SetCursorPos(0, 0);
    software_pointer_target.set(64, 0);
    glide_pointer(window, 1.0 / 60.0);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 32);
    glide_pointer(window, 2.0 / 60.0);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 56);
    for (int i = 0; i < 10; ++i)
        glide_pointer(window, 1.0 / 60.0);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 64);
    EXPECT_FALSE(software_pointer_target.pending()) << "reaching the target clears it";

    // The user moves the pointer: the glide gives way.
    software_pointer_target.set(0, 0);
    glide_pointer(window, 1.0 / 60.0);
    SetCursorPos(500, 500);
    glide_pointer(window, 1.0 / 60.0);
    EXPECT_FALSE(software_pointer_target.pending());
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 500);
    DestroyWindow(window);
}
