// A page of the import menu beside ten data-only loads of its slots (goal: ratio <= 1.3). The
// source folder holds twenty saves of this product with their thumbnails, pages 1 and 2 of the
// menu; each round opens the menu (which shows the newest page, page 1, untimed) and times the
// building of page 2: its ten cells, each read from the source folder to learn whether the slot
// is offered, with its thumbnail, caption and date. The reference loads those ten slots as the
// import does, restoring their data only. Both sides are timed in the same rounds; the fastest
// of each and their ratio are reported. thumbnails:0 runs the same over saves without pictures.
// Headless on a loaded machine it first measured 0.5 without pictures (0.9 ms against 1.9 ms:
// a cell reads its slot's header, cheaper than a load) and 7 to 9 with them (15 to 17 ms): each
// thumbnail into its texture takes about 1.4 ms.
#include "base/path.h"
#include "battle/data/game_records.h"
#include "battle/data/reset.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "platform/d3d9/d3dx9tex.h"
#include "platform/win32/file.h"
#include "platform/win32/stdio.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"
#include "slot_menu_setup.h"
#include "system/save/game_save.h"
#include "system/save/save_data.h"
#include "system/save/slot_table.h"
#include "system/save/thumbnail.h"
#include "system/slots/slot_menu.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace halvex::system;
using import_clock = std::chrono::steady_clock;

double import_seconds_since(import_clock::time_point start)
{
    return std::chrono::duration<double>(import_clock::now() - start).count();
}

constexpr int source_slots = 20;
constexpr int timed_page = 1; // slots 10-19

// A data home of the bench's own for the run of the case, and the previous one back after it.
class import_home_t {
public:
    import_home_t()
    {
        previous_ = platform::environment("XDG_DATA_HOME");
        std::string pattern = (std::filesystem::temp_directory_path() / "halvex-bench-import-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        root_ = made ? made : "";
        if (made) setenv("XDG_DATA_HOME", made, 1);
        saved_folder_ = halvex::paths::import_folder();
        halvex::paths::set_import_folder(L"QuillmossWorks\\vellory_bench");
    }
    ~import_home_t()
    {
        halvex::paths::set_import_folder(saved_folder_);
        if (previous_)
            setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    import_home_t(const import_home_t&) = delete;
    import_home_t& operator=(const import_home_t&) = delete;
    bool made() const { return !root_.empty(); }

private:
    std::optional<std::string> previous_;
    std::string root_;
    std::wstring saved_folder_;
};

// A save of a played game: 60 variables and the game records with a full bag and storage.
save_data_t played_game(int slot)
{
    halvex::data::reset_game_globals();
    auto& records = halvex::data::game_records();
    auto& bag = records.items.edit().items;
    auto& storage = records.strage.edit().items;
    for (int i = 0; i < 120; ++i) {
        halvex::data::item_t item;
        item.id = 0x21000001 + i % 40;
        item.count = 1 + i % 9;
        (i % 2 ? bag : storage).push_back(item);
    }
    save_data_t data;
    save_header_init(data);
    data.header.valid = 1;
    set_header_text(data.header.ProductName, "vellory_bench");
    set_header_text(data.header.caption, "the harbour, evening " + std::to_string(slot));
    set_header_text(data.header.filename, "start");
    set_header_text(data.header.label, "top");
    script_variable_map_t variables;
    for (int i = 0; i < 60; ++i)
        variables["VAR_" + std::to_string(i)].set_words(std::uint32_t(i * (slot + 1)), 0);
    data.script_data = WriteScriptVariables(variables);
    const std::uint32_t block = std::uint32_t(data.script_data.size());
    halvex::data::save_game_records(data.script_data);
    data.blocks = {{0, block}, {block, std::uint32_t(data.script_data.size()) - block}};
    return data;
}

// A 320 x 180 shot as a bitmap, as a save keeps it.
std::vector<std::uint8_t> shot_bitmap()
{
    texture_from_memory_t shot;
    if (FAILED(D3D_CreateTexture(320, 180, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &shot.texture))) return {};
    D3DLOCKED_RECT locked{};
    shot.texture->texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < 180; ++y)
        for (UINT x = 0; x < 320; ++x)
            static_cast<std::uint32_t*>(locked.pBits)[y * UINT(locked.Pitch) / 4 + x] = 0xFF000000u | x << 12 | y;
    shot.texture->texture->UnlockRect(0);
    ID3DXBuffer* buffer = nullptr;
    D3DXSaveTextureToFileInMemory(&buffer, D3DXIFF_BMP, shot.texture->texture, nullptr);
    shot.texture->Release();
    if (!buffer) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(buffer->GetBufferPointer());
    std::vector<std::uint8_t> bitmap(bytes, bytes + buffer->GetBufferSize());
    buffer->Release();
    return bitmap;
}

// The source's slots, the page shown first written last so that it holds the newest save.
bool write_source(bool thumbnails)
{
    const std::vector<std::uint8_t> bitmap = thumbnails ? shot_bitmap() : std::vector<std::uint8_t>();
    if (thumbnails && bitmap.empty()) return false;
    std::filesystem::create_directories(
        std::filesystem::path(platform::native_path(slot_file_path(user_kind::import_save, 0))).parent_path());
    for (int slot = source_slots - 1; slot >= 0; --slot) {
        const std::wstring path = slot_file_path(user_kind::import_save, slot);
        if (!write_save_file(path.c_str(), played_game(slot), false)) return false;
        if (thumbnails && !write_thumbnail_file(slot_file_path(user_kind::import_save, slot, L".bmp").c_str(), slot,
                                                ("a caption for slot " + std::to_string(slot)).c_str(), bitmap, false))
            return false;
    }
    return true;
}

void BM_ImportMenuPage(benchmark::State& state)
{
    const bool thumbnails = state.range(0) != 0;
    if (!D3DApplication::Create(nullptr, 1280, 720)) {
        state.SkipWithError("no headless device");
        return;
    }
    {
        const import_home_t home;
        if (!home.made() || !write_source(thumbnails)) {
            state.SkipWithError("the source saves were not written");
            D3DApplication::Release();
            return;
        }
        slot_menu_bench::install_menus_over_sample_pictures();

        double page = 1e9, loads = 1e9;
        int offered = 0;
        bool loaded = true;
        for (auto _ : state) {
            auto menu = std::dynamic_pointer_cast<save_load_menu2_t>(slot_menu_factory().make_import_menu());
            toplevel_menu_stack_push(menu);
            auto start = import_clock::now();
            menu->select_page(timed_page);
            page = std::min(page, import_seconds_since(start));
            offered = 0;
            for (int slot = 10 * timed_page; slot < 10 * timed_page + 10; ++slot)
                if (const auto* r = menu->record(slot)) offered += r->enabled ? 1 : 0;
            menu.reset();
            halvex::system::toplevel_clear();

            start = import_clock::now();
            for (int slot = 10 * timed_page; slot < 10 * timed_page + 10; ++slot)
                loaded = LoadGameData(true, load_command(slot), false, 1) == saveload_done && loaded;
            loads = std::min(loads, import_seconds_since(start));
        }
        state.counters["offered"] = offered;
        state.counters["page_ms"] = page * 1e3;
        state.counters["loads_ms"] = loads * 1e3;
        state.counters["ratio"] = loads > 0 ? page / loads : 0;
        if (!loaded) state.SkipWithError("a data-only load of a source slot failed");
        if (offered != 10) state.SkipWithError("the page did not offer its ten slots");

        slot_menu_bench::remove_menus_and_pictures();
    }
    D3DApplication::Release();
}
BENCHMARK(BM_ImportMenuPage)->ArgName("thumbnails")->Arg(1)->Arg(0)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
