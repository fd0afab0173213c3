// Battle texts: loading a "btText" of 2,500, 10,000 and 40,000 entries against parsing the same
// document alone (goal: at most 2×); 10,000 log lines (the plain template and three fills each) against as
// many wide-string copies (goal: a few µs a line at most); the lines also run as 2,500 and 40,000
// lines from texts of as many entries, so the growth is linear unless a line costs more with
// the table or with the lines made before it.
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "battle/text/bt_text_table.h"
#include "bench/common/growth.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/writer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {
using namespace halvex::battle;

constexpr int default_entries = 10000;

std::wstring folder()
{
    return halvex::paths::temp_folder() + L"\\battle-text-bench";
}

std::vector<std::uint8_t> document(int entries)
{
    auto root = hvdl_writer_t::open_root_object();
    auto names = root.open_object("1");
    for (int i = 0; i < entries / 2; ++i)
        names.key(std::to_string(i)).put_string("Name " + std::to_string(i % 700));
    names.close();
    auto templates = root.open_object("2");
    for (int i = 0; i < entries / 2; ++i) {
        auto entry = templates.open_array(std::to_string(i));
        entry.put_string("<s1><unit> hit <unit> with <item> for <num> damage.<d>");
        entry.put_string("<wMiss> " + std::to_string(i));
    }
    templates.close();
    return root.finish();
}

// Writes the "btText" of `entries` entries, unless it is the one written last.
void prepare(int entries = default_entries)
{
    static int written = 0;
    if (written == entries) return;
    log_enabled = false;
    halvex::paths::set_program_folder(folder());
    create_folders(folder() + L"\\data");
    const std::vector<std::uint8_t> bytes = document(entries);
    SaveBuffer((folder() + L"\\data\\btText.dat").c_str(), bytes.data(), DWORD(bytes.size()), false);
    written = entries;
}

void LoadBtText(benchmark::State& state)
{
    static bench::growth_t growth;
    prepare(int(state.range(0)));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bt_text_reset();
        bt_text_load();
        benchmark::DoNotOptimize(bt_text_get(1, 5).size());
    }
    growth.report_since(state, double(state.range(0)), start);
}
BENCHMARK(LoadBtText)->Apply(bench::sweep<2500>)->Unit(benchmark::kMillisecond);

void ParseDocumentAlone(benchmark::State& state)
{
    static bench::growth_t growth;
    prepare(int(state.range(0)));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Read and parsed as the load does: the document reads the file's buffer in place.
        DWORD size = 0;
        void* bytes = LoadFileA(ResourcePath(resource_path_table, resource_kind::data, "btText"), &size);
        const std::shared_ptr<const void> image(bytes, [](const void* p) { LocalFree(const_cast<void*>(p)); });
        const auto* b = static_cast<const std::uint8_t*>(bytes);
        const auto result = hvdl_deserialize_kept(image, b, b + size);
        std::size_t members = 0;
        for (std::size_t g = 0; g < result.root.size(); ++g)
            members += result.root[g].size();
        benchmark::DoNotOptimize(members);
    }
    growth.report_since(state, double(state.range(0)), start);
}
BENCHMARK(ParseDocumentAlone)->Apply(bench::sweep<2500>)->Unit(benchmark::kMillisecond);

void LogLines(benchmark::State& state)
{
    static bench::growth_t growth;
    const int entries = int(state.range(0)), lines = entries;
    prepare(entries);
    bt_text_reset();
    bt_text_load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int i = 0; i < lines; ++i) {
            log_line_t line(bt_text_plain(i % (entries / 2)));
            line.add_race_name(i % 700).add_game_id(0x21000001).add_number(i);
            benchmark::DoNotOptimize(line.text.data());
        }
    growth.report_since(state, double(entries), start);
}
BENCHMARK(LogLines)->Apply(bench::sweep<2500>)->Unit(benchmark::kMillisecond);

void WideCopies(benchmark::State& state)
{
    constexpr int entries = default_entries;
    const std::wstring text = L"<s1><unit> hit <unit> with <item> for <num> damage.<d>";
    for (auto _ : state)
        for (int i = 0; i < entries; ++i) {
            std::wstring copy = text;
            benchmark::DoNotOptimize(copy.data());
        }
}
BENCHMARK(WideCopies)->Unit(benchmark::kMillisecond);
} // namespace
