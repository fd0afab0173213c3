// A cold load of 55 effect pictures by name, as a battle's first effects make it: the archive
// read, the decode, the reduction by FieldReduce 0 and 1 and the texture, with no picture in the
// texture or file caches; beside decoding the same files from memory alone, in the same run.
// Goal: the cold load at most 1.3 times the decoding.
#include "app/settings.h"
#include "base/file.h"
#include "base/path.h"
#include "bench/effect/headless_device.h"
#include "effect/core/effect.h"
#include "effect/core/texture.h"
#include "graphics/texture/texture.h"
#include "platform/image/image.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace picture_load_bench {

// Every picture of the sample's effect folder but the cut-ins and the word pictures.
const char* const pictures[] = {
    "Bubble_add", "ball_02",   "ball_03",     "ball_05",    "beam_00",    "beam_02",   "blood_00",  "blood_01",
    "bt_number",  "bubble_00", "circle_01",   "circle_02",  "circle_04",  "circle_10", "circle_11", "circle_17",
    "circle_18",  "circle_19", "circle_30",   "cross_00",   "cross_01",   "effect01",  "effect06",  "effect09",
    "explo_00",   "explo_16",  "firefly",     "ginkgo",     "hit1",       "hit2",      "ice_00",    "ice_01",
    "leaf00",     "mag_deff",  "maple",       "mote",       "musical01",  "par01",     "plume",     "recite_0",
    "ring00",     "s_ring0",   "s_spiderweb", "sakura",     "sheet_4x4",  "shine_00",  "smoke",     "smoke_00",
    "spark_ball", "stone_01",  "thunder_00",  "thunder_04", "thunder_10", "wind_00",   "wind_03",
};

bool open()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 10, -20), D3DXVECTOR3(0, 0, 0));
}

void BM_ColdLoadEffectPictures(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    ResetEffects();
    halvex::app::shell_settings().FieldReduce = DWORD(state.range(0));
    std::vector<D3DTexture*> loaded;
    loaded.reserve(std::size(pictures));
    for (auto _ : state) {
        for (const char* name : pictures) {
            D3DTexture* t = nullptr;
            if (LoadEffectTexture(&t, name)) loaded.push_back(t);
        }
        state.PauseTiming();
        if (loaded.size() != std::size(pictures)) state.SkipWithError("a picture is missing from the archive");
        for (D3DTexture* t : loaded)
            t->Release();
        loaded.clear();
        clear_image_cache();
        state.ResumeTiming();
    }
    halvex::app::shell_settings().FieldReduce = 0;
    state.counters["pictures"] = double(std::size(pictures));
}
BENCHMARK(BM_ColdLoadEffectPictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecodeEffectPictures(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    std::vector<halvex::file_buffer_t> files;
    for (const char* name : pictures) {
        const std::string path = ResourcePath(resource_path_table, resource_kind::effect_picture, name);
        files.push_back(halvex::load_file(path.c_str()));
        if (!files.back()) return state.SkipWithError("a picture is missing from the archive");
    }
    for (auto _ : state) {
        for (const halvex::file_buffer_t& f : files) {
            platform::image::image_t image;
            benchmark::DoNotOptimize(platform::image::decode(f.data(), f.size(), image));
        }
    }
    state.counters["pictures"] = double(std::size(pictures));
}
BENCHMARK(BM_DecodeEffectPictures)->Unit(benchmark::kMillisecond);

} // namespace picture_load_bench
