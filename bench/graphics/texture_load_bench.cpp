// Every picture of the sample archive loaded as a texture, against plain LoadFile of the same
// entries in the same run: the difference is what the texture path adds to reading the file
// (name handling, copies, decoding and the upload to the headless device).
#include "base/archive/archive.h"
#include "base/file.h"
#include "base/path.h"
#include "base/text.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "platform/win32/memory.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// The sample archive mounted beside a program folder; the pictures' paths as the resource
// table builds them (absolute, CP932).
struct sample_pictures {
    std::vector<std::string> paths;
    std::size_t bytes = 0;

    sample_pictures()
    {
        const std::wstring folder = to_wide(BENCH_SAMPLE_FOLDER);
        halvex::paths::set_program_folder(folder);
        halvex::archive::mount(folder + L"\\data.pak");
        const std::string root = to_multibyte(folder);
        for (const auto& archive : halvex::archive::mounted()) {
            auto a = halvex::archive::pak_archive_t::open(archive);
            if (!a) continue;
            for (const auto& e : a->entries()) {
                const std::string& n = e.name;
                if (n.size() < 4) continue;
                const std::string ext = n.substr(n.size() - 4);
                if (ext != ".png" && ext != ".jpg") continue;
                paths.push_back(root + "\\" + n);
                bytes += e.size;
            }
        }
    }
};

sample_pictures& pictures()
{
    static sample_pictures p;
    return p;
}

void BM_texture_every_sample_picture(benchmark::State& state)
{
    D3DApplication* app = d3d_application();
    if (!app) app = D3DApplication::Create(nullptr, 1280, 720);
    sample_pictures& p = pictures();
    if (!app || p.paths.empty()) {
        state.SkipWithError("no headless device or no sample pictures");
        return;
    }
    for (auto _ : state) {
        for (const std::string& path : p.paths) {
            D3DTexture* t = nullptr;
            if (FAILED(D3D_LoadTexture(path.c_str(), &t, texture_load_unique))) state.SkipWithError(path.c_str());
            if (t) t->Release();
        }
    }
    state.counters["pictures"] = double(p.paths.size());
    state.SetBytesProcessed(std::int64_t(state.iterations() * p.bytes));
}
BENCHMARK(BM_texture_every_sample_picture)->Unit(benchmark::kMicrosecond);

void BM_LoadFile_every_sample_picture(benchmark::State& state)
{
    sample_pictures& p = pictures();
    for (auto _ : state) {
        for (const std::string& path : p.paths) {
            DWORD size = 0;
            void* bytes = LoadFileA(path.c_str(), &size);
            benchmark::DoNotOptimize(bytes);
            LocalFree(bytes);
        }
    }
    state.counters["pictures"] = double(p.paths.size());
    state.SetBytesProcessed(std::int64_t(state.iterations() * p.bytes));
}
BENCHMARK(BM_LoadFile_every_sample_picture)->Unit(benchmark::kMicrosecond);

} // namespace
