// The stage's scene passes: which effect layers and which object passes each one draws, in
// what order, with a burst of effects among them; passes of the reflection and under-water
// views and passes the stage declines draw nothing; a whole draw of the sample stage calls
// them in the field's order and leaves the field's callback as it found it, and a burst over
// the stage is drawn inside them.
#include "base/random.h"
#include "effect/burst/bursts.h"
#include "effect/scene/field_obj.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/field/field_map.h"
#include "scene_fixture.h"

namespace {

using namespace tarquen;

// Effects on every layer the passes draw (three on layer 2, a burst), one on layer 3, which
// the passes of layers 2 and 5 draw too, and one on layer 7, which no scene pass draws; two
// objects; all logging into one list.
void populate(probe_log_t& log, std::vector<std::unique_ptr<probe_t>>& effects)
{
    for (const auto& [name, layer] : std::vector<std::pair<std::string, int>>{{"L0", 0},
                                                                              {"L1", 1},
                                                                              {"L2a", 2},
                                                                              {"L2b", 2},
                                                                              {"L2c", 2},
                                                                              {"L3", 3},
                                                                              {"L4", 4},
                                                                              {"L5", 5},
                                                                              {"L6", 6},
                                                                              {"L7", 7},
                                                                              {"L8", 8}})
        effects.push_back(std::make_unique<probe_t>(log, name, layer));
    for (const auto& e : effects)
        e->flags |= CEffect::flag_kept; // the test owns them
    UpdateEffects(0);                   // an effect draws once it has been updated
    SceneObjects().push_back(std::make_shared<pass_probe_t>(log.draws, "A"));
    SceneObjects().push_back(std::make_shared<pass_probe_t>(log.draws, "B"));
}

// What the six scene passes draw, in the field's order.
const std::vector<std::string> scene_order{
    "L1",  "L1",                                                            // 8: layer 1, drawn twice
    "L0",  "A 0",      "B 0", "A 1",      "B 1", "L2a", "L2b", "L2c", "L3", // 9
    "L4",  "L4",                                                            // 12
    "A 2", "B 2",      "L5",  "L3",                                         // 13
    "A 3", "A shadow", "B 3", "B shadow", "L6",                             // 14
    "L8",                                                                   // 15
};

class DeclinedField : public CFieldObj {
public:
    using CFieldObj::CFieldObj;
    bool OnScenePass(int pass, int, int) override { return pass != FIELD_PASS_OBJECTS; }
};

using ScenePasses = scene_test;

TEST_F(ScenePasses, EachPassDrawsItsLayersAndObjectPassesInOrder)
{
    std::vector<std::unique_ptr<probe_t>> effects;
    populate(log, effects);
    CFieldObj field{SObjectDesc{}};
    for (int pass : {8, 9, 10, 11, 12, 13, 14, 15})
        field.ScenePass(pass, 0, 0);
    EXPECT_EQ(log.draws, scene_order);

    log.draws.clear();
    for (DWORD view : {FIELD_FLAG_REFLECTION, FIELD_FLAG_UNDERWATER})
        for (int pass : {8, 9, 12, 13, 14, 15})
            field.ScenePass(pass, view | SFieldParam::PASS_SHADOW, 0);
    EXPECT_TRUE(log.draws.empty()) << "the mirrored and under-water views draw no effects or objects";

    DeclinedField declining{SObjectDesc{}};
    declining.ScenePass(FIELD_PASS_OBJECTS, 0, 0);
    declining.ScenePass(FIELD_PASS_OVERLAY, 0, 0);
    EXPECT_EQ(log.draws, std::vector<std::string>{"L8"}) << "a declined pass draws nothing";
}

class StageDraw : public effect_device_test {
protected:
    void SetUp() override
    {
        effect_device_test::SetUp();
        reset_scene();
        make_sample_program();
    }
    void TearDown() override
    {
        reset_scene();
        halvex::paths::set_program_folder(L"");
        effect_device_test::TearDown();
    }
};

TEST_F(StageDraw, AWholeDrawRunsTheScenePassesAndLeavesTheEffectCamera)
{
    SObjectDesc desc;
    desc.kind = kind_field;
    auto stage = std::make_shared<CFieldObj>(desc);
    ASSERT_TRUE(stage->Load("floor"));
    EXPECT_NEAR(field_param.camera.distance, 60, 1e-4f) << "the stage's description was read";
    SceneObjects().push_back(stage);
    std::vector<std::unique_ptr<probe_t>> effects;
    populate(log, effects);

    ASSERT_EQ(device->BeginScene(), S_OK);
    const RECT viewport{0, 0, LONG(width), LONG(height)};
    stage->Draw(&viewport, 0);
    ASSERT_EQ(device->EndScene(), S_OK);
    EXPECT_EQ(log.draws, scene_order);
    EXPECT_EQ(GetEffectCamera().valid, 0) << "the draw leaves the effect camera to be captured again";

    DWORD z = 1, blend = 0;
    device->GetRenderState(D3DRS_ZENABLE, &z);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(z, DWORD(FALSE));
    EXPECT_EQ(blend, DWORD(TRUE)) << "the draw leaves flat blending for what comes after";
}

TEST_F(StageDraw, ABurstOverTheStageIsDrawnInsideItsScenePasses)
{
    // The pictures the burst names, in the sample program's effect picture folder.
    const std::string pictures = platform::utf8_from_wide(halvex::paths::program_folder()) + "/bmp/effect/";
    std::filesystem::create_directories(pictures);
    for (const char* name : {"ball_03", "circle_11", "circle_30", "hit2", "shine_00"})
        std::filesystem::copy_file(testing_env::source_dir() + "/data/bmp/effect/" + name + ".png",
                                   pictures + name + ".png");
    SObjectDesc desc;
    desc.kind = kind_field;
    auto stage = std::make_shared<CFieldObj>(desc);
    ASSERT_TRUE(stage->Load("floor"));
    SceneObjects().push_back(stage);

    const auto saved_random = global_xorshift_state;
    global_xorshift_state = xorshift128_state_t{};
    const auto& at = field_param.camera;
    SpawnEffectId12(D3DXVECTOR3(at.x, at.y + 2, at.z), 1.5f);
    global_xorshift_state = saved_random;
    UpdateEffects(0);
    for (int frame = 0; frame < 4; ++frame)
        UpdateEffects(1.0 / 30);

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), S_OK);
    const RECT viewport{0, 0, LONG(width), LONG(height)};
    stage->Draw(&viewport, 0);
    ASSERT_EQ(device->EndScene(), S_OK);
    EXPECT_TRUE(golden::matches("../../effect/efftest/stage_burst", golden::back_buffer_pixels(device), int(width),
                                int(height)));
}

} // namespace
