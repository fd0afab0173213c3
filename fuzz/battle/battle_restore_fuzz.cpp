// Restoring a battle from a saved state record over the sample data: a record is taken whole
// (a battle stands) or refused (no battle is left), and never crashes. A taken one saves and
// restores again.
#include "base/log.h"
#include "base/path.h"
#include "battle/data/game_records.h"
#include "battle/data/reset.h"
#include "battle/system/battle_state.h"
#include "battle/system/floor_load.h"
#include "battle/system/system.h"
#include "platform/win32/file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {
// A program folder with the built sample tables and the source's fields.
void make_program_folder()
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "halvex_battle_restore_fuzz";
    fs::create_directories(folder / "data");
    const fs::path built = fs::path(HALVEX_BINARY_DIR) / "data";
    for (const char* sub : {"info", "floor", "text", "config"})
        if (fs::is_directory(built / sub))
            for (const auto& entry : fs::directory_iterator(built / sub))
                if (entry.path().extension() == ".dat")
                    fs::copy_file(entry.path(), folder / "data" / entry.path().filename(),
                                  fs::copy_options::overwrite_existing);
    fs::copy(fs::path(HALVEX_SOURCE_DIR) / "data" / "field", folder / "field",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    halvex::paths::set_program_folder(platform::wide_from_utf8(folder.string()));
}

bool restore(const std::vector<std::uint8_t>& bytes)
{
    using namespace halvex::battle;
    halvex::data::reset_game_globals();
    btl_init_floor(0x25000003, 0, 0, false);
    halvex::data::kept_battle_snapshot() = bytes;
    const bool ok = btl_restore_data();
    if (ok != bool(current_battle())) std::abort(); // refused, yet a battle is left (or the reverse)
    return ok;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    make_program_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace halvex::battle;
    if (!restore(std::vector<std::uint8_t>(data, data + size))) return 0;
    auto root = hvdl_writer_t::open_root_object();
    write_battle_state(*current_battle(), root);
    const std::vector<std::uint8_t> saved = root.finish();
    btl_release();
    if (!restore(saved)) std::abort(); // what a restored battle writes restores again
    btl_release();
    return 0;
}
