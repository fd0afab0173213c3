#include "system/save/import.h"

#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "battle/data/game_records.h"
#include "battle/data/import_source.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/levels.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "platform/win32/file.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/functions/system_menus.h"
#include "system/save/game_save.h"
#include "system/save/slot_table.h"

#include <regex>
#include <unordered_map>

namespace halvex::system {
namespace {

// 『%s』のセーブデータが見つかりません。
constexpr const char* missing_source_open = "\x81\x77";
constexpr const char* missing_source_close = "\x81\x78\x82\xCC\x83\x5A\x81\x5B\x83\x75\x83\x66\x81\x5B\x83\x5E\x82\xAA"
                                             "\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42";

// The player units whose weapon classes decide which weapons a new game can take.
constexpr std::int32_t player_kinds[] = {10, 20, 30};

struct import_module_t {
    std::unordered_map<std::string, std::string> folders; // by key
    import_containers_t containers;
};

import_module_t& import_module()
{
    static import_module_t module;
    return module;
}

// A key as a log line may show it: its control bytes would break the line.
std::string printable_key(std::string_view key)
{
    std::string out;
    for (const char c : key)
        out += c >= 0x20 && c < 0x7F ? c : '?';
    return out;
}

bool holds_slot_file(const std::wstring& folder)
{
    const std::wstring pattern = folder + L"\\save\\save???.dat";
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW(pattern.c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        found = !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    } while (!found && FindNextFileW(listing, &entry));
    FindClose(listing);
    return found;
}

// Logging off for a probe, back as it was however the probe ends.
class quiet_log_t {
public:
    quiet_log_t() : was_(log_enabled) { log_enabled = false; }
    ~quiet_log_t() { log_enabled = was_; }
    quiet_log_t(const quiet_log_t&) = delete;
    quiet_log_t& operator=(const quiet_log_t&) = delete;

private:
    bool was_;
};

// The script engine set up anew, also when the probe throws.
class engine_restart_t {
public:
    engine_restart_t() = default;
    ~engine_restart_t() { init_script_engine(true, false); }
    engine_restart_t(const engine_restart_t&) = delete;
    engine_restart_t& operator=(const engine_restart_t&) = delete;
};

UINT import_load_command(int slot)
{
    return slot >= 0 && slot < slot_count ? load_command(slot) : 0;
}

// Appends a copy of every item of the loaded game's bag, storage and delivery box, in this
// order, that `take` accepts; items without an info record are passed over.
template <class Take> void collect_items(Take take)
{
    auto& records = data::game_records();
    const data::inventory_t* sources[] = {&records.items.ensure_decoded(), &records.strage.ensure_decoded(),
                                          &records.delivery.ensure_decoded()};
    auto& items = import_module().containers.items;
    for (const data::inventory_t* source : sources)
        for (const data::item_t& item : source->items) {
            const info::unitinf_t* record = item.info ? item.info : info_table_find(item.id);
            if (record && take(*record)) items.push_back(item);
        }
}

void collect_equipment_of(std::int32_t owner)
{
    collect_items([&](const info::unitinf_t& r) { return r.type() == 7 && r.owner_unit() == owner; });
}

bool empty_record(const data::play_record_t& r)
{
    // Youkon value 0 is not carried over on its own.
    return r.build_exp == 0 && r.youriki == 0 && r.youriki_rank == 0 && r.youkon[1] == 0 && r.youkon[2] == 0 &&
           r.youkon[3] == 0;
}

// Every other item, and for a source with a number the valets' records and the expansions.
void convert_rest(const std::optional<std::string>& key)
{
    collect_items([](const info::unitinf_t& r) { return r.type() != 7; });
    const product_key_t product = product_key_of(key);
    if (product.number == 0) return;
    auto& records = data::game_records();
    data::play_records_t& out = import_module().containers.records;
    out = records.build.ensure_decoded();
    const auto race_of = [&](std::int32_t valet) { return info::find_racenoinf(product.word(), valet); };
    for (const auto& [valet, entry] : records.dvalet.ensure_decoded())
        if (const std::int32_t race = race_of(valet))
            std::copy(std::begin(entry.youkon), std::end(entry.youkon), out[race].youkon);
    const auto take = [&](const data::valet_records_t& values, std::int32_t data::play_record_t::*field) {
        for (const auto& [valet, value] : values)
            if (const std::int32_t race = race_of(valet)) out[race].*field = value;
    };
    take(records.vyriki.ensure_decoded(), &data::play_record_t::youriki);
    take(records.ryriki.ensure_decoded(), &data::play_record_t::youriki_rank);
    take(records.bexp.ensure_decoded(), &data::play_record_t::build_exp);
    std::erase_if(out, [](const auto& entry) { return empty_record(entry.second); });
    // The earlier product's first game kept its expansions in another variable.
    const bool earliest = product.kind == 1 && product.number == 1;
    import_module().containers.expansion_flags =
        std::uint32_t(data::signed_variable_at(earliest ? 16u : std::uint32_t(data::storage_expansion)));
}

// The item as the delivery box gets it: known by name, worn by nobody, unfixed, unspoilt.
data::item_t delivered_form(data::item_t item)
{
    using flag = data::item_t::flag;
    if (!item.is_equipment()) item.value = 0;
    if (item.id != 0) item.flags = (item.flags & ~std::uint32_t(flag::name_hidden)) | flag::name_known;
    if (item.is_equipment()) {
        item.flags &= ~std::uint32_t(flag::fixed);
        item.count = 0;
    }
    return item;
}

class import_merge_t final : public data::import_source_t {
public:
    bool apply_imported_data() override { return system::apply_imported_data(); }
};

import_merge_t import_merge;

} // namespace

product_key_t product_key_of(const std::optional<std::string>& key)
{
    static const std::regex earlier(R"(^\s*_?dorwent_(\d+))"), own(R"(^\s*_?vellory_(\d+))");
    if (!key) return {};
    std::smatch m;
    std::uint16_t kind = 0;
    if (std::regex_search(*key, m, earlier))
        kind = 1;
    else if (std::regex_search(*key, m, own))
        kind = 2;
    else
        return {};
    // Kept in 16 bits, as the key word holds it.
    std::uint32_t number = 0;
    for (const char digit : m[1].str())
        number = number * 10 + std::uint32_t(digit - '0');
    return {kind, std::uint16_t(number)};
}

bool is_safe_product_key(std::string_view key)
{
    if (key.empty()) return false;
    for (const char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::string find_import_folder(const std::optional<std::string>& key)
{
    const std::string name = key.value_or("");
    auto& folders = import_module().folders;
    if (const auto cached = folders.find(name); cached != folders.end()) return cached->second;
    std::string found;
    if (!is_safe_product_key(name)) {
        if (!name.empty())
            log_printf("%s:%s: error. the product key \"%s\" names no save folder: only letters, digits and _ do",
                       "saveload", "find_import_folder", printable_key(name).c_str());
    } else if (holds_slot_file(paths::data_home() + L"\\" + to_wide(maker_key) + L"\\" + to_wide(name))) {
        found = std::string(maker_key) + "\\" + name;
    }
    folders.emplace(name, found);
    return found;
}

bool import_source_message(std::string& text)
{
    const script::import_state_t& state = script::import_state();
    text.clear();
    if (!find_import_folder(state.key).empty()) return true;
    text = std::string(missing_source_open) + state.name.value_or("") + missing_source_close;
    return false;
}

bool import_slot_is_usable(int slot)
{
    const quiet_log_t quiet;
    const engine_restart_t restart;
    return LoadGameData(true, import_load_command(slot), false, 1) == saveload_done &&
           data::kept_battle_snapshot().empty();
}

bool load_import(const script::import_request_t& request)
{
    if (LoadGameData(true, import_load_command(request.slot), false, 1) != saveload_done) return false;
    if (request.what & import_empty_first) reset_import_containers();
    if (request.what & import_first_owner) collect_equipment_of(first_import_owner);
    if (request.what & import_second_owner) collect_equipment_of(second_import_owner);
    if (request.what & import_the_rest) convert_rest(request.key);
    return true;
}

bool apply_imported_data()
{
    import_containers_t& imported = import_module().containers;
    auto& records = data::game_records();
    if (const data::storage_limit_t limit = data::storage_limit_for_flags(imported.expansion_flags); limit.valid)
        data::set_signed_variable(data::storage_expansion, std::int32_t(limit.bits_used));
    records.build.edit() = imported.records;
    if (!records.dvalet.ensure_decoded().empty())
        for (auto& [valet, entry] : records.dvalet.edit())
            data::restore_departed_valet(entry);

    std::uint32_t classes = 0;
    for (const std::int32_t id : player_kinds)
        if (const info::unitinf_t* kind = info_table_find(id); kind && kind->type() == 1) classes |= kind->class_bits();
    bool delivered = false;
    data::inventory_t& box = records.delivery.edit();
    for (data::item_t item : imported.items) {
        item.info = info_table_find(item.id);
        if (!item.info) continue;
        const std::int32_t kind = item.info->type();
        if (kind < 6 || kind > 11 || (kind == 7 && !(item.info->equip_bits() & classes))) continue;
        if (item.info->not_importable()) {
            records.notimport.edit().insert(item.id);
            continue;
        }
        item = delivered_form(item);
        if (box.can_add(item) == data::check_ok) {
            box.add(item);
            delivered = true;
        }
    }
    box.organize();
    reset_import_containers();
    data::invalidate_inventory();
    return delivered;
}

const import_containers_t& import_containers()
{
    return import_module().containers;
}

void reset_import_containers()
{
    import_module().containers = {};
}

void reset_save_import()
{
    import_module() = {};
}

void install_save_import()
{
    data::set_import_source(&import_merge);
}

void remove_save_import()
{
    data::set_import_source(nullptr);
}

} // namespace halvex::system
