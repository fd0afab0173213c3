// hvdl parsing of a 5 MB document and lookups by key in a 50,000-record FLD table.
#include "base/file.h"
#include "base/path.h"
#include "hvlib/fld/fld.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/read.h"
#include "hvlib/hvdl/writer.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {
// A save-like document: an array of unit objects with numbers, names and nested arrays,
// grown until it passes 5 MB.
const std::vector<std::uint8_t>& five_megabyte_document()
{
    static const std::vector<std::uint8_t> bytes = [] {
        auto w = hvdl_writer_t::open_root_array();
        for (std::int32_t i = 0;; ++i) {
            auto unit = w.open_object();
            unit.key("id").put_int(i);
            unit.key("name").put_string("unit_" + std::to_string(i));
            unit.key("hp").put_int(i % 999);
            unit.key("speed").put_real(1.0 + i * 0.001);
            {
                auto skills = unit.open_array("skills");
                for (int s = 0; s < 8; ++s)
                    skills.put_uint(static_cast<std::uint32_t>(i * 8 + s));
            }
            unit.key("alive").put_bool(i % 3 != 0);
            unit.close();
            // About 100 bytes a unit: 52,000 units pass 5 MB.
            if (i >= 52000) break;
        }
        return w.finish();
    }();
    return bytes;
}

void hvdl_parse_5mb(benchmark::State& state)
{
    const auto& doc = five_megabyte_document();
    for (auto _ : state) {
        hvdl_result_t r = hvdl_deserialize(doc.data(), doc.data() + doc.size());
        benchmark::DoNotOptimize(r.root.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(doc.size()));
    state.counters["document_MB"] = static_cast<double>(doc.size()) / (1024 * 1024);
}
BENCHMARK(hvdl_parse_5mb)->Unit(benchmark::kMillisecond);

struct bench_record_t {
    std::int32_t id;
    std::int32_t fields[18]; // 76 bytes, the size of a unit record
};

using bench_table_t = halvex::fld_t<bench_record_t>;

// 50,000 records with ids in shuffled order, written as an FLD1 file below the temp folder.
bench_table_t& fifty_thousand_records()
{
    static bench_table_t table("btBench");
    static const bool made = [] {
        const std::wstring folder = halvex::paths::temp_folder() + L"\\hvlib-bench";
        halvex::paths::set_program_folder(folder);
        create_folders(folder + L"\\data");
        constexpr std::uint32_t count = 50000;
        std::vector<bench_record_t> records(count);
        for (std::uint32_t i = 0; i < count; ++i)
            records[i].id = static_cast<std::int32_t>((i * 7919u) % count) * 2;
        std::string file = "FLD1";
        for (std::uint32_t v :
             {std::uint32_t(16 + count * sizeof(bench_record_t)), std::uint32_t(sizeof(bench_record_t)), count})
            file.append(reinterpret_cast<const char*>(&v), 4);
        file.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(bench_record_t));
        SaveBuffer((folder + L"\\data\\btBench.dat").c_str(), file.data(), static_cast<DWORD>(file.size()), false);
        return true;
    }();
    (void)made;
    return table;
}

void fld_find_by_key_50000(benchmark::State& state)
{
    bench_table_t& table = fifty_thousand_records();
    if (table.size() != 50000) state.SkipWithError("the bench table did not load");
    std::int32_t key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.find(key));
        key = (key + 20011) % 100000; // hits (even ids) and misses (odd ids)
    }
}
BENCHMARK(fld_find_by_key_50000);
} // namespace
