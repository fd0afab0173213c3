#include "effect_core_fixture.h"

#include <string>
#include <vector>

namespace {

// The device states a layer pass may change, as a probe sees them while it draws.
struct states_t {
    DWORD alpha_ref, alpha_func, alpha_test, alpha_blend, src_blend, dest_blend;
    DWORD color_op;
    DWORD specular, fog, lighting;
    bool operator==(const states_t&) const = default;
};

states_t read_states(IDirect3DDevice9* d)
{
    states_t s{};
    d->GetRenderState(D3DRS_ALPHAREF, &s.alpha_ref);
    d->GetRenderState(D3DRS_ALPHAFUNC, &s.alpha_func);
    d->GetRenderState(D3DRS_ALPHATESTENABLE, &s.alpha_test);
    d->GetRenderState(D3DRS_ALPHABLENDENABLE, &s.alpha_blend);
    d->GetRenderState(D3DRS_SRCBLEND, &s.src_blend);
    d->GetRenderState(D3DRS_DESTBLEND, &s.dest_blend);
    d->GetTextureStageState(0, D3DTSS_COLOROP, &s.color_op);
    d->GetRenderState(D3DRS_SPECULARENABLE, &s.specular);
    d->GetRenderState(D3DRS_FOGENABLE, &s.fog);
    d->GetRenderState(D3DRS_LIGHTING, &s.lighting);
    return s;
}

// What the caller leaves on the device: none of it is what a pass sets.
constexpr states_t caller_states{77,   D3DCMP_ALWAYS, FALSE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DTOP_MODULATE,
                                 TRUE, TRUE,          TRUE};

void apply_states(IDirect3DDevice9* d, const states_t& s)
{
    d->SetRenderState(D3DRS_ALPHAREF, s.alpha_ref);
    d->SetRenderState(D3DRS_ALPHAFUNC, s.alpha_func);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, s.alpha_test);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, s.alpha_blend);
    d->SetRenderState(D3DRS_SRCBLEND, s.src_blend);
    d->SetRenderState(D3DRS_DESTBLEND, s.dest_blend);
    d->SetTextureStageState(0, D3DTSS_COLOROP, s.color_op);
    d->SetRenderState(D3DRS_SPECULARENABLE, s.specular);
    d->SetRenderState(D3DRS_FOGENABLE, s.fog);
    d->SetRenderState(D3DRS_LIGHTING, s.lighting);
}

enum class pass_t { caller, alpha_tested, modulate2x, unlit };

states_t states_of(pass_t pass)
{
    states_t s = caller_states;
    switch (pass) {
    case pass_t::caller: break;
    case pass_t::alpha_tested:
        s.alpha_ref = 8, s.alpha_func = D3DCMP_GREATEREQUAL, s.alpha_test = TRUE, s.alpha_blend = TRUE;
        s.src_blend = D3DBLEND_SRCALPHA, s.dest_blend = D3DBLEND_INVSRCALPHA;
        break;
    case pass_t::modulate2x: s.color_op = D3DTOP_MODULATE2X; break;
    case pass_t::unlit: s.specular = FALSE, s.fog = FALSE, s.lighting = FALSE; break;
    }
    return s;
}

struct drawn_t {
    std::string name;
    states_t states;
    bool camera_valid;
};

class EffectLayerTest : public effect_device_test {
protected:
    // One probe per layer in `layers`, each recording its draws with the states it saw.
    void make_probes(const std::vector<int>& layers)
    {
        for (int layer : layers) {
            auto* p = new probe_t(log, "L" + std::to_string(layer), layer);
            p->on_draw = [this, layer](probe_t&) {
                // Reads made to fail were the pass's; the probe sees the device as it is.
                device->clear_call_failures();
                drawn.push_back({"L" + std::to_string(layer), read_states(device), GetEffectCamera().valid != 0});
                // A drawer that moves the world transform does not leave it moved.
                D3DXMATRIX moved;
                D3DXMatrixTranslation(&moved, 5, 6, 7);
                device->SetTransform(D3DTS_WORLD, &moved);
            };
        }
        UpdateEffects(0.0);
    }
    std::vector<drawn_t> drawn;
};

TEST_F(EffectLayerTest, EachLayerRunsItsPassesWithItsStatesAndRestoresThem)
{
    struct row {
        const char* name;
        int layer;
        std::vector<std::pair<std::string, pass_t>> passes;
    };
    const row rows[] = {
        {"layer 0 draws alpha-tested and blended", 0, {{"L0", pass_t::alpha_tested}}},
        {"layer 1 draws its effects twice", 1, {{"L1", pass_t::caller}, {"L1", pass_t::caller}}},
        {"layer 2 draws layer 3 after it", 2, {{"L2", pass_t::caller}, {"L3", pass_t::caller}}},
        {"layer 3 alone", 3, {{"L3", pass_t::caller}}},
        {"layer 4 twice, doubled first", 4, {{"L4", pass_t::modulate2x}, {"L4", pass_t::caller}}},
        {"layer 5 doubled, then layer 3", 5, {{"L5", pass_t::modulate2x}, {"L3", pass_t::caller}}},
        {"layer 6 with the caller's states", 6, {{"L6", pass_t::caller}}},
        {"layer 7 unlit and unfogged", 7, {{"L7", pass_t::unlit}}},
        {"layer 9", 9, {{"L9", pass_t::caller}}},
    };
    make_probes({0, 1, 2, 3, 4, 5, 6, 7, 9, 16});
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    device->SetTransform(D3DTS_WORLD, &world);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        drawn.clear();
        apply_states(device, caller_states);
        ASSERT_TRUE(DrawEffectLayer(r.layer, 0xFFFFFFFFu));
        ASSERT_EQ(drawn.size(), r.passes.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "pass " << i);
            EXPECT_EQ(drawn[i].name, r.passes[i].first);
            EXPECT_TRUE(drawn[i].states == states_of(r.passes[i].second));
            EXPECT_TRUE(drawn[i].camera_valid) << "the camera is set up before the passes";
        }
        EXPECT_TRUE(read_states(device) == caller_states) << "every state a pass set is put back";
        D3DMATRIX now;
        device->GetTransform(D3DTS_WORLD, &now);
        EXPECT_TRUE(D3DXMATRIX(now) == world) << "the world transform is restored";
        EXPECT_TRUE(app->world == world) << "and so is the record's copy of it";
        EXPECT_EQ(EffectDrawLayer, r.layer);
        EXPECT_EQ(GetEffectCamera().valid, 0) << "the capture is stale after the pass";
    }
}

TEST_F(EffectLayerTest, EmptyLayersReturnAtOnceButLayerThreeKeepsTwoAndFiveBusy)
{
    struct row {
        const char* name;
        std::vector<int> layers;
        int drawn_layer;
        std::vector<std::string> draws;
        bool camera_set_up;
    };
    const row rows[] = {
        {"layer 5 without its own effects still draws layer 3", {3}, 5, {"L3"}, true},
        {"so does layer 2", {3}, 2, {"L3"}, true},
        {"layer 4 without effects touches nothing", {3}, 4, {}, false},
        {"an empty table", {}, 3, {}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_effect_core();
        drawn.clear();
        make_probes(r.layers);
        SetCameraViewport(D3DVIEWPORT9{0, 0, 64, 64, 0, 1});
        EffectDrawLayer = 16;
        GetEffectCamera().halfWidth = -1;
        DrawEffectLayer(r.drawn_layer, 0xFFFFFFFFu);
        std::vector<std::string> names;
        for (const auto& d : drawn)
            names.push_back(d.name);
        EXPECT_EQ(names, r.draws);
        EXPECT_EQ(GetEffectCamera().halfWidth != -1, r.camera_set_up);
        EXPECT_EQ(EffectDrawLayer, r.camera_set_up ? r.drawn_layer : 16);
    }
}

TEST_F(EffectLayerTest, TheDrawMaskChoosesTheGroupsDrawn)
{
    new probe_t(log, "ordinary", 3, 0.0, 1, 1, 1);
    new probe_t(log, "scenario", 3, 0.0, 1, 1, halvex::core::effect_group_scenario);
    UpdateEffects(0.0);
    DrawEffectLayer(3, halvex::core::effect_group_scenario);
    EXPECT_EQ(log.draws, std::vector<std::string>{"scenario"});
    EXPECT_EQ(EffectDrawMask, halvex::core::effect_group_scenario);
}

TEST_F(EffectLayerTest, AStateThatCannotBeReadIsLeftAsItIs)
{
    make_probes({0});
    apply_states(device, caller_states);
    device->fail_call(IDirect3DDevice9::test_call_t::get_render_state, D3DRS_ALPHAREF);
    DrawEffectLayer(0, 0xFFFFFFFFu);
    ASSERT_EQ(drawn.size(), 1u);
    states_t expected = states_of(pass_t::alpha_tested);
    expected.alpha_ref = caller_states.alpha_ref;
    EXPECT_TRUE(drawn[0].states == expected);
    EXPECT_TRUE(read_states(device) == caller_states);
}

} // namespace
