// The valet description on a cursor move through 300 valets with 3,000 passive records (its
// status values, skill list, resistance grades, texts split and posted) beside the same status
// values and skill entries computed without composing (goal: under 1 ms a move); and an item's
// full description with ten passive lines beside `item_passive_lines` alone (goal: at most
// twice).
#include "base/log.h"
#include "base/object.h"
#include "base/path.h"
#include "battle/data/game_records.h"
#include "battle/data/item.h"
#include "battle/data/levels.h"
#include "battle/data/passives.h"
#include "battle/data/passives_stats.h"
#include "battle/data/records.h"
#include "battle/data/reset.h"
#include "battle/data/youkon.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/text/bt_text.h"
#include "bench/common/fld_writer.h"
#include "bench/script/bench_timing.h"
#include "camp/describe/item_description.h"
#include "camp/describe/passive_lines.h"
#include "camp/describe/valet_description.h"
#include "camp/describe/valet_skills.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace halvex;
using bench_fld::put;

constexpr std::uint32_t valet_count = 300, passives_per_valet = 10, skill_count = 20, condition_count = 4;
constexpr std::int32_t first_valet = 0x20000400, first_skill = 0x22000400, first_condition = 0x24000001;
constexpr std::int32_t described_item = 0x21000900;
constexpr std::int32_t item_kinds[] = {21, 19, 64, 20, 82, 9, 10, 15, 13, 79};

std::wstring folder()
{
    return paths::temp_folder() + L"\\camp-valet-bench";
}

// The passive record i of valet v: grades of conditions and damages, stat raises and the
// special lines, as a valet's list holds them.
void fill_valet_passive(std::uint8_t* r, std::uint32_t i)
{
    const std::uint32_t k = i % passives_per_valet;
    const std::int32_t kinds[] = {3, 3, 5, 5, 1, 1, 138, 2, 19, 21};
    put(r, 12, kinds[k]);
    put(r, 16, kinds[k] == 3 ? first_condition + std::int32_t(k) : std::int32_t(k % 3));
    put(r, 32, 2.0f);
    put(r, 36, k % 2 ? -0.5f : 0.9f);
}

void write_tables()
{
    static bool written = false;
    if (written) return;
    written = true;
    log_enabled = false;
    paths::set_program_folder(folder());
    const std::wstring data = folder() + L"\\data";
    create_folders(data);
    bench_fld::write_table(
        data, "btUnit", 76, valet_count + 1,
        [](std::uint32_t i) { return i < valet_count ? first_valet + std::int32_t(i) : described_item; },
        [](std::uint8_t* r, std::uint32_t i, std::int32_t) {
            put(r, 12, std::int32_t(i < valet_count ? 1 : 9));
            for (int s = 0; s < 4; ++s)
                put(r, 44 + 4 * std::size_t(s), 10.0f + float(s));
        });
    bench_fld::write_table(
        data, "btPassive", 48, valet_count * passives_per_valet + 10,
        [](std::uint32_t i) {
            return i < valet_count * passives_per_valet ? first_valet + std::int32_t(i / passives_per_valet)
                                                        : described_item;
        },
        [](std::uint8_t* r, std::uint32_t i, std::int32_t id) {
            if (id != described_item) return fill_valet_passive(r, i);
            put(r, 12, item_kinds[i % 10]);
            put(r, 16, std::int32_t(0x80000000u));
            put(r, 20, std::int32_t(1));
            put(r, 32, 0.5f);
            put(r, 36, i % 2 ? -0.5f : 0.5f);
        });
    // Every valet's master: four level skills and two rank skills.
    bench_fld::write_table(
        data, "btMaster", 128, valet_count, [](std::uint32_t i) { return first_valet + std::int32_t(i); },
        [](std::uint8_t* r, std::uint32_t i, std::int32_t) {
            for (std::size_t e = 0; e < 6; ++e) {
                put(r, 8 + 12 * e, first_skill + std::int32_t((i + e) % skill_count));
                put(r, 12 + 12 * e, std::int16_t(e < 4 ? 1 + 3 * e : 0x7FFF));
                put(r, 14 + 12 * e, std::int16_t(e < 4 ? 100 : e - 3));
            }
        });
    bench_fld::write_table(
        data, "btSkill", 88, skill_count, [](std::uint32_t i) { return first_skill + std::int32_t(i); },
        [](std::uint8_t*, std::uint32_t, std::int32_t) {});
    bench_fld::write_table(
        data, "btCondition", 54, condition_count, [](std::uint32_t i) { return first_condition + std::int32_t(i); },
        [](std::uint8_t* r, std::uint32_t, std::int32_t) { r[52] = 1; });
    bench_fld::write_table(
        data, "btLevel", 12, 100, [](std::uint32_t) { return 0; },
        [](std::uint8_t* r, std::uint32_t i, std::int32_t) { put(r, 8, std::int32_t(i * i * 10)); });
    data::reset_game_globals();
}

struct described_t {
    battle::bt_text_table_t texts;
    std::vector<std::int32_t> valets;
};

const described_t& described()
{
    static described_t d = [] {
        write_tables();
        described_t out;
        for (int id = 0; id < 400; ++id)
            out.texts.set(0, id, {"text " + std::to_string(id) + "/its second line"});
        for (std::uint32_t i = 0; i < valet_count; ++i) {
            const std::int32_t id = first_valet + std::int32_t(i);
            out.texts.set(1, id, {"Valet " + std::to_string(i)});
            data::valet_record_t record;
            record.unit_id = id;
            record.level = {std::int32_t(1 + i % 20), std::int32_t(1 + i % 20), std::int32_t(i * 10)};
            record.youkon[1] = std::int32_t(i % 3);
            data::game_records().dvalet.edit()[id] = record;
            out.valets.push_back(id);
        }
        for (std::uint32_t s = 0; s < skill_count; ++s)
            out.texts.set(1, first_skill + std::int32_t(s), {"Skill " + std::to_string(s)});
        for (std::uint32_t c = 0; c < condition_count; ++c)
            out.texts.set(1, first_condition + std::int32_t(c), {"", "", "Cond"});
        for (int k = 0; k < 3; ++k)
            out.texts.set(3, k, {"Dmg"});
        return out;
    }();
    return d;
}

using camp_bench::report_side_by_side;

void valet_description_against_its_values(benchmark::State& state)
{
    const described_t& d = described();
    battle::set_bt_text_source(&d.texts);
    auto viewer = make_pre_shared<camp::balloon_viewer_t>(nullptr);
    camp::balloon_viewer_t::token_t held;
    std::size_t cursor = 0, cursor_plain = 0, entries = 0;
    double sum = 0;
    constexpr int n = 50;
    double composed = 0, plain = 0;
    for (auto _ : state) {
        composed += script_bench::seconds_for(
            n, [&] { held = camp::valet_record_view(*viewer, d.valets[cursor++ % d.valets.size()]); });
        plain += script_bench::seconds_for(n, [&] {
            const std::int32_t id = d.valets[cursor_plain++ % d.valets.size()];
            const data::valet_record_t& record = *data::valet_level_record_of(id);
            const info::unitinf_t& info = *info_table_find(id);
            const std::int32_t level = record.level.level, rank = data::valet_youriki_rank(id);
            data::valet_passive_holder_t holder{
                &info, data::skill_ids_of(info::masterinf_records_for_level(id, level, rank)), nullptr};
            const data::stat4_t values =
                data::stats_with_passives(data::unit_stats_at_level(info, level, false, false, false), holder);
            sum += values[0];
            entries += camp::valet_skill_list(record, level, rank, "").size();
        });
    }
    held.reset();
    battle::set_bt_text_source(nullptr);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(entries);
    report_side_by_side(state, double(state.iterations()) * n, {"described_us", composed}, {"values_us", plain});
}
BENCHMARK(valet_description_against_its_values)->Unit(benchmark::kMillisecond);

void item_description_against_its_lines(benchmark::State& state)
{
    const described_t& d = described();
    battle::set_bt_text_source(&d.texts);
    auto viewer = make_pre_shared<camp::balloon_viewer_t>(nullptr);
    data::item_t item;
    item.id = described_item;
    item.info = info_table_find(described_item);
    item.flags = data::item_t::equipment | data::item_t::name_known;
    camp::balloon_viewer_t::token_t held;
    std::size_t lines = 0;
    constexpr int n = 200;
    double described_seconds = 0, lines_seconds = 0;
    for (auto _ : state) {
        described_seconds +=
            script_bench::seconds_for(n, [&] { held = camp::describe_item_in_balloon(*viewer, item, 0); });
        lines_seconds += script_bench::seconds_for(n, [&] { lines += camp::item_passive_lines(item).size(); });
    }
    held.reset();
    battle::set_bt_text_source(nullptr);
    benchmark::DoNotOptimize(lines);
    const double runs = double(state.iterations()) * n;
    report_side_by_side(state, runs, {"described_us", described_seconds}, {"lines_us", lines_seconds});
    state.counters["lines"] = double(lines) / runs;
}
BENCHMARK(item_description_against_its_lines)->Unit(benchmark::kMillisecond);

} // namespace
