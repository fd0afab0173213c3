// hvdl parsing of a 5 MB document (copied, and read in place) beside a JSON parse of the
// same content, and lookups by key in a 50,000-record FLD table.
#include "base/file.h"
#include "base/path.h"
#include "hvlib/fld/fld.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/format.h"
#include "hvlib/hvdl/read.h"
#include "hvlib/hvdl/writer.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#if HALVEX_BENCH_JSON
#include <nlohmann/json.hpp>
#endif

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

void report_document(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["document_MB"] = static_cast<double>(bytes) / (1024 * 1024);
}

// The parser's own copy of the input, as for a buffer its caller frees.
void hvdl_parse_5mb(benchmark::State& state)
{
    const auto& doc = five_megabyte_document();
    for (auto _ : state) {
        hvdl_result_t r = hvdl_deserialize(doc.data(), doc.data() + doc.size());
        benchmark::DoNotOptimize(r.root.size());
    }
    report_document(state, doc.size());
}
BENCHMARK(hvdl_parse_5mb)->Unit(benchmark::kMillisecond);

// Read in place from a buffer the document keeps, as data files are.
void hvdl_parse_5mb_in_place(benchmark::State& state)
{
    const auto kept = std::make_shared<const std::vector<std::uint8_t>>(five_megabyte_document());
    for (auto _ : state) {
        hvdl_result_t r = hvdl_deserialize_kept(kept, kept->data(), kept->data() + kept->size());
        benchmark::DoNotOptimize(r.root.size());
    }
    report_document(state, kept->size());
}
BENCHMARK(hvdl_parse_5mb_in_place)->Unit(benchmark::kMillisecond);

#if HALVEX_BENCH_JSON
nlohmann::json to_json(const hvdl_node_t& node)
{
    if (node.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (std::size_t i = 0; i < node.size(); ++i)
            out.push_back(to_json(node[i]));
        return out;
    }
    if (node.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (std::size_t i = 0; i < node.size(); ++i)
            out[node.key(i).str()] = to_json(node[i]);
        return out;
    }
    switch (node.type()) {
    case hvdl::type_false:
    case hvdl::type_true: return hvdl_node_to_bool(node).value;
    case hvdl::type_int: return *hvdl_read_i64(node);
    case hvdl::type_uint: return *hvdl_read_u64(node);
    case hvdl::type_real: return hvdl_read_real(node, 0);
    case hvdl::type_string: return hvdl_node_to_string(node)->str();
    default: return nullptr;
    }
}

// The same content as JSON text, parsed into a JSON tree.
void json_parse_same_content(benchmark::State& state)
{
    static const std::string text = [] {
        const auto& doc = five_megabyte_document();
        return to_json(hvdl_deserialize(doc.data(), doc.data() + doc.size()).root).dump();
    }();
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j.size());
    }
    report_document(state, text.size());
}
BENCHMARK(json_parse_same_content)->Unit(benchmark::kMillisecond);
#endif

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
