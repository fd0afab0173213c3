// Sound benchmarks: decoding an effect on its first play, a steady stream of effects with the
// cache at its limit, and music streaming while the main thread is busy.
#include "base/path.h"
#include "platform/win32/file.h"
#include "sound/buffer_cache.h"
#include "sound/music.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr int kNames = 160; // more than the cache holds, so it evicts all the time

std::string effect_name(int i, const char* extension = "")
{
    std::string name(1, 's');
    name += std::to_string(i);
    name += extension;
    return name;
}

void prepare_folder()
{
    static const bool done = [] {
        const std::filesystem::path folder = BENCH_PROGRAM_FOLDER;
        for (int i = 0; i < kNames; ++i) {
            const auto copy = folder / "sound" / effect_name(i, ".wav");
            std::filesystem::copy_file(folder / "sound" / "short.wav", copy,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        halvex::paths::set_program_folder(platform::wide_from_utf8(folder.string()));
        return true;
    }();
    (void)done;
}

struct device_scope {
    explicit device_scope(bool loopback)
    {
        prepare_folder();
        platform::dsound::use_loopback_device(loopback, 44100);
        DirectSound::Initialize();
    }
    ~device_scope()
    {
        halvex::sound::MusicRelease();
        halvex::sound::clear_buffer_cache();
        DirectSound::Shutdown();
        platform::dsound::use_loopback_device(false);
    }
};

void BM_FirstPlayDecodeOfATwoSecondOgg(benchmark::State& state)
{
    device_scope device(true);
    for (auto _ : state) {
        halvex::sound::clear_buffer_cache();
        auto record = halvex::sound::get_buffer(1, "long", 0);
        benchmark::DoNotOptimize(record);
        if (!record || record->size != 2 * 44100 * 4) state.SkipWithError("the effect did not decode");
    }
}
BENCHMARK(BM_FirstPlayDecodeOfATwoSecondOgg)->Unit(benchmark::kMillisecond);

// 30 plays a second for 10 s of simulated time, rendered on the loopback device, with the
// end-of-play polls run once a simulated second.
void BM_PlaySeThirtyTimesASecondForTenSeconds(benchmark::State& state)
{
    device_scope device(true);
    std::vector<float> mix(2 * 1470);
    int name = 0;
    for (auto _ : state) {
        for (int second = 0; second < 10; ++second) {
            for (int i = 0; i < 30; ++i) {
                play_se(effect_name(name++ % kNames).c_str());
                platform::dsound::render_loopback(mix.data(), 1470);
            }
            const std::vector<DSSound*> live(direct_sound->buffers.begin(), direct_sound->buffers.end());
            for (DSSound* s : live)
                halvex::sound::testing::fire_buffer_timer(s);
        }
    }
    state.counters["cache"] = double(halvex::sound::buffer_cache_size());
    state.counters["live buffers"] = double(direct_sound->buffers.size());
}
BENCHMARK(BM_PlaySeThirtyTimesASecondForTenSeconds)->Unit(benchmark::kMillisecond);

// The music streams on the real output device (OpenAL Soft's own clock, "null" driver with
// ALSOFT_DRIVERS=null) while the main thread spins for three seconds. The figure is the
// underrun counter (0 expected); the time shown is what starting and stopping the piece cost
// the main thread, not the fixed spin.
void BM_StreamingUnderABusyMainThread(benchmark::State& state)
{
    device_scope device(false);
    if (direct_sound == nullptr) {
        state.SkipWithError("no sound device");
        return;
    }
    halvex::sound::MusicInitialize(1);
    const std::string path = ResourcePath(resource_path_table, resource_kind::music, 1);
    const DWORD before = platform::dsound::underrun_count();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        halvex::sound::SendMusicMessage(halvex::sound::music_play_message, 1, LPARAM(path.c_str()));
        auto calls = std::chrono::steady_clock::now() - start;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        std::uint64_t spins = 0;
        while (std::chrono::steady_clock::now() < end)
            benchmark::DoNotOptimize(++spins);
        const auto stop = std::chrono::steady_clock::now();
        halvex::sound::SendMusicMessage(halvex::sound::music_stop_message, 0, 0);
        calls += std::chrono::steady_clock::now() - stop;
        state.SetIterationTime(std::chrono::duration<double>(calls).count());
    }
    state.counters["underruns"] = double(platform::dsound::underrun_count() - before);
    state.counters["streamed_s"] = benchmark::Counter(3.0 * double(state.iterations()));
}
BENCHMARK(BM_StreamingUnderABusyMainThread)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
