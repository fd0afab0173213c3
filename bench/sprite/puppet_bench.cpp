// Puppets in a frame: 300 puppets advanced and prepared against their drawables advanced
// directly; the render container over still nodes against a plain loop, and over nodes that
// sort every frame; puppet shadows through the round-shadow batch against one draw per quad.
#include "base/path.h"
#include "core/core.h"
#include "graphics/device/application.h"
#include "graphics/model/model.h"
#include "platform/win32/file.h"
#include "sprite/puppet/articulated_holder.h"
#include "sprite/puppet/model_holder.h"
#include "sprite/puppet/puppet.h"
#include "sprite/puppet/shadow.h"
#include "sprite/puppet/sprite_holder.h"
#include "sprite/sprite/sprite.h"
#include "sprite/sprite/sprite_services.h"
#include "sprite/sprite/sprite_stand_ins.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using halvex::puppet::puppet_t;

constexpr double frame = 1.0 / 60;

// A program folder of the built puppet data and sprite beside the sample sources.
void mount_samples()
{
    namespace fs = std::filesystem;
    static const bool made = [] {
        const std::string dir = std::string(HALVEX_BINARY_DIR) + "/bench/puppet_samples";
        const std::string src = std::string(HALVEX_SOURCE_DIR) + "/data/";
        const std::string bin = std::string(HALVEX_BINARY_DIR) + "/data/";
        fs::remove_all(dir);
        for (const char* sub : {"data", "sprite", "mesh", "bmp/battle"})
            fs::create_directories(dir + "/" + sub);
        fs::copy_file(bin + "puppet/btPuppet.dat", dir + "/data/btPuppet.dat");
        fs::copy_file(bin + "sprite/hero.spr", dir + "/sprite/hero.spr");
        fs::copy_file(src + "sprite/hero.png", dir + "/sprite/hero.png");
        for (const char* f : {"unit03.x", "unit03.txt"})
            fs::copy_file(src + "mesh/" + f, dir + "/mesh/" + f);
        fs::copy_file(src + "bmp/battle/shadow.png", dir + "/bmp/battle/shadow.png");
        fs::copy(src + "articulated", dir + "/articulated", fs::copy_options::recursive);
        halvex::paths::set_program_folder(platform::wide_from_utf8(dir));
        return true;
    }();
    (void)made;
}

std::shared_ptr<halvex::core::core_t> make_core()
{
    return std::make_shared<halvex::core::core_t>(std::weak_ptr<halvex::core::core_t>{},
                                                  std::make_shared<halvex::core::has_3d_t>());
}

// 140 sprite, 140 bone-sprite and 20 model puppets in rows, registered with a core.
std::vector<std::unique_ptr<puppet_t>> crowd(halvex::core::core_t& core)
{
    std::vector<std::unique_ptr<puppet_t>> out;
    for (int i = 0; i < 300; ++i) {
        const int kind = i < 140 ? 'S' : i < 280 ? 'A' : 'M';
        const char* name = kind == 'S' ? "HERO" : kind == 'A' ? "UNIT02" : "UNIT03";
        auto p = std::make_unique<puppet_t>(&core, kind, name, 1.0f);
        p->impl().position = {float(i % 20), 0, float(i / 20)};
        p->impl().holder->yaw = float(i) * 0.1f;
        out.push_back(std::move(p));
    }
    return out;
}

void BM_PuppetFrame300(benchmark::State& state)
{
    mount_samples();
    halvex::sprite::install_stand_in_services();
    auto core = make_core();
    auto puppets = crowd(*core);
    halvex::advancer::input_gate_t gate;
    gate.dt = frame;
    for (auto _ : state) {
        core->advancers.advance_all(gate);
        core->hook_3d()->prepare(nullptr);
    }
    state.counters["share_of_16.7ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.0167,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    puppets.clear();
    halvex::sprite::reset_services();
}
BENCHMARK(BM_PuppetFrame300)->Unit(benchmark::kMicrosecond);

// The same drawables, playing the same animations, advanced without the puppets.
void BM_DrawablesDirect300(benchmark::State& state)
{
    mount_samples();
    halvex::sprite::install_stand_in_services();
    auto core = make_core();
    auto puppets = crowd(*core);
    std::vector<ISprite*> sprites;
    std::vector<articulated::CArticulated*> bones;
    std::vector<CModel*> models;
    for (auto& p : puppets) {
        auto* h = p->impl().holder.get();
        if (auto* s = dynamic_cast<halvex::puppet::sprite_t*>(h)) sprites.push_back(s->sprite());
        if (auto* a = dynamic_cast<halvex::puppet::articulated_t*>(h)) bones.push_back(a->sprite().get());
        if (auto* m = dynamic_cast<halvex::puppet::model_t*>(h)) models.push_back(m->model());
    }
    for (auto _ : state) {
        for (ISprite* s : sprites) {
            s->flags |= ISprite::flag_playing;
            s->Advance(frame);
            s->flags &= ~ISprite::flag_playing;
        }
        for (auto* b : bones)
            b->Update(frame);
        for (CModel* m : models)
            CModel::Update(m, frame);
    }
    state.counters["share_of_16.7ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.0167,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    puppets.clear();
    halvex::sprite::reset_services();
}
BENCHMARK(BM_DrawablesDirect300)->Unit(benchmark::kMicrosecond);

struct still_node_t : halvex::render::node_t {
    explicit still_node_t(float key) { set_depth_key(key); }
    void prepare(const halvex::render::prepare_context_t*) override { benchmark::ClobberMemory(); }
    void render(const halvex::render::pass_context_t&) override { benchmark::ClobberMemory(); }
};

std::vector<std::shared_ptr<still_node_t>> still_nodes()
{
    std::vector<std::shared_ptr<still_node_t>> nodes;
    for (int i = 0; i < 300; ++i)
        nodes.push_back(std::make_shared<still_node_t>(float((i * 37) % 300)));
    return nodes;
}

void BM_ContainerStill300(benchmark::State& state)
{
    auto nodes = still_nodes();
    halvex::render::container_t container;
    for (auto& n : nodes)
        container.add(n);
    container.render_all({}); // the one sort
    for (auto _ : state) {
        container.prepare_all(nullptr);
        container.render_all({});
    }
}
BENCHMARK(BM_ContainerStill300);

// Nodes whose keys change every frame (a turning camera), so that every render sorts.
struct moving_node_t : halvex::render::node_t {
    explicit moving_node_t(float key) : base(key) {}
    void prepare(const halvex::render::prepare_context_t*) override
    {
        turn = (turn + 1) % 300;
        set_depth_key(float((int(base) + turn) % 300));
    }
    void render(const halvex::render::pass_context_t&) override { benchmark::ClobberMemory(); }
    float base;
    int turn = 0;
};

void BM_ContainerMoving300(benchmark::State& state)
{
    std::vector<std::shared_ptr<moving_node_t>> nodes;
    halvex::render::container_t container;
    for (int i = 0; i < 300; ++i)
        container.add(nodes.emplace_back(std::make_shared<moving_node_t>(float((i * 37) % 300))));
    for (auto _ : state) {
        container.prepare_all(nullptr);
        container.render_all({});
    }
}
BENCHMARK(BM_ContainerMoving300);

void BM_PlainLoopStill300(benchmark::State& state)
{
    // Held as the container's element type, so the calls stay virtual as in the container.
    std::vector<std::shared_ptr<halvex::render::node_t>> nodes;
    for (auto& n : still_nodes())
        nodes.push_back(n);
    for (auto _ : state) {
        for (auto& n : nodes)
            n->prepare(nullptr);
        for (auto& n : nodes)
            n->render({});
    }
}
BENCHMARK(BM_PlainLoopStill300);

// 300 puppet shadows submitted to the batch and drawn in one call, on a headless device.
void BM_ShadowBatch300(benchmark::State& state)
{
    mount_samples();
    D3DApplication* app = D3DApplication::Create(nullptr, 1280, 720);
    if (!app) return state.SkipWithError("no headless device");
    {
        auto core = make_core();
        std::vector<std::unique_ptr<halvex::puppet::shadow_t>> shadows;
        for (int i = 0; i < 300; ++i) {
            shadows.push_back(std::make_unique<halvex::puppet::shadow_t>(
                *core, D3DXVECTOR3(0, 0, 0), std::vector<std::unique_ptr<halvex::puppet::locater_t>>{}, 100, 1));
            shadows.back()->set_alpha(255);
        }
        auto batch = shadows[0]->batch();
        int pass = 0;
        for (auto _ : state) {
            app->device->BeginScene();
            for (std::size_t i = 0; i < shadows.size(); ++i)
                shadows[i]->update_and_submit(D3DXVECTOR3(float(i % 20), 0, float(i / 20)), 1);
            batch->render(++pass);
            app->device->EndScene();
            app->device->Present(nullptr, nullptr, nullptr, nullptr);
        }
    }
    D3DApplication::Release();
}
BENCHMARK(BM_ShadowBatch300)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same 300 quads, one draw call each.
void BM_ShadowSingleQuads300(benchmark::State& state)
{
    mount_samples();
    D3DApplication* app = D3DApplication::Create(nullptr, 1280, 720);
    if (!app) return state.SkipWithError("no headless device");
    {
        using vertex_t = halvex::core::ROUND_SHADOW::vertex_t;
        std::vector<std::array<vertex_t, 4>> quads(300);
        for (std::size_t i = 0; i < quads.size(); ++i) {
            const float x = float(i % 20), z = float(i / 20);
            quads[i] = {{{x - 0.5f, 0.2f, z - 0.5f, 0x80ffffff, 0, 0},
                         {x + 0.5f, 0.2f, z - 0.5f, 0x80ffffff, 1, 0},
                         {x - 0.5f, 0.2f, z + 0.5f, 0x80ffffff, 0, 1},
                         {x + 0.5f, 0.2f, z + 0.5f, 0x80ffffff, 1, 1}}};
        }
        IDirect3DDevice9* device = app->device;
        device->SetFVF(vertex_t::fvf);
        for (auto _ : state) {
            device->BeginScene();
            for (const auto& q : quads)
                device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q.data(), sizeof(vertex_t));
            device->EndScene();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        }
    }
    D3DApplication::Release();
}
BENCHMARK(BM_ShadowSingleQuads300)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
