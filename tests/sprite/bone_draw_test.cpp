// The sample bone sprite drawn on a headless device: flat on the screen with parts in every
// blend code, behind a box through the stencil passes, and the device state around a draw.
#include "bone_fixture.h"
#include "golden/golden.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "sprite/bone/articulated.h"
#include "sprite/bone/project_cache.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using articulated::CArticulated;

constexpr D3DCOLOR background = 0xFF406080;

class BoneDrawTest : public bone_test::SampleDataTest {
protected:
    void SetUp() override
    {
        SampleDataTest::SetUp();
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_TRUE(app) << "a headless device";
        device = app->device;
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, background, 1.0f, 0);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // Textures are shared with the graphics layer's cache: start from a fresh project.
        articulated::shared::PurgeCaches();
        sprite = CArticulated::Create("UNIT02");
        ASSERT_NE(sprite, nullptr);
        // Frame 5 of STAND_1: the arm is visible from there on.
        ASSERT_TRUE(sprite->SetAnimation(sprite->FindAnimation("STAND_1"), true, 5.0 / 30.0));
        sprite->transform.position[0] = 80;
        sprite->transform.position[1] = 80;
        sprite->transform.position[2] = 0.5f;
        sprite->transform.transformDirty = true;
    }
    void TearDown() override
    {
        sprite.reset();
        articulated::shared::PurgeCaches();
        if (device) device->EndScene();
        D3DApplication::Release();
        SampleDataTest::TearDown();
    }

    std::vector<std::uint32_t> pixels() { return golden::back_buffer_pixels(device); }

    void draw()
    {
        articulated::detail::CRenderPreprocess3D pre(nullptr, 0);
        float bounds[4];
        sprite->GetBounds(bounds, nullptr, {});
        pre.SetClipRect(bounds[0], bounds[1], bounds[2], bounds[3]);
        sprite->Draw(pre, {});
    }

    static constexpr UINT width = 160, height = 120;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
    CArticulated::ptr_t sprite;
};

TEST_F(BoneDrawTest, TheSampleDrawsFlatWithEveryBlendCode)
{
    ASSERT_NE(sprite->project->cellmapList[1]->texture, nullptr) << "the effects picture loads from image/";
    std::vector<int> codes;
    sprite->onBlendStage = [&](const CArticulated::ptr_t&, int code, bool leaving) {
        if (!leaving) codes.push_back(code);
    };
    draw();
    for (int code : {1, 2, 3, 4})
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << "blend code " << code;
    float bounds[4];
    sprite->GetBounds(bounds, nullptr, {2});
    EXPECT_LT(bounds[2] - bounds[0], 20.0f) << "only the additive spark is measured with the filter {2}";
    EXPECT_TRUE(golden::matches("../sprite/bone_flat", pixels(), width, height));
}

TEST_F(BoneDrawTest, ABoxInFrontHidesPartOfTheSprite)
{
    // A grey box nearer than the sprite over the right half of it, depth written.
    struct {
        float x, y, z, rhw;
        DWORD colour;
    } box[4] = {{80, 20, 0.3f, 1, 0xFF909090},
                {150, 20, 0.3f, 1, 0xFF909090},
                {150, 110, 0.3f, 1, 0xFF909090},
                {80, 110, 0.3f, 1, 0xFF909090}};
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetTexture(0, nullptr);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, box, sizeof box[0]);
    draw();
    const auto p = pixels();
    EXPECT_EQ(p[60 * width + 100] & 0xFFFFFF, 0x909090u) << "the box covers the sprite's right side";
    EXPECT_TRUE(golden::matches("../sprite/bone_behind_box", p, width, height));
}

// The sprite stands at the scene's origin, seen from above and in front; a box face half a unit
// nearer covers its right side. With a ground height above its feet, the feet come forward to
// the ground and are drawn over the box.
TEST_F(BoneDrawTest, InTheSceneThePassesUsePerVertexDepth)
{
    const camera_t saved = scene_camera;
    SetCameraViewport(D3DVIEWPORT9{0, 0, width, height, 0, 1});
    const D3DXVECTOR3 eye(0, 1.5f, -4), at(0, 0.6f, 0), up(0, 1, 0);
    SetCameraLookAt(&eye, &at, &up);
    D3D_SetPerspective(D3DX_PI / 4, float(width) / float(height), 0.5f, 50);
    articulated::CViewSnapshot camera;
    camera.viewport = scene_camera.viewport;
    camera.view = scene_camera.view;
    camera.projection = scene_camera.projection;
    D3DXMatrixIdentity(&camera.world);
    camera.combined = camera.view * camera.projection;

    struct {
        const char* golden;
        float ground;
    } cases[] = {{"../sprite/bone_scene", std::numeric_limits<float>::quiet_NaN()},
                 {"../sprite/bone_scene_ground", 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, background, 1.0f, 0);
        struct {
            float x, y, z, rhw;
            DWORD colour;
        } box[4];
        const D3DXVECTOR3 corners[4] = {{0.1f, 0, -0.5f}, {2, 0, -0.5f}, {2, 2, -0.5f}, {0.1f, 2, -0.5f}};
        for (int i = 0; i < 4; ++i) {
            D3DXVECTOR3 s;
            D3DXVec3TransformCoord(&s, &corners[i], &scene_camera.screen);
            box[i] = {s.x, s.y, s.z, 1, 0xFF909090};
        }
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetTexture(0, nullptr);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, box, sizeof box[0]);

        const float origin[3] = {0, 0, 0}, size[2] = {1, 1};
        sprite->SetWorldPosition(origin);
        sprite->SetWorldSize(size);
        sprite->pose.groundHeight = c.ground;
        sprite->pose.screenDirty = true;
        {
            articulated::detail::CRenderPreprocess3D pre(&camera, 0);
            float bounds[4];
            sprite->GetBounds(bounds, &camera, {});
            pre.SetClipRect(bounds[0], bounds[1], bounds[2], bounds[3]);
            sprite->Draw(pre, {});
        }
        EXPECT_GT(sprite->transform.scale[1], 0.0f);
        EXPECT_TRUE(golden::matches(c.golden, pixels(), width, height));
    }
    scene_camera = saved;
}

articulated::detail::CPartState* part_named(CArticulated& sprite, const char* name)
{
    for (auto* state : sprite.pose.drawList)
        if (state->part->name == name) return state;
    return nullptr;
}

TEST_F(BoneDrawTest, PartsSnapToPixelsAndSwitchTheMultiplyStage)
{
    articulated::detail::CRenderPreprocess3D pre(nullptr, 0);
    ASSERT_TRUE(pre.pointFiltered) << "the device starts with point filtering";
    sprite->Prepare(nullptr);
    auto* body = part_named(*sprite, "body");
    auto* mul = part_named(*sprite, "fx_mul");
    ASSERT_TRUE(body && mul);
    body->vertices[0].x = 10.4f;
    body->vertices[1].x = 10.6f;
    sprite->DrawPart(pre, {}, *body, 1);
    EXPECT_EQ(body->vertices[0].x, 9.5f);
    EXPECT_EQ(body->vertices[1].x, 10.5f);

    DWORD op = 0;
    sprite->DrawPart(pre, {}, *mul, 2);
    device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, DWORD(D3DTOP_BLENDCURRENTALPHA)) << "a multiply part switches stage 1 on";
    sprite->DrawPart(pre, {}, *body, 2);
    device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, DWORD(D3DTOP_DISABLE)) << "the next mix part switches it off";
}

TEST_F(BoneDrawTest, AnInvisibleSpriteStillAsksOnDraw)
{
    sprite->pose.alpha = 0;
    draw();
    const auto blank = pixels();
    EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](std::uint32_t c) { return (c & 0xFFFFFF) == 0x406080; }));
    int asked = 0;
    sprite->onDraw = [&](const CArticulated::ptr_t&, bool& visible, const articulated::blend_filter_t&) {
        ++asked;
        EXPECT_FALSE(visible);
        visible = true;
    };
    draw();
    EXPECT_EQ(asked, 1);
    const auto drawn = pixels();
    EXPECT_FALSE(std::all_of(drawn.begin(), drawn.end(), [](std::uint32_t c) { return (c & 0xFFFFFF) == 0x406080; }))
        << "onDraw turned the sprite visible";
}

TEST_F(BoneDrawTest, TheDeviceStateAfterADrawIsTheStateBefore)
{
    const std::vector<DWORD> before = bone_test::device_state(device);
    sprite->pose.tint = 0x80FF0000;
    draw();
    sprite->pose.tint = 0;
    draw();
    const std::vector<DWORD> after = bone_test::device_state(device);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i], after[i]) << "state slot " << i;
}

} // namespace
