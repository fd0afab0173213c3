#include "base/log.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/party_record.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace halvex::data;
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (!load_game_records(bytes)) return 0;
    // Saving untouched gives back each member as it came; then every record decodes.
    std::vector<std::uint8_t> saved;
    save_game_records(saved);
    auto& r = game_records();
    r.ivalue.ensure_decoded();
    r.fvalue.ensure_decoded();
    r.svalue.ensure_decoded();
    r.pc.ensure_decoded();
    r.exist.ensure_decoded();
    r.dvalet.ensure_decoded();
    r.avalet.ensure_decoded();
    r.cvalet.ensure_decoded();
    r.vyriki.ensure_decoded();
    r.ryriki.ensure_decoded();
    r.rdrp.ensure_decoded();
    r.items.ensure_decoded();
    r.strage.ensure_decoded();
    r.delivery.ensure_decoded();
    r.notimport.ensure_decoded();
    r.build.ensure_decoded();
    r.shortcut.ensure_decoded();
    r.kill.ensure_decoded();
    r.bexp.ensure_decoded();
    r.result.ensure_decoded();
    // The party, its members, the dungeon run and its item states.
    for (auto& [id, status] : party_record()->ensure_decoded().units)
        status.ensure_decoded();
    dungeon_run_record()->ensure_decoded().item_states.ensure_decoded();
    // Encoding what was decoded must load again.
    r.pc.edit();
    r.items.edit();
    r.dvalet.edit();
    party_record()->edit();
    dungeon_run_record()->edit();
    saved.clear();
    save_game_records(saved);
    if (!load_game_records(saved)) __builtin_trap();
    return 0;
}
