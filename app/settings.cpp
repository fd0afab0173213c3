#include "app/settings.h"

#include "base/file.h"
#include "base/log.h"
#include "base/name.h"
#include "base/registry.h"
#include "base/seams.h"
#include "base/system_info.h"
#include "platform/win32/file.h"
#include "platform/win32/stdio.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace halvex::app {

int canvas_width = 1280;
int canvas_height = 720;
RECT visible_screen_rect{0, 0, 1280, 720};
int ui_font_size = 25;
int base_text_size = 25;
bool windowed_flag = true;
bool screen_mode_switching = false;
BYTE pause_flag = 0;
namespace {
bool inactive_switch = false;
}
bool& inactive_window_switch = inactive_switch;
bool global_input_lock = false;
app_state_t app_state;

shell_settings_t& shell_settings()
{
    static shell_settings_t settings;
    return settings;
}

window_hsv_t& window_colour_hsv()
{
    static window_hsv_t hsv;
    return hsv;
}

namespace {
void read_window_colour_hsv()
{
    window_hsv_t& hsv = window_colour_hsv();
    hsv = {};
    std::int32_t fields[4] = {hsv.hue, hsv.saturation, hsv.value, hsv.alpha};
    DWORD size = 0;
    if (!registry_read_default("main", "WndColorHSV", fields, sizeof fields, &size)) return;
    if (size != sizeof fields || fields[0] < 0 || fields[0] > 359 || fields[1] < 0 || fields[1] > 255 ||
        fields[2] < 0 || fields[2] > 255 || fields[3] < 0 || fields[3] > 255) {
        log_printf("Settings: \"WndColorHSV\" of %lu bytes is not a colour; the default is used.",
                   static_cast<unsigned long>(size));
        return;
    }
    hsv = {fields[0], fields[1], fields[2], fields[3]};
}
} // namespace

DWORD image_cache_default()
{
    return total_physical_memory() >= 0x40000000ull ? 1 : 0;
}

void read_shell_settings()
{
    auto& s = shell_settings();
    s.EnableImageCache = image_cache_default();
    struct entry {
        const char* name;
        DWORD* value;
    };
    const entry entries[] = {
        {"BalloonEnable", &s.BalloonEnable},
        {"BalloonTime", &s.BalloonTime},
        {"WheelEnable", &s.WheelEnable},
        {"CursorAutoMove", &s.CursorAutoMove},
        {"CursorSpeed", &s.CursorSpeed},
        {"MipMap", &s.MipMap},
        {"TextSpeed", &s.TextSpeed},
        {"MsgAutoInterval", &s.MsgAutoInterval},
        {"MsgAutoUnit", &s.MsgAutoUnit},
        {"MsgUseRuby", &s.MsgUseRuby},
        {"MsgAlreadyColor", &s.MsgAlreadyColor},
        {"MsgAutoNoVoiceToSkip", &s.MsgAutoNoVoiceToSkip},
        {"MsgBtnAutoHide", &s.MsgBtnAutoHide},
        {"MsgSkipLowCancel", &s.MsgSkipLowCancel},
        {"MsgSkipUnseen", &s.MsgSkipUnseen},
        {"VoiceSkip", &s.VoiceSkip},
        {"AdvEffectEnable", &s.AdvEffectEnable},
        {"PauseInactive", &s.PauseInactive},
        {"LimitDifferenceCG", &s.LimitDifferenceCG},
        {"MovieSkip", &s.MovieSkip},
        {"WndColor", &s.WndColor},
        {"WindowDisguiseType", &s.WindowDisguiseType},
        {"FullScreenDisguiseType", &s.FullScreenDisguiseType},
        {"BtlSkipEnable", &s.BtlSkipEnable},
        {"BtlTextVisible", &s.BtlTextVisible},
        {"BtlExclamation", &s.BtlExclamation},
        {"BtlSortMode", &s.BtlSortMode},
        {"BtlReopen", &s.BtlReopen},
        {"CursorImage", &s.CursorImage},
        {"EnableImageCache", &s.EnableImageCache},
        {"ShadowEnable", &s.ShadowEnable},
        {"GlareEnable", &s.GlareEnable},
        {"BumpEnable", &s.BumpEnable},
        {"ReflectLevel", &s.ReflectLevel},
        {"HSceneSkip", &s.HSceneSkip},
        {"TextureFilterMin", &s.TextureFilterMin},
        {"TextureFilterMag", &s.TextureFilterMag},
        {"FieldReduce", &s.FieldReduce},
        {"CharReduce", &s.CharReduce},
        {"ConnectNetwork", &s.ConnectNetwork},
        {"DebugFrameRate", &s.DebugFrameRate},
    };
    for (const auto& e : entries)
        registry_read_dword("main", e.name, *e.value);
    if (s.CursorSpeed < 1 || s.CursorSpeed > 4) s.CursorSpeed = 4;
    inactive_window_switch = s.PauseInactive != 0;
    read_window_colour_hsv();
}

void store_battle_option(const battle_option_t& option)
{
    registry_update_dword("main", option.name, shell_settings().*option.setting, option.def);
}

void update_canvas_metrics()
{
    ui_font_size = static_cast<int>(25.0 * std::min(canvas_width / 1280.0, canvas_height / 720.0));
    base_text_size = ui_font_size;
}

int input_device_kind()
{
    return 0;
}

namespace {
int selected_pad = -1;
}

int pad_selection()
{
    return selected_pad;
}

void set_pad_selection(int pad)
{
    // Every negative number is the same "no pad".
    selected_pad = pad < 0 ? -1 : pad;
}

namespace {
class no_skip_key_t final : public skip_key_source_t {
public:
    bool held() override { return false; }
};
no_skip_key_t no_skip_key;
seams::slot_t<skip_key_source_t> skip_key_slot(no_skip_key);
} // namespace

void set_skip_key_source(skip_key_source_t* source)
{
    skip_key_slot.install("set_skip_key_source", source);
}

bool skip_key_held()
{
    return skip_key_slot->held();
}

namespace {
std::vector<std::pair<std::string, std::string>>& login_pairs()
{
    static std::vector<std::pair<std::string, std::string>> pairs;
    return pairs;
}
std::vector<std::pair<std::string, std::string>>& login_result_pairs()
{
    static std::vector<std::pair<std::string, std::string>> pairs;
    return pairs;
}
std::size_t login_cursor = 0;
std::string login_key;

} // namespace

bool is_login_key(std::string_view key)
{
    for (const char* login : {"username", "password", "account"})
        if (halvex::names::equal(key, login)) return true;
    return false;
}

void set_login_params(int argc, const char* const* argv)
{
    login_pairs().clear();
    login_cursor = 0;
    bool secrets = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        const auto eq = arg.find('=');
        if (eq == std::string::npos || eq == 0 || arg.starts_with("--")) continue;
        login_pairs().emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
        secrets = secrets || is_login_key(login_pairs().back().first);
    }
    if (secrets)
        log_write_line(("login: values given on the command line may be seen by other users of this machine; put "
                        "them in " +
                        std::string(login_environment_variable) +
                        " or a private \"login\" file in the config folder\r\n")
                           .c_str());
}

namespace {

// "key=value" lines (or pairs separated by ';') appended to the login pairs.
void add_login_lines(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of(";\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(at, end - at);
        const auto eq = pair.find('=');
        if (eq != std::string::npos && eq > 0) login_pairs().emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
        at = end + 1;
    }
}

} // namespace

void load_private_login_params(const std::wstring& file)
{
    if (const auto text = platform::environment(login_environment_variable)) add_login_lines(*text);
    WIN32_FIND_DATAW info;
    if (file.empty() || !FileExistsWide(file.c_str(), &info)) return;
    if (!platform::file_private_to_owner(file)) {
        log_write_line(("login: " + platform::utf8_from_wide(file) +
                        " may be read by other users (it must be mode 0600); its login values are not used\r\n")
                           .c_str());
        return;
    }
    const file_buffer_t bytes = load_file(file.c_str());
    add_login_lines(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

const char* login_params(const char* key)
{
    if (key) {
        login_key = key;
        login_cursor = 0;
    }
    const auto& start = login_pairs();
    const auto& site = login_result_pairs();
    while (login_cursor < start.size() + site.size()) {
        const std::size_t i = login_cursor++;
        const auto& p = i < start.size() ? start[i] : site[i - start.size()];
        if (halvex::names::equal(p.first, login_key)) return p.second.c_str();
    }
    return nullptr;
}

void set_login_result_pairs(std::vector<std::pair<std::string, std::string>> pairs)
{
    login_result_pairs() = std::move(pairs);
    // A search in progress starts again rather than read past the new list's end.
    login_cursor = 0;
    login_key.clear();
}

} // namespace halvex::app
