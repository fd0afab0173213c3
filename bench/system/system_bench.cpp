// The save data against the file and zip calls it is built on, side by side in one run:
// - the slot table over 111 slot files, cold (each file dropped from the page cache before the
//   round) and warm, beside load_file and ZipToByte of the same files (goal: ratio <= 1.2);
// - a save (encode, deflate, temporary file, move) beside SaveZippedFile of its encoded bytes
//   (goal: ratio <= 1.3, under 50 ms);
// - a thumbnail into a texture beside decoding its bitmap alone (goal: ratio <= 1.5).
// Each case times both sides in the same rounds and reports the fastest of each and their ratio.
#include "base/file.h"
#include "base/path.h"
#include "base/zip.h"
#include "graphics/device/application.h"
#include "platform/d3d9/d3dx9tex.h"
#include "platform/image/image.h"
#include "platform/win32/file.h"
#include "platform/win32/memory.h"
#include "script/variables/script_variables.h"
#include "system/save/game_save.h"
#include "system/save/save_data.h"
#include "system/save/slot_table.h"
#include "system/save/thumbnail.h"
#include "system/save/words.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace halvex::system;
using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The user folders in a scratch folder of their own, before anything asks for them.
const std::string scratch = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvex-bench-save-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    const std::string root = made ? made : "/tmp";
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    return root;
}();

// A saved game of the size a long play makes: 60 variables and 24 KB of game records.
save_data_t sample_save(int n)
{
    save_data_t data;
    save_header_init(data);
    data.header.valid = 1;
    set_header_text(data.header.ProductName, own_product);
    set_header_text(data.header.caption, "slot " + std::to_string(n));
    set_header_text(data.header.filename, "system-tour");
    set_header_text(data.header.label, "after_load");
    script_variable_map_t variables;
    for (int i = 0; i < 60; ++i)
        variables["VAR_" + std::to_string(i)].set_words(std::uint32_t(i * n), 0);
    data.script_data = WriteScriptVariables(variables);
    std::uint32_t x = 2463534242u + std::uint32_t(n);
    for (int i = 0; i < 24 * 1024; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        // Records are mostly small numbers and zeros.
        data.script_data.push_back(std::uint8_t((x & 3) == 0 ? x >> 24 & 15 : 0));
    }
    for (std::uint32_t w : {1u, 40u, 0u})
        put_u32(data.replay_data, w);
    return data;
}

// Every slot file written once for the run.
const std::vector<std::wstring>& slot_files()
{
    static const std::vector<std::wstring> paths = [] {
        std::vector<std::wstring> out;
        for (int slot = 0; slot < slot_count; ++slot) {
            out.push_back(slot_file_path(user_kind::save, slot));
            write_save_file(out.back().c_str(), sample_save(slot), true);
        }
        return out;
    }();
    return paths;
}

// Drops the files from the page cache, so that the next read comes from the disk.
void drop_from_cache(const std::vector<std::wstring>& paths)
{
    for (const std::wstring& path : paths) {
        const int fd = ::open(platform::native_path(path).c_str(), O_RDONLY);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

void unpack_every_file(const std::vector<std::wstring>& paths)
{
    for (const std::wstring& path : paths) {
        const halvex::file_buffer_t file = halvex::load_file(path.c_str());
        DWORD size = 0;
        void* content = ZipToByte(file.get(), file.size(), &size);
        benchmark::DoNotOptimize(content);
        LocalFree(content);
    }
}

void BM_SlotTable(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    const auto& paths = slot_files();
    double table = 1e9, plain = 1e9;
    for (auto _ : state) {
        if (cold) drop_from_cache(paths);
        auto start = clock_type::now();
        load_slot_table(true);
        table = std::min(table, seconds_since(start));
        if (cold) drop_from_cache(paths);
        start = clock_type::now();
        unpack_every_file(paths);
        plain = std::min(plain, seconds_since(start));
    }
    state.counters["table_ms"] = table * 1e3;
    state.counters["load_unzip_ms"] = plain * 1e3;
    state.counters["ratio"] = plain > 0 ? table / plain : 0;
}
BENCHMARK(BM_SlotTable)->ArgName("cold")->Arg(1)->Arg(0)->Iterations(20)->Unit(benchmark::kMillisecond);

// A whole auto save (replay data, encode, deflate, temporary file, move, the global-data copy)
// against writing its bytes zipped.
void BM_Save(benchmark::State& state)
{
    SaveCheckpoint("bench", nullptr, false, false, false, checkpoint_main);
    const std::wstring path = slot_file_path(user_kind::save, first_auto_slot);
    const std::vector<std::uint8_t> bytes = encode_save_content(main_save_record());
    double save = 1e9, plain = 1e9;
    for (auto _ : state) {
        auto start = clock_type::now();
        SaveGameData(save_command(first_auto_slot), false, true);
        save = std::min(save, seconds_since(start));
        start = clock_type::now();
        SaveZippedFile(path.c_str(), bytes.data(), DWORD(bytes.size()), true);
        plain = std::min(plain, seconds_since(start));
    }
    state.counters["save_ms"] = save * 1e3;
    state.counters["zipped_file_ms"] = plain * 1e3;
    state.counters["ratio"] = plain > 0 ? save / plain : 0;
}
BENCHMARK(BM_Save)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_Thumbnail(benchmark::State& state)
{
    if (!d3d_application() && !D3DApplication::Create(nullptr, 1280, 720)) {
        state.SkipWithError("no headless device");
        return;
    }
    // A 320 x 180 shot, as the save menus show it.
    const UINT w = 320, h = 180;
    texture_from_memory_t shot;
    D3D_CreateTexture(w, h, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &shot.texture);
    D3DLOCKED_RECT locked{};
    shot.texture->texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x)
            static_cast<std::uint32_t*>(locked.pBits)[y * UINT(locked.Pitch) / 4 + x] = 0xFF000000u | x << 12 | y;
    shot.texture->texture->UnlockRect(0);
    save_slot_thumbnail(4, &shot, false, "bench");
    ID3DXBuffer* bitmap = nullptr;
    D3DXSaveTextureToFileInMemory(&bitmap, D3DXIFF_BMP, shot.texture->texture, nullptr);
    const std::vector<std::uint8_t> plain_bitmap(static_cast<std::uint8_t*>(bitmap->GetBufferPointer()),
                                                 static_cast<std::uint8_t*>(bitmap->GetBufferPointer()) +
                                                     bitmap->GetBufferSize());
    bitmap->Release();
    shot.texture->Release();

    double load = 1e9, decode = 1e9;
    for (auto _ : state) {
        texture_from_memory_t loaded;
        bool mosaic = false;
        std::string caption;
        auto start = clock_type::now();
        load_slot_thumbnail(user_kind::save, 4, loaded, mosaic, caption);
        load = std::min(load, seconds_since(start));
        if (loaded.texture) loaded.texture->Release();
        platform::image::image_t image;
        start = clock_type::now();
        platform::image::decode(plain_bitmap.data(), plain_bitmap.size(), image);
        decode = std::min(decode, seconds_since(start));
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.counters["thumbnail_ms"] = load * 1e3;
    state.counters["decode_ms"] = decode * 1e3;
    state.counters["ratio"] = decode > 0 ? load / decode : 0;
}
BENCHMARK(BM_Thumbnail)->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace
