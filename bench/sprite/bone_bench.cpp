// Bone sprites side by side: pose evaluation of 60 sprites (with the allocations it makes),
// an update of a sprite whose frame stays against one whose frame moves, and loading a large
// generated project against a bare XML parse of the same files.
#include "base/file.h"
#include "base/log.h"
#include "platform/win32/memory.h"
#include "sprite/bone/articulated.h"
#include "sprite/bone/project_cache.h"
#include "sprite/spritestudio/ss_xml.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <tinyxml2.h>
#include <vector>

namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replaced new allocates with malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int packs = 10, animes = 30, parts = 40;
// Simple kinds only, so every allocation counted during evaluation is a fault.
const char* const kinds[] = {"POSX", "POSY", "ROTZ", "SCLX", "SCLY", "ALPH", "PRIO", "HIDE"};

std::string pack_xml(int p)
{
    std::string x = "<SpriteStudioAnimePack><name>PACK" + std::to_string(p) +
                    "</name><settings><fps>30</fps><frameCount>60</frameCount><sortMode>prio</sortMode></settings>"
                    "<Model><partList>";
    for (int i = 0; i < parts; ++i)
        x += "<value><name>p" + std::to_string(i) + "</name><arrayIndex>" + std::to_string(i) +
             "</arrayIndex><parentIndex>" + std::to_string(i == 0 ? -1 : (i - 1) / 3) +
             "</parentIndex><type>normal</type><alphaBlendType>mix</alphaBlendType><show>1</show></value>";
    x += "</partList></Model><cellmapNames><value>map.ssce</value></cellmapNames><animeList>";
    for (int a = 0; a < animes; ++a) {
        x += "<anime><name>ANIME" + std::to_string(a) +
             "</name><settings><fps>30</fps><frameCount>60</frameCount></settings><partAnimes>";
        for (int i = 0; i < parts; ++i) {
            x += "<partAnime><partName>p" + std::to_string(i) +
                 "</partName><attributes>"
                 "<attribute tag=\"CELL\"><key time=\"0\"><value><mapId>0</mapId><name>c" +
                 std::to_string(i % 4) + "</name></value></key><key time=\"30\"><value><mapId>0</mapId><name>c" +
                 std::to_string((i + 1) % 4) + "</name></value></key></attribute>";
            for (const char* k : kinds) {
                const bool hide = std::string(k) == "HIDE";
                x += std::string("<attribute tag=\"") + k + "\"><key time=\"0\" ipType=\"" +
                     (hide ? "none" : "linear") + "\"><value>" + (hide ? "0" : "1") +
                     "</value></key><key time=\"59\" ipType=\"none\"><value>" + (hide ? "0" : "2") +
                     "</value></key></attribute>";
            }
            x += "</attributes></partAnime>";
        }
        x += "</partAnimes></anime>";
    }
    return x + "</animeList></SpriteStudioAnimePack>";
}

// The generated project, written once per run.
const std::string& project_path()
{
    static const std::string path = [] {
        const auto folder = std::filesystem::temp_directory_path() / "halvex-bone-bench";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string names;
        for (int p = 0; p < packs; ++p) {
            std::ofstream(folder / ("pack" + std::to_string(p) + ".ssae")) << pack_xml(p);
            names += "<value>pack" + std::to_string(p) + ".ssae</value>";
        }
        std::ofstream(folder / "map.ssce") << "<SpriteStudioCellMap><name>map</name><cells>"
                                              "<cell><name>c0</name><size>8 8</size></cell>"
                                              "<cell><name>c1</name><size>8 8</size></cell>"
                                              "<cell><name>c2</name><size>8 8</size></cell>"
                                              "<cell><name>c3</name><size>8 8</size></cell></cells>"
                                              "</SpriteStudioCellMap>";
        std::ofstream(folder / "BENCH.sspj") << "<SpriteStudioProject><cellmapNames><value>map.ssce</value>"
                                                "</cellmapNames><animepackNames>" +
                                                    names + "</animepackNames></SpriteStudioProject>";
        return (folder / "BENCH.sspj").string();
    }();
    return path;
}

class no_texture_t final : public articulated::shared::texture_loader_t {
public:
    HRESULT load(const char*, D3DTexture**) override { return E_FAIL; }
};
no_texture_t no_texture;

std::vector<articulated::CArticulated::ptr_t> sprites(int count)
{
    log_enabled = false;
    articulated::shared::set_texture_loader(&no_texture);
    std::vector<articulated::CArticulated::ptr_t> out;
    for (int i = 0; i < count; ++i) {
        auto s = articulated::CArticulated::Create(project_path().c_str());
        if (!s) return {};
        s->SetAnimation(s->FindAnimation("PACK" + std::to_string(i % packs) + ":ANIME" + std::to_string(i % animes)),
                        true, 0);
        out.push_back(std::move(s));
    }
    return out;
}

void BM_EvaluatePose60Sprites(benchmark::State& state)
{
    auto all = sprites(60);
    if (all.empty()) return state.SkipWithError("the generated project did not load");
    int frame = 0;
    for (int warm = 0; warm < 3; ++warm)
        for (auto& s : all)
            s->pose.Evaluate(s->current, warm);
    const long long before = allocations.load();
    for (auto _ : state) {
        frame = (frame + 1) % 60;
        for (auto& s : all)
            s->pose.Evaluate(s->current, frame);
        benchmark::DoNotOptimize(all[0]->pose.drawList.data());
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
    // Seconds per frame over 16.7 ms: the rate of (iterations × 16.7 ms) per second, inverted.
    state.counters["share_of_16.7ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.0167,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluatePose60Sprites)->Unit(benchmark::kMicrosecond);

// Update plus the lazy evaluation a draw or a measure makes: frame unchanged (arg 0) or moving.
void BM_UpdateAndMeasure(benchmark::State& state)
{
    auto all = sprites(1);
    if (all.empty()) return state.SkipWithError("the generated project did not load");
    auto& s = all[0];
    s->EnsurePose();
    const double dt = state.range(0) ? 1.0 / 30.0 : 0.0;
    for (auto _ : state) {
        s->Update(dt);
        s->EnsurePose();
        benchmark::DoNotOptimize(s->frame);
    }
}
BENCHMARK(BM_UpdateAndMeasure)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

void BM_LoadGeneratedProject(benchmark::State& state)
{
    log_enabled = false;
    articulated::shared::set_texture_loader(&no_texture);
    const std::string path = articulated::shared::CanonicalPath(project_path().c_str());
    for (auto _ : state) {
        auto project = articulated::shared::GetProject(path.c_str());
        if (!project) return state.SkipWithError("the generated project did not load");
        benchmark::DoNotOptimize(project.get());
    }
}
BENCHMARK(BM_LoadGeneratedProject)->Unit(benchmark::kMillisecond);

// The same files read and parsed by tinyxml2 alone.
void BM_ParseGeneratedFilesBare(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::path(project_path()).parent_path();
    for (auto _ : state) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            DWORD size = 0;
            void* bytes = LoadFileA(entry.path().string().c_str(), &size);
            tinyxml2::XMLDocument doc;
            doc.Parse(static_cast<const char*>(bytes), size);
            benchmark::DoNotOptimize(doc.RootElement());
            LocalFree(bytes);
        }
    }
}
BENCHMARK(BM_ParseGeneratedFilesBare)->Unit(benchmark::kMillisecond);

} // namespace
