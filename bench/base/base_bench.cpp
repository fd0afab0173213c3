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
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using namespace halvex::archive;

// About 50 MB of word-like text in 200 entries, written once per run.
struct sample_archive {
    std::wstring folder;
    std::vector<std::string> names;
    std::vector<std::string> packed; // each entry's raw deflate stream
    std::vector<std::size_t> sizes;
    std::vector<std::uint32_t> crcs; // each entry's checksum, which every read checks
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
            crcs.push_back(static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()))));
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

// The work LoadFile cannot avoid: inflating each entry into a fresh block and checking its
// checksum. LoadFile_every_archive_entry should stay within 1.1 times this.
void BM_raw_inflate_same_bytes(benchmark::State& state)
{
    sample_archive& a = archive();
    for (auto _ : state) {
        for (std::size_t i = 0; i < a.packed.size(); ++i) {
            void* out = LocalAlloc(LMEM_FIXED, a.sizes[i]);
            std::string error;
            const long long made = inflate_into(a.packed[i].data(), a.packed[i].size(), out, a.sizes[i], error);
            const uLong crc = crc32(0, static_cast<const Bytef*>(out), static_cast<uInt>(made));
            if (crc != a.crcs[i]) state.SkipWithError("checksum mismatch");
            LocalFree(out);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a.total));
}
BENCHMARK(BM_raw_inflate_same_bytes)->Unit(benchmark::kMillisecond);

// Hashing a string whose hash is not cached yet. Each iteration builds a batch of fresh
// strings untimed and times hashing them (the time shown is per batch); ns_per_hash is the
// figure. The hash samples about ten characters, so it should not grow with the length.
void BM_string_hash(benchmark::State& state)
{
    const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    constexpr std::size_t batch = 256; // a quarter of a megabyte at the longest length
    // Two batches in turn: the one built last stays until the next is made, so the heap does
    // not hand its pages back and fault them in again on every iteration. Building still costs
    // far more than hashing, hence the fixed count of iterations (half a million hashes).
    std::vector<halvex::string_t> fresh, previous;
    fresh.reserve(batch);
    previous.reserve(batch);
    double hashing = 0;
    for (auto _ : state) {
        std::swap(fresh, previous);
        fresh.clear();
        for (std::size_t i = 0; i < batch; ++i)
            fresh.emplace_back(text);
        const auto start = std::chrono::steady_clock::now();
        for (const halvex::string_t& s : fresh)
            benchmark::DoNotOptimize(s.hash());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        hashing += took.count();
    }
    const double hashes = static_cast<double>(state.iterations() * batch);
    state.SetItemsProcessed(static_cast<std::int64_t>(hashes));
    state.counters["ns_per_hash"] = hashing * 1e9 / hashes;
}
BENCHMARK(BM_string_hash)->Arg(8)->Arg(64)->Arg(1024)->UseManualTime()->Iterations(2000);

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
