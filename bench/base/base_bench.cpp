// Archive reads against raw inflate of the same bytes (the archive layer's overhead),
// the engine string hash, and the random generators per call.
#include "base/archive/archive.h"
#include "base/archive/inflate.h"
#include "base/file.h"
#include "base/path.h"
#include "base/random.h"
#include "base/string.h"
#include "platform/win32/memory.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace halvex::archive;

// About 50 MB of word-like text in 200 entries, written once per run.
struct sample_archive {
    std::wstring folder;
    std::vector<std::string> names;
    std::vector<std::string> packed; // each entry's raw deflate stream
    std::vector<std::size_t> sizes;
    std::size_t total = 0;

    sample_archive()
    {
        folder = halvex::paths::temp_folder() + L"\\halvex-bench-archive";
        xorshift32_t g{12345};
        static const char* const words[] = {"sprite",           "bone", "voice",  "floor",   "menu", "script",
                                            "battle",           "camp", "effect", "texture", "slot", "scenario",
                                            "\x82\xA0\x82\xA2", "0123"};
        std::vector<pak_source_t> files;
        for (int i = 0; i < 200; ++i) {
            std::string text;
            text.reserve(256 * 1024 + 16);
            while (text.size() < 256 * 1024) {
                text += words[g() % std::size(words)];
                text += (g() & 7) ? ' ' : '\n';
                text += std::to_string(g() % 1000);
            }
            const std::string name = "data\\bench" + std::to_string(i) + ".txt";
            names.push_back(name);
            packed.push_back(deflate_raw(text.data(), text.size(), 6));
            sizes.push_back(text.size());
            total += text.size();
            files.push_back({name, std::move(text), true});
        }
        const std::string pak = build_pak(files);
        SaveBuffer((folder + L"\\bench.pak").c_str(), pak.data(), static_cast<DWORD>(pak.size()), false);
        halvex::paths::set_program_folder(folder);
        mount(folder + L"\\bench.pak");
    }
    ~sample_archive()
    {
        unmount_all();
        DeleteFileW((folder + L"\\bench.pak").c_str());
        halvex::paths::set_program_folder(L"");
    }
};

sample_archive& archive()
{
    static sample_archive a;
    return a;
}

void BM_LoadFile_every_archive_entry(benchmark::State& state)
{
    sample_archive& a = archive();
    std::vector<std::wstring> names;
    for (const std::string& n : a.names)
        names.emplace_back(n.begin(), n.end());
    for (auto _ : state) {
        for (const std::wstring& n : names) {
            DWORD size = 0;
            void* bytes = LoadFile(n.c_str(), &size);
            benchmark::DoNotOptimize(bytes);
            LocalFree(bytes);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.total));
}
BENCHMARK(BM_LoadFile_every_archive_entry)->Unit(benchmark::kMillisecond);

void BM_raw_inflate_same_bytes(benchmark::State& state)
{
    sample_archive& a = archive();
    for (auto _ : state) {
        for (std::size_t i = 0; i < a.packed.size(); ++i) {
            void* out = LocalAlloc(LMEM_FIXED, a.sizes[i]);
            std::string error;
            benchmark::DoNotOptimize(inflate_into(a.packed[i].data(), a.packed[i].size(), out, a.sizes[i], error));
            LocalFree(out);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.total));
}
BENCHMARK(BM_raw_inflate_same_bytes)->Unit(benchmark::kMillisecond);

void BM_string_hash(benchmark::State& state)
{
    const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        // A fresh string each time: the hash is cached in the block.
        halvex::string_t s(text);
        benchmark::DoNotOptimize(s.hash());
    }
}
BENCHMARK(BM_string_hash)->Arg(8)->Arg(64)->Arg(1024);

void BM_global_xorshift_next(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(global_xorshift_next());
}
BENCHMARK(BM_global_xorshift_next);

void BM_xorshift32_canonical(benchmark::State& state)
{
    std::uint32_t s = 2463534242u;
    for (auto _ : state)
        benchmark::DoNotOptimize(xorshift32_canonical(s));
}
BENCHMARK(BM_xorshift32_canonical);

void BM_xorshift64_draw(benchmark::State& state)
{
    xorshift64_t g;
    for (auto _ : state)
        benchmark::DoNotOptimize(g());
}
BENCHMARK(BM_xorshift64_draw);

void BM_random_between_small_range(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(random_between({0, 6}));
}
BENCHMARK(BM_random_between_small_range);

void BM_random_float_in_range(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(random_float_in_range({0.f, 1.f}));
}
BENCHMARK(BM_random_float_in_range);

} // namespace
