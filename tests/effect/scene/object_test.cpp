// The scene objects' shared state: transforms and their setter forms, yaw indices and
// directions, the packed colour, values, the object list and the factory's refusals, and
// the camera's eye, which turns its target, angles and distance into a point and back.
#include "effect/scene/camera_obj.h"
#include "effect/scene/model_obj.h"
#include "scene_fixture.h"

#include <cmath>

namespace {

using namespace tarquen;

void expect_vec(const D3DXVECTOR3& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-4f) << what;
    EXPECT_NEAR(v.y, y, 1e-4f) << what;
    EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

using SceneObject = scene_test;

TEST_F(SceneObject, SettersStoreTheTransformAndTheThreeFloatRotationIsYawPitchRoll)
{
    SObjectDesc desc;
    desc.size = 2.0f;
    desc.radius = 1.5f;
    desc.height = 8.0f;
    desc.footOffset = 0.25f;
    CObject o(desc);
    EXPECT_EQ(o.flags, CObject::flag_update | CObject::flag_draw);
    expect_vec(o.GetScale(), 1, 1, 1, "scale starts at one");
    o.SetPosition(1, 2, 3);
    o.SetOffset(D3DXVECTOR3(4, 5, 6));
    o.SetScale(7, 8, 9);
    o.SetPivot(D3DXVECTOR3(-1, -2, -3));
    o.SetRotation(0.1f, 0.2f, 0.3f);
    o.SetColor(1, 0.5f, 0, 1);
    expect_vec(o.GetPosition(), 1, 2, 3, "position");
    expect_vec(o.GetOffset(), 4, 5, 6, "offset");
    expect_vec(o.GetScale(), 7, 8, 9, "scale");
    expect_vec(o.GetPivot(), -1, -2, -3, "pivot");
    expect_vec(o.GetRotation(), 0.2f, 0.1f, 0.3f, "rotation is kept as (pitch, yaw, roll)");
    EXPECT_FLOAT_EQ(o.GetYaw(), 0.1f);
    EXPECT_EQ(PackColor(o.GetColor()), 0xFFFF8000u) << "alpha 255, red 255, green 128, blue 0";
    expect_vec(o.GetBodySize(), 3.0f, 16.25f, 0, "size × radius, size × height + foot offset");
    o.SetSpeed(0.5);
    EXPECT_EQ(o.GetSpeed(), 0.5);
    EXPECT_EQ(o.GetMotionLength("RUN_1"), 0.0) << "a plain object has no motions";

    o.SetValue(3, 7);
    EXPECT_EQ(o.values, (std::vector<int>{0, 0, 0, 7}));
    o.SetValue(1, 5);
    EXPECT_EQ(o.values, (std::vector<int>{0, 5, 0, 7}));
}

TEST_F(SceneObject, YawIndicesAndDirections)
{
    CObject o{SObjectDesc{}};
    o.SetRotation(0, 0.5f, 0.25f);
    o.SetYawIndex(9);
    EXPECT_NEAR(o.GetYaw(), D3DX_PI / 4, 1e-6f) << "9 is taken modulo 8: 45 degrees";
    expect_vec(o.GetRotation(), 0.5f, D3DX_PI / 4, 0.25f, "pitch and roll stay");
    o.SetYawIndex(-3);
    EXPECT_NEAR(o.GetYaw(), D3DX_PI / 4, 1e-6f) << "a negative index changes nothing";
    o.SetYawIndex(6);
    EXPECT_EQ(o.GetYawIndex(), 6);

    const struct {
        float yaw;
        int direction;
    } cases[] = {{-0.1f, 0}, {6.2f, 0}, {0.4f, 1}, {0.0f, 0}, {D3DX_PI, 4}, {-D3DX_PI / 2, 6}, {13.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        EXPECT_EQ(YawToDirection(c.yaw), c.direction);
    }
    EXPECT_NEAR(WrapAngle(-1.0f, 360.0f), 359.0f, 1e-4f);
    EXPECT_NEAR(WrapAngle(-720.0f, 360.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(WrapAngle(725.0f, 360.0f), 5.0f, 1e-4f);
}

TEST_F(SceneObject, ColoursPackRoundedAndClamped)
{
    const struct {
        D3DXVECTOR4 colour;
        std::uint32_t packed;
    } cases[] = {{{1, 0.5f, 0, 1}, 0xFFFF8000u},
                 {{2, -1, 0.2f, 0.5f}, 0x80FF0033u},
                 {{0.0019f, 0.002f, 0.998f, 0}, 0x000001FEu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(PackColor(c.colour), c.packed);
    }
}

TEST_F(SceneObject, TheListFindsObjectsAndTheFactoryRefusesOtherKindsAndMissingFiles)
{
    auto a = std::make_shared<CObject>(SObjectDesc{});
    auto b = std::make_shared<CObject>(SObjectDesc{});
    a->id = 5;
    b->id = 5;
    SceneObjects() = {a, b};
    EXPECT_EQ(FindObjectById(5), a) << "the first of that id";
    EXPECT_EQ(FindObjectById(6), nullptr);
    EXPECT_EQ(FindObjectShared(b.get()), b);
    CObject outsider{SObjectDesc{}};
    EXPECT_EQ(FindObjectShared(&outsider), nullptr);

    EXPECT_EQ(CreateObject(kind_camera, "anything"), nullptr);
    EXPECT_EQ(CreateObject(4, "anything"), nullptr);
    EXPECT_EQ(CreateObject(kind_sprite, "no-such-sprite"), nullptr);
    EXPECT_EQ(CreateObject(kind_model, "no-such-model"), nullptr);
    EXPECT_EQ(SceneObjects().size(), 2u) << "nothing was added";
    ResetSceneObjects();
    EXPECT_TRUE(SceneObjects().empty());
    EXPECT_EQ(a.use_count(), 1) << "the list let go of its references";
}

TEST_F(SceneObject, TheCameraEyeAndItsInverse)
{
    const auto camera = CCameraObj::Create();
    EXPECT_EQ(camera->desc.kind, kind_camera);
    EXPECT_EQ(SceneObjects().back(), camera);
    EXPECT_EQ(camera->GetFollowId(), 0) << "no values yet";
    camera->SetFollowId(-10);
    EXPECT_EQ(camera->GetFollowId(), -10);

    camera->SetTarget(1, 2, 3);
    camera->SetDistance(10);
    camera->SetRotation(0, 0, 0);
    expect_vec(camera->GetEye(), 1, 2, -7, "yaw 0 looks along +z from behind the target");
    camera->SetRotation(D3DX_PI / 2, 0, 0);
    expect_vec(camera->GetEye(), -9, 2, 3, "yaw 90 degrees looks along +x");
    camera->SetRotation(0, D3DX_PI / 6, 0);
    expect_vec(camera->GetEye(), 1, 2 + 5, 3 - 10 * std::cos(D3DX_PI / 6), "pitch lifts the eye");
    expect_vec(camera->GetPosition(), 1, 7, 3 - 10 * std::cos(D3DX_PI / 6), "the camera's position is its eye");

    camera->SetPosition(4, 6, -1);
    EXPECT_NEAR(camera->GetDistance(), std::sqrt(9.0f + 16.0f + 16.0f), 1e-4f);
    expect_vec(camera->GetEye(), 4, 6, -1, "placing the eye keeps the target and turns the view");
    expect_vec(camera->GetTarget(), 1, 2, 3, "target");
}

TEST_F(SceneObject, TheCameraMovesTheFieldCameraAndTakesItsStateBack)
{
    const auto camera = CCameraObj::Create();
    camera->SetTarget(10, 0, 0);
    camera->SetLookOffset(0, 1, 0);
    camera->SetRotation(D3DX_PI / 2, D3DX_PI / 4, 0);
    camera->SetDistance(40);
    camera->SetFollowSpeeds(1, 1, 1, 1);
    camera->Update(1.0 / 30);
    const SFieldParam::view_t& f = field_param.camera;
    EXPECT_FLOAT_EQ(f.x, 10);
    EXPECT_FLOAT_EQ(f.y, 1) << "the look offset lifts the view";
    EXPECT_NEAR(f.yaw, 90, 1e-3f) << "the field camera counts in degrees";
    EXPECT_NEAR(f.pitch, 45, 1e-3f);
    EXPECT_FLOAT_EQ(f.distance, 40);

    // Slow follow speeds move the field camera part of the way.
    camera->SetFollowSpeeds(4, 6, 6, 8);
    camera->SetTarget(20, 0, 0);
    camera->SetDistance(80);
    camera->Update(1.0 / 60);
    EXPECT_FLOAT_EQ(field_param.follow[1], 4) << "x, y and z follow at the position speed";
    EXPECT_FLOAT_EQ(field_param.follow[5], 8);
    EXPECT_NEAR(f.x, 12, 1e-4f) << "a fifth of the way at speed 4, one step";
    EXPECT_NEAR(f.distance, 40 + 40.0f / 9, 1e-3f);

    camera->SaveState();
    field_param.camera = SFieldParam::view_t{};
    field_param.camera.yaw = 180;
    camera->SyncFromFieldCamera();
    EXPECT_NEAR(camera->GetYaw(), D3DX_PI, 1e-5f);
    camera->RestoreState();
    expect_vec(camera->GetTarget(), 12, 1, 0, "the saved field camera");
    EXPECT_NEAR(camera->GetYaw(), D3DX_PI / 2, 1e-4f);
    EXPECT_NEAR(camera->GetFollowSpeeds().w, 8, 1e-6f);
}

TEST_F(SceneObject, AModelWorldMatrixScalesTurnsAboutThePivotAndMoves)
{
    SObjectDesc desc;
    desc.size = 2.0f;
    desc.footOffset = 0.5f;
    CObject o(desc);
    o.SetScale(1, 1, 1);
    o.SetPosition(10, 0, 0);
    o.SetOffset(0, 1, 0);
    o.SetPivot(1, 0, 0);
    o.SetYaw(D3DX_PI / 2);
    const D3DXMATRIX m = ModelWorldMatrix(o);
    const struct {
        D3DXVECTOR3 local, world;
    } cases[] = {
        // (0.5, 0, 0) doubles to the pivot (1, 0, 0), which the turn leaves; then the move.
        {{0.5f, 0, 0}, {11, 1.5f, 0}},
        // (1, 0, 0) doubles to (2, 0, 0): one past the pivot, turned to (1, 0, -1).
        {{1, 0, 0}, {11, 1.5f, -1}},
        {{0, 1, 0}, {11, 3.5f, 1}},
    };
    for (const auto& c : cases) {
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &c.local, &m);
        expect_vec(out, c.world.x, c.world.y, c.world.z, "model point");
    }
}

} // namespace
