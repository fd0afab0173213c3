#include "system/save/game_save.h"

#include "app/main_window.h"
#include "base/clock.h"
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "battle/data/game_records.h"
#include "platform/win32/time.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/replay.h"
#include "script/LuaScript/scenario_services.h"
#include "script/LuaScript/script_flow.h"
#include "script/process/checkpoint.h"
#include "script/scenario/choice_log.h"
#include "script/scenario/scenario_state.h"
#include "script/stage/snapshot.h"
#include "script/stage/stage_sound.h"
#include "script/variables/script_variables.h"
#include "system/save/save_texts.h"
#include "system/save/slot_files.h"
#include "system/save/slot_table.h"
#include "system/save/thumbnail.h"
#include "system/save/words.h"

#include <algorithm>
#include <cstdio>
#include <lua.hpp>
#include <string>

namespace halvex::system {
namespace {

constexpr const char* imported_caption = "\x88\xF8\x82\xAB\x8Cp\x82\xAC\x83\x66\x81[\x83^"; // 引き継ぎデータ

// The longest script name a save may resume: the header's field less its NUL.
constexpr std::size_t script_name_limit = 31;

struct game_save_state_t {
    save_data_t main;
    save_data_t interrupt;
    int last_auto_slot = -1;
    int last_loaded_slot = -2;
    double last_load_time = 0.0;
    bool load_reset_game = false;
};

game_save_state_t& saves()
{
    static game_save_state_t s = [] {
        game_save_state_t fresh;
        save_header_init(fresh.main);
        save_header_init(fresh.interrupt);
        return fresh;
    }();
    return s;
}

save_data_t& record_of_slot(int slot)
{
    return slot == interrupt_slot ? saves().interrupt : saves().main;
}

bool is_auto_slot(int slot)
{
    return slot >= first_auto_slot && slot < auto_slot_end;
}

int show_box(const char* text, const char* caption, UINT type)
{
    app::EnableDialogBox(true);
    const int answer = MessageBoxA(app::main_window, text, caption, type);
    app::EnableDialogBox(false);
    return answer;
}

// The variable block anew, as the first block of empty script data.
void rebuild_variables(save_data_t& data)
{
    data.script_data.clear();
    data.script_data.reserve(script_data_reserve);
    data.blocks.clear();
    const std::vector<std::uint8_t> block = WriteScriptVariables(script_variables());
    data.script_data.insert(data.script_data.end(), block.begin(), block.end());
    data.blocks.push_back({0, std::uint32_t(block.size())});
}

// u32 1, the pages since the save point (0 after a labelled one, or with save points off),
// the choices made since.
std::vector<std::uint8_t> replay_data()
{
    using namespace script;
    std::vector<std::uint8_t> out;
    put_u32(out, 1);
    const bool counts = save_point_label_mark() && !scenario().flags[DisableSavePoint];
    put_u32(out, counts ? std::uint32_t(page_counter) : 0);
    const auto& choices = choice_log().records;
    put_u32(out, std::uint32_t(choices.size()));
    for (const choice_entry_t& c : choices) {
        put_u32(out, std::uint32_t(c.index));
        put_u32(out, std::uint32_t(c.value));
    }
    return out;
}

// "save001.dat" of a slot file's path, for the log.
std::string file_name_of(const std::wstring& path)
{
    const std::string shown = paths::display_path(path);
    return shown.substr(shown.find_last_of('/') + 1);
}

const char* slot_kind_name(int slot)
{
    return is_auto_slot(slot) ? "Auto" : slot == interrupt_slot ? "Interrupt" : "Normal";
}

bool ask_overwrite(int slot, const save_data_t& data)
{
    const std::string old_caption = display_caption(slot_entry(slot).header.caption);
    const std::string new_caption = display_caption(data.header.caption);
    char text[512];
    std::snprintf(text, sizeof text, overwrite_text, new_caption.c_str(), slot_file_number(slot), old_caption.c_str());
    return show_box(text, confirm_caption, MB_OKCANCEL | MB_DEFBUTTON2) == IDOK;
}

// The auto save is also the global game data; a failed copy is written directly instead.
void copy_to_global_data(int slot, const save_data_t& data)
{
    const std::wstring source = slot_file_path(user_kind::save, slot);
    const std::wstring global = numbered_file_path(user_kind::save, global_data_file);
    if (copy_file_retry(global.c_str(), source.c_str())) return;
    if (write_save_file(global.c_str(), data, true)) return;
    log_printf("%s:%s: error. Global game data(%d) save error.", "saveload", "SaveGameData", global_data_file);
}

void note_saved(int slot, const save_data_t& data)
{
    save_slot_entry_t entry;
    entry.header = data.header;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    entry.time = std::uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    entry.used = true;
    set_slot_entry(slot, entry);
}

// The next slot of the ring, or the one just loaded when this save follows its load at once.
int next_auto_slot()
{
    game_save_state_t& s = saves();
    const int last = find_last_auto_slot();
    if (s.last_loaded_slot == last && now_seconds() - s.last_load_time < auto_save_reuse_seconds) return last;
    s.last_loaded_slot = -1;
    const int next = last + 1 >= first_auto_slot && last + 1 < auto_slot_end ? last + 1 : first_auto_slot;
    s.last_auto_slot = next;
    return next;
}

// A slot the save names resumes only a bare script name of this data folder: a save does not
// choose what runs.
bool resumable_script(const char* name, int slot, std::string& path)
{
    const std::string text = name;
    bool bare = !text.empty() && text.size() <= script_name_limit;
    for (char c : text)
        bare = bare &&
               ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
    if (!bare) {
        log_printf("%s:%s: error. slot %d names the script \"%s\", which is no script name", "saveload", "LoadGameData",
                   slot, text.c_str());
        return false;
    }
    path = ScriptPath(text);
    const char* full = ResourcePath(resource_path_table, resource_kind::file, path.c_str());
    if (!full || !FileExists(full)) {
        log_printf("%s:%s: error. slot %d resumes the script \"%s\", which this data folder does not hold", "saveload",
                   "LoadGameData", slot, text.c_str());
        return false;
    }
    return true;
}

struct replay_record_t {
    std::int32_t pages = 0;
    std::vector<script::choice_entry_t> choices;
};

// The replay data as the reader left it (its sizes are checked already); false when the page
// count could never be replayed.
bool read_replay(const save_data_t& data, int slot, replay_record_t& out)
{
    const auto& bytes = data.replay_data;
    if (bytes.size() < 12) return true;
    out.pages = std::int32_t(get_u32(bytes.data() + 4));
    const std::uint32_t count = get_u32(bytes.data() + 8);
    for (std::uint32_t i = 0; i < count && 12 + 8 * std::size_t(i + 1) <= bytes.size(); ++i)
        out.choices.push_back(
            {std::int32_t(get_u32(bytes.data() + 12 + 8 * i)), std::int32_t(get_u32(bytes.data() + 16 + 8 * i))});
    if (out.pages < 0 || out.pages > script::replay_step_limit) {
        log_printf("%s:%s: error. slot %d replays %d pages, which no script reaches", "saveload", "LoadGameData", slot,
                   out.pages);
        return false;
    }
    return true;
}

// The variables and the game records of a save, read apart before anything is reset.
struct loaded_data_t {
    script_variable_map_t variables;
    std::span<const std::uint8_t> records;
};

bool split_script_data(const save_data_t& data, int slot, loaded_data_t& out)
{
    if (data.script_data.empty()) return true;
    const std::uint32_t length = data.blocks.empty() ? 0 : data.blocks.front().length;
    const std::span<const std::uint8_t> all(data.script_data.data(), data.script_data.size());
    if (!ReadScriptVariables(out.variables, all.first(length))) {
        log_printf("%s:%s: error. Script::SetData", "script", "LoadScriptData");
        log_printf("%s:%s: error. LoadScriptData (slot %d)", "saveload", "LoadGameData", slot);
        return false;
    }
    out.records = all.subspan(length);
    if (!out.records.empty() && !data::game_records_readable(out.records)) {
        log_printf("%s:%s: error. the game records of slot %d are damaged", "saveload", "LoadGameData", slot);
        return false;
    }
    return true;
}

// Resumes the loaded game's script at its label, replaying to the saved page.
void resume_script(const save_data_t& data, const std::string& script, const replay_record_t& replay, bool imported)
{
    using namespace script;
    EnsureScriptHost();
    scenario_services().reset_wheel();
    if (!ExecScript(script.c_str(), data.header.label)) {
        log_printf("%s%s: %s is not found.", "script", ":ExecScript:", script.c_str());
        return;
    }
    // The scripts' own step after a load, when they have one.
    if (LuaScriptHost* host = script_host(); host && host->state()) {
        lua_getglobal(host->state(), "load_init");
        const bool defined = lua_isfunction(host->state(), -1);
        lua_pop(host->state(), 1);
        if (defined) host->CallFunction("load_init", nullptr, 0, nullptr);
    }
    if (imported || data.header.version < 2 || data.replay_data.empty()) return;
    page_counter = replay.pages;
    choice_log() = {};
    if (replay.pages > 0) choice_log().records = replay.choices;
    if (!ReplayToSavePoint()) log_printf("%s:%s: the replay stopped before the saved page", "saveload", "LoadGameData");
}

// The interrupt save is used once: its file moves to the backup until the next start-up.
void retire_interrupt_save()
{
    const std::wstring file = slot_file_path(user_kind::save, interrupt_slot);
    const std::wstring backup = numbered_file_path(user_kind::save, interrupt_backup_file);
    copy_file_retry(backup.c_str(), file.c_str());
    delete_file_retry(file.c_str());
    load_slot_table(true);
}

} // namespace

int find_last_auto_slot()
{
    game_save_state_t& s = saves();
    if (s.last_auto_slot >= 0) return s.last_auto_slot;
    // The latest time wins, the higher slot on equal times; with no auto save the next one
    // goes to the ring's first slot.
    s.last_auto_slot = auto_slot_end - 1;
    load_slot_table(false);
    std::uint64_t latest = 0;
    bool any = false;
    for (int slot = first_auto_slot; slot < auto_slot_end; ++slot) {
        const save_slot_entry_t& e = slot_entry(slot);
        if (!e.used || (any && e.time < latest)) continue;
        latest = e.time;
        s.last_auto_slot = slot;
        any = true;
    }
    return s.last_auto_slot;
}

bool append_game_records_block(std::vector<std::uint8_t>& image, std::vector<save_data_t::block_t>& blocks,
                               records_writer_t write_records)
{
    const std::uint32_t at = std::uint32_t(image.size());
    blocks.push_back({at, 0});
    if (!write_records || !write_records(image)) {
        // What a failing writer appended is no block: a later save must not carry it.
        image.resize(at);
        blocks.pop_back();
        return false;
    }
    blocks.back().length = std::uint32_t(image.size()) - at;
    return true;
}

bool append_game_records_block(std::vector<std::uint8_t>& image, std::vector<save_data_t::block_t>& blocks)
{
    return append_game_records_block(image, blocks, data::save_game_records);
}

int SaveCheckpoint(const char* caption, const char* label, bool write, bool notify, bool force, int kind)
{
    save_data_t& data = kind == checkpoint_main ? saves().main : saves().interrupt;
    if (caption) {
        data.header.size = save_header_size;
        data.header.version = save_format_version;
        data.header.valid = 1;
        data.header.ProductVer = product_version_word();
        set_header_text(data.header.ProductName, own_product);
        if (*caption && *caption != '*') set_header_text(data.header.caption, caption);
        const char* script = ScriptEntryNameChecked(0);
        set_header_text(data.header.filename, script ? script : "");
        const char* top_label = script ? TopScriptLabel() : nullptr;
        set_header_text(data.header.label, label && *label ? label : top_label ? top_label : "");
        rebuild_variables(data);
    } else if (data.script_data.size() >= 4 && !data.blocks.empty()) {
        // The variables of the last save point stay; only the game records are taken anew.
        data.script_data.resize(data.blocks.front().offset + data.blocks.front().length);
        data.blocks.resize(1);
    } else {
        rebuild_variables(data);
    }
    if (!append_game_records_block(data.script_data, data.blocks)) {
        log_printf("%s:%s: error. the game records could not be encoded", "saveload", "SaveCheckpoint");
        return saveload_bad_data;
    }
    if (!write) return saveload_done;
    if (kind != checkpoint_main) return SaveGameData(save_command(interrupt_slot), notify, force);
    // A slot that cannot be written (a folder in its place, a file held for good) is passed
    // over, so that one bad slot does not stop every later auto save.
    int result = saveload_write_failed;
    for (int tries = 0; tries < auto_slot_end - first_auto_slot && result == saveload_write_failed; ++tries) {
        const int slot = next_auto_slot();
        result = SaveGameData(save_command(slot), notify, force);
        if (result == saveload_write_failed)
            log_printf("%s:%s: auto slot %d cannot be written; the next one is tried", "saveload", "SaveCheckpoint",
                       slot);
    }
    return result;
}

int SaveGameData(UINT command, bool notify, bool force)
{
    const int slot = save_command_slot(command);
    if (slot < 0) return saveload_bad_command;
    save_data_t& data = record_of_slot(slot);
    if (data.header.valid != 1) {
        // Nothing to write before the first save point: a slot of an empty record would load as
        // a game without a script.
        log_printf("%s:%s: error. no save point has been passed yet; slot %d is not written", "saveload",
                   "SaveGameData", slot);
        return saveload_bad_data;
    }
    const bool user = slot < user_slot_end;
    if (!force && user && slot_entry(slot).used && (!notify || !ask_overwrite(slot, data))) return saveload_kept;
    data.replay_data = replay_data();
    const std::wstring path = slot_file_path(user_kind::save, slot);
    if (!write_save_file(path.c_str(), data, true)) {
        log_printf("%s:%s: error. %s game data(%zu) save error.", "saveload", "SaveGameData", slot_kind_name(slot),
                   std::size_t(slot_file_number(slot)));
        if (user && notify) show_box(save_failed_text, warning_caption, MB_OK);
        return saveload_write_failed;
    }
    if (is_auto_slot(slot)) {
        copy_to_global_data(slot, data);
        delete_slot_thumbnail(slot);
        if (!script::replay_state().active) script::QueueSlotSnapshot(slot);
    } else if (script::SaveSlotSnapshot(slot)) {
        log_printf("%s:%s: the thumbnail of slot %d was not written", "saveload", "SaveGameData", slot);
    }
    note_saved(slot, data);
    log_printf("%s: slot %d saved (%s)", "saveload", slot, file_name_of(path).c_str());
    if (user && notify) show_box(saved_text, notice_caption, MB_OK);
    return saveload_done;
}

int LoadGameData(bool import, UINT command, bool notify, int mode)
{
    saves().load_reset_game = false;
    const int slot = load_command_slot(command);
    if (slot < 0) return saveload_bad_command;
    save_data_t data;
    const std::wstring path = slot_file_path(import ? user_kind::import_save : user_kind::save, slot);
    if (path.empty() || !read_save_file(path.c_str(), data, import ? nullptr : own_product)) {
        if (notify) show_box("", warning_caption, MB_OK);
        return saveload_unreadable;
    }
    // An older save, or a record never saved as a game, is no game to come back to.
    if (!import && (data.header.version != save_format_version || data.header.valid != 1)) {
        log_printf("%s:%s: error. %s: it is %s", "saveload", "LoadGameData", paths::display_path(path).c_str(),
                   data.header.version != save_format_version ? "a save of an older version" : "no saved game");
        if (notify) show_box("", warning_caption, MB_OK);
        return saveload_unreadable;
    }
    if (import) {
        set_header_text(data.header.caption, imported_caption);
        set_header_text(data.header.filename, "start");
        set_header_text(data.header.label, "imported");
    }
    // Everything a load needs is checked before the running game goes.
    loaded_data_t loaded;
    replay_record_t replay;
    std::string script;
    if (!split_script_data(data, slot, loaded)) return saveload_bad_data;
    const bool resumes = mode == 0 && !import;
    if (resumes) {
        if (!read_replay(data, slot, replay) || !resumable_script(data.header.filename, slot, script))
            return saveload_bad_data;
        EnsureScriptHost();
        if (!ExistScriptLabel(script.c_str(), data.header.label)) {
            log_printf("%s:%s: error. slot %d resumes \"%s\" at the label \"%s\", which it does not have", "saveload",
                       "LoadGameData", slot, data.header.filename, data.header.label);
            return saveload_bad_data;
        }
    }
    using namespace script;
    if (mode == 0) {
        scenario_services().reset_scenario();
        saves().load_reset_game = true;
        record_of_slot(slot) = data;
    } else {
        init_script_engine(false, false);
    }
    if (!data.script_data.empty()) {
        script_variables() = std::move(loaded.variables);
        if (mode == 0) {
            play_interface_sound("se001");
            StopMusic();
        }
        auto& flags = scenario().flags;
        flags[LoadEnable] = flags[SaveEnable] = flags[RestartEnable] = 1;
        flags[SSUploadEnable] = 0;
        if (!loaded.records.empty() && !data::load_game_records(loaded.records)) {
            log_printf("%s:%s: error. the game records of slot %d could not be restored", "saveload", "LoadGameData",
                       slot);
            return saveload_bad_data;
        }
    }
    load_global_game_data();
    if (mode != 0) return saveload_done;
    loaded_save_label() = data.header.label;
    if (resumes) resume_script(data, script, replay, import);
    if (slot == interrupt_slot) retire_interrupt_save();
    saves().last_load_time = now_seconds();
    saves().last_loaded_slot = slot;
    log_printf("%s: slot %d loaded (%s)", "saveload", slot, file_name_of(path).c_str());
    return saveload_done;
}

int load_newest_auto_save(const char* caller, bool notify)
{
    load_slot_table(false);
    std::vector<int> order;
    for (int slot = first_auto_slot; slot < auto_slot_end; ++slot)
        if (slot_entry(slot).used) order.push_back(slot);
    std::stable_sort(order.begin(), order.end(), [](int a, int b) { return slot_entry(a).time > slot_entry(b).time; });
    // Files the table refused that were written after the newest readable save are named, so
    // that the player learns why an older save comes back.
    const std::uint64_t newest = order.empty() ? 0 : slot_entry(order.front()).time;
    for (int slot = first_auto_slot; slot < auto_slot_end; ++slot) {
        WIN32_FIND_DATAW info{};
        const std::wstring path = slot_file_path(user_kind::save, slot);
        if (slot_entry(slot).used || !GetFileInfo(path.c_str(), &info)) continue;
        const std::uint64_t written =
            std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime;
        if (order.empty())
            log_printf("%s: warning: automatic save slot %d is damaged, and no other is intact", caller, slot);
        else if (written >= newest)
            log_printf("%s: warning: the newest automatic save, slot %d, is damaged; loading slot %d, the newest "
                       "intact one",
                       caller, slot, order.front());
    }
    for (int slot : order) {
        if (LoadGameData(false, load_command(slot), notify, 0) == saveload_done) return slot;
        log_printf("%s: warning: automatic save slot %d did not load; trying an older one", caller, slot);
    }
    return -1;
}

bool load_global_game_data()
{
    const std::wstring path = numbered_file_path(user_kind::save, global_data_file);
    if (path.empty() || !FileExistsWide(path.c_str())) return false;
    save_data_t data;
    script_variable_map_t stored;
    if (!read_save_file(path.c_str(), data) || data.script_data.empty() || data.blocks.empty() ||
        !ReadScriptVariables(stored, {data.script_data.data(), data.blocks.front().length}))
        return false;
    for (const std::string& name : memory_var_names()) {
        const auto found = stored.find(name);
        script_variables()[name] = found != stored.end() ? found->second : script_cell_t{};
    }
    return true;
}

bool update_global_game_data(const char* name)
{
    if (name && !*name) return false;
    const std::wstring path = numbered_file_path(user_kind::save, global_data_file);
    save_data_t data;
    script_variable_map_t values;
    if (path.empty() || !read_save_file(path.c_str(), data) || data.blocks.empty() ||
        !ReadScriptVariables(values, {data.script_data.data(), data.blocks.front().length}))
        return false;
    const auto take = [&](const std::string& key) {
        const auto found = script_variables().find(key);
        values[key] = found != script_variables().end() ? found->second : script_cell_t{};
    };
    if (name) {
        take(name);
    } else {
        for (const std::string& key : memory_var_names())
            take(key);
    }
    MergeScriptVariables({data.script_data.data(), data.blocks.front().length}, values);
    return write_save_file(path.c_str(), data, true);
}

bool restore_interrupt_save()
{
    const std::wstring file = slot_file_path(user_kind::save, interrupt_slot);
    const std::wstring backup = numbered_file_path(user_kind::save, interrupt_backup_file);
    if (FileExistsWide(file.c_str()) || !FileExistsWide(backup.c_str())) return true;
    copy_file_retry(file.c_str(), backup.c_str());
    delete_file_retry(backup.c_str());
    delete_slot_thumbnail(interrupt_slot);
    load_slot_table(true);
    return true;
}

bool last_load_reset_game()
{
    return saves().load_reset_game;
}

const save_data_t& main_save_record()
{
    return saves().main;
}

void forget_checkpoints()
{
    save_header_init(saves().main);
    save_header_init(saves().interrupt);
}

void reset_game_save()
{
    game_save_state_t& s = saves();
    forget_checkpoints();
    s.last_auto_slot = -1;
    s.last_loaded_slot = -2;
    s.last_load_time = 0.0;
    s.load_reset_game = false;
}

} // namespace halvex::system
