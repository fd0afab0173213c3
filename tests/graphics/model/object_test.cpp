#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/model/model.h"
#include "graphics/model/rotation.h"
#include "platform/d3dx/animation.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

D3DObject* load_sample(const char* name)
{
    const std::string bytes = testing_env::read_file_bytes(testing_env::source_dir() + "/data/mesh/" + name);
    D3DObject* o = nullptr;
    EXPECT_EQ(D3D_LoadObjectFromMemory(bytes.data(), bytes.size(), name, &o), S_OK);
    return o;
}

float body_height(D3DObject* o)
{
    return FrameMatrix(D3DObject::FindFrame(o->root, "body")).m[3][1];
}

} // namespace

TEST(D3DObjectTest, WorldMatrixIsScaleThenYawPitchRollThenTranslation)
{
    D3DObject* o = load_sample("box.x");
    ASSERT_NE(o, nullptr);
    o->scale = D3DXVECTOR3(2, 2, 2);
    o->rotation[1] = D3DX_PI / 2; // about y
    o->position = D3DXVECTOR3(10, 0, 0);
    o->flags |= D3DObject::TRANSFORM_CHANGED;
    o->Update(0);
    // The local point (1, 0, 0): scaled to (2, 0, 0), turned about y to (0, 0, -2), moved.
    D3DXVECTOR3 p(1, 0, 0), out;
    D3DXVec3TransformCoord(&out, &p, &o->world);
    EXPECT_NEAR(out.x, 10, 1e-5);
    EXPECT_NEAR(out.z, -2, 1e-5);
    // Frames follow the world matrix.
    EXPECT_NEAR(FrameMatrix(o->root).m[3][0], 10, 1e-5);
    EXPECT_EQ(D3D_FindObject("box.x"), o);
    o->SetName("renamed");
    EXPECT_EQ(D3D_FindObject("box.x"), nullptr);
    EXPECT_EQ(D3D_FindObject("renamed"), o);
    o->Release();
    EXPECT_EQ(D3D_FindObject("renamed"), nullptr) << "the last release unlists the object";
}

TEST(D3DObjectTest, AnimationSetsByNameAndLength)
{
    D3DObject* o = load_sample("box.x");
    EXPECT_EQ(o->FindAnimationSet("Jump"), 1);
    EXPECT_EQ(o->FindAnimationSet("jump"), -1);
    EXPECT_DOUBLE_EQ(o->GetAnimationLength(1), 2.0);
    EXPECT_DOUBLE_EQ(o->GetAnimationLength(-1), 1.0) << "the current set is the first one";
    EXPECT_DOUBLE_EQ(o->GetAnimationLength(7), -1);
    EXPECT_LT(o->SetAnimation(7, 0.5), 0);
    EXPECT_LT(o->SetAnimation("Fly", 0.5), 0);
    o->Release();
}

TEST(D3DObjectTest, SetAnimationCrossFadesNoLongerThanThePeriod)
{
    D3DObject* o = load_sample("box.x");
    ASSERT_EQ(o->SetAnimation(1, 0.0), 0); // Jump at once
    o->Update(0.5);
    EXPECT_NEAR(body_height(o), 5, 1e-3);
    // Back to Wait (period 1 s) with a 5 s fade asked: it is over after 1 s.
    ASSERT_EQ(o->SetAnimation("Wait", 5.0), 0);
    EXPECT_EQ(o->CurrentAnimation(), 0);
    EXPECT_DOUBLE_EQ(o->TimeSinceSwitch(), 0);
    o->Update(0.5);
    const float mid = body_height(o);
    EXPECT_GT(mid, 0.5f) << "halfway through the fade the jump still shows";
    o->Update(0.5);
    o->Update(0.1);
    EXPECT_NEAR(body_height(o), 0, 1e-4) << "the fade ended with the Wait period";
    EXPECT_NE(o->controller->track(0)->enable, o->controller->track(1)->enable)
        << "the old track is switched off after the fade";
    o->Release();
}

TEST(D3DObjectTest, PlayOnceCallsTheEndCallbackOnce)
{
    D3DObject* o = load_sample("box.x");
    int ends = 0;
    o->event_callback = [](void* arg, void* user) {
        if (!arg) ++*static_cast<int*>(user);
    };
    o->event_user = &ends;
    o->anim_flags = D3DObject::ANIM_ONCE;
    o->SetAnimation(1, 0);
    for (int i = 0; i < 200; ++i)
        o->Update(1.0 / 30);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(body_height(o), 0, 1e-4) << "held on the last key";
    o->Release();
}

TEST(D3DObjectTest, VertexAlphaScalesTheLoadedColours)
{
    D3DObject* o = load_sample("box.x");
    D3DXMESHCONTAINER* mesh = D3DObject::FindFrame(o->root, "body")->mesh.get();
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->colors.empty());
    const int half = 128, over = 400;
    ASSERT_EQ(D3DObject::SetVertexColor(o->root, o, &half), S_OK);
    ASSERT_EQ(mesh->colors.size(), mesh->positions.size()) << "a colour element was added";
    // Material BoxRed: 0.8, 0.2, 0.2, alpha 1 → 0xFFCC3333; alpha 128 of 255.
    EXPECT_EQ(mesh->colors[0], 0x80CC3333u);
    const uint32_t rev = mesh->revision;
    ASSERT_EQ(D3DObject::SetVertexColor(o->root, o, &half), S_OK);
    EXPECT_EQ(mesh->revision, rev) << "the same value changes nothing";
    ASSERT_EQ(D3DObject::SetVertexColor(o->root, o, &over), S_OK);
    EXPECT_EQ(mesh->colors[0], 0xFFCC3333u) << "alpha clamps to 255 and starts from the kept colour";
    o->Release();
}

TEST(D3DObjectTest, AVertexTintScalesEveryChannelOfTheLoadedColours)
{
    D3DObject* o = load_sample("box.x");
    D3DXMESHCONTAINER* mesh = D3DObject::FindFrame(o->root, "body")->mesh.get();
    ASSERT_NE(mesh, nullptr);
    // Material BoxRed 0xFFCC3333 tinted by (alpha 128, red 255, green 128, blue 0).
    ASSERT_EQ(D3DObject::SetVertexTint(o->root, 0x80FF8000u), S_OK);
    EXPECT_EQ(mesh->colors[0], 0x80CC1900u);
    const uint32_t rev = mesh->revision;
    ASSERT_EQ(D3DObject::SetVertexTint(o->root, 0x80FF8000u), S_OK);
    EXPECT_EQ(mesh->revision, rev) << "the same tint changes nothing";
    const int half = 128;
    ASSERT_EQ(D3DObject::SetVertexColor(o->root, o, &half), S_OK);
    EXPECT_EQ(mesh->colors[0], 0x80CC3333u) << "an alpha change starts again from the kept colours";
    ASSERT_EQ(D3DObject::SetVertexTint(o->root, 0xFFFFFFFFu), S_OK);
    EXPECT_EQ(mesh->colors[0], 0xFFCC3333u) << "white gives the colours as loaded";
    o->Release();
}

TEST(D3DObjectTest, BoundingBoxCoversThePosedMeshes)
{
    D3DObject* o = load_sample("figure.x");
    D3DXVECTOR3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    ComputeBoundingBoxMesh(o->root, &lo, &hi);
    EXPECT_NEAR(lo.x, -0.5, 1e-5);
    EXPECT_NEAR(hi.y, 10, 1e-5);
    int meshes = 0;
    ForEachMeshContainer(o->root, [&](D3DXFRAME*, D3DXMESHCONTAINER*) { ++meshes; });
    EXPECT_EQ(meshes, 1);
    o->Release();
}

TEST(D3DObjectTest, BrokenOrMissingFilesFailCleanly)
{
    D3DObject* o = reinterpret_cast<D3DObject*>(1);
    const std::string junk = "xof 0303txt 0032\nFrame A { Frame B {";
    EXPECT_LT(D3D_LoadObjectFromMemory(junk.data(), junk.size(), "junk.x", &o), 0);
    EXPECT_EQ(o, nullptr);
}

TEST(CModelTest, UpdateRunsFixedStepsAndRenderAllFollowsTheList)
{
    CModel* m = new CModel(load_sample("box.x"));
    auto owner = make_model_ptr(m);
    m->object->SetAnimation(1, 0);
    CModel::Update(m, 0.25);
    EXPECT_NEAR(body_height(m->object), 2.5f, 1e-3);
    EXPECT_DOUBLE_EQ(m->clock, 0.25);

    int drawn = 0;
    m->render_user = &drawn;
    m->render_callback = [](void*, void* model, int pass, int, int, void*, void* user) {
        EXPECT_NE(model, nullptr);
        EXPECT_EQ(pass, 1) << "a null pass is the scene pass";
        ++*static_cast<int*>(user);
        return 1;
    };
    CModel::RenderAll(nullptr, 0.1);
    EXPECT_EQ(drawn, 0) << "without the render-list bit the model is skipped";
    m->flags |= CModel::RENDER_LIST;
    CModel::RenderAll(nullptr, 0.25);
    EXPECT_EQ(drawn, 1);
    EXPECT_NEAR(body_height(m->object), 5.0f, 1e-3);
    // On the global clock the model catches up with every second RenderAll counted.
    m->flags |= CModel::GLOBAL_CLOCK;
    CModel::RenderAll(nullptr, 0.0);
    EXPECT_DOUBLE_EQ(m->clock, CModel::GlobalClock());
}

TEST(CModelTest, TheRenderCallbackHearsTheEndOfADrawWithoutAModel)
{
    D3DApplication* app = D3DApplication::Create(nullptr, 16, 16);
    ASSERT_NE(app, nullptr);
    CModel* m = new CModel(load_sample("box.x"));
    auto owner = make_model_ptr(m);
    m->flags |= CModel::RENDER_LIST;
    std::vector<bool> calls; // with a model
    m->render_user = &calls;
    m->render_callback = [](void*, void* model, int, int, int, void*, void* user) {
        static_cast<std::vector<bool>*>(user)->push_back(model != nullptr);
        return 0;
    };
    CModel::RenderAll(nullptr, 0.0);
    EXPECT_EQ(calls, (std::vector<bool>{true, false})) << "before the draw, then after it";
    m->render_callback = [](void*, void*, int, int, int, void*, void* user) {
        static_cast<std::vector<bool>*>(user)->push_back(true);
        return 1;
    };
    calls.clear();
    CModel::RenderAll(nullptr, 0.0);
    EXPECT_EQ(calls.size(), 1u) << "a draw the callback stopped has no end";
    owner.reset();
    D3DApplication::Release();
}

TEST(CModelTest, RenderAllSurvivesModelsLeavingAndArrivingDuringTheWalk)
{
    // The first model's callback releases the third (not yet reached) and makes a fourth.
    struct walk_t {
        std::vector<int> drawn;
        CModel* doomed = nullptr;
        CModel* made = nullptr;
    } walk;
    const auto listed = [&](int id) {
        CModel* m = new CModel(load_sample("box.x"));
        m->flags |= CModel::RENDER_LIST;
        m->render_user = &walk;
        m->render_callback = [](void*, void* model, int, int, int, void*, void* user) {
            auto& w = *static_cast<walk_t*>(user);
            const int id = int(static_cast<CModel*>(model)->speed);
            w.drawn.push_back(id);
            if (id == 1 && w.doomed) {
                w.doomed->Release();
                w.doomed = nullptr;
                w.made = new CModel(load_sample("box.x"));
                w.made->flags |= CModel::RENDER_LIST;
                w.made->render_user = &w;
                w.made->render_callback = static_cast<CModel*>(model)->render_callback;
                w.made->speed = 4;
            }
            return 1;
        };
        m->speed = float(id); // the id rides on the speed: the clock does not move here
        return m;
    };
    CModel* first = listed(1);
    CModel* second = listed(2);
    walk.doomed = listed(3);
    CModel::RenderAll(nullptr, 0);
    EXPECT_EQ(walk.drawn, (std::vector<int>{1, 2})) << "the released model is skipped, the new one waits";
    walk.drawn.clear();
    CModel::RenderAll(nullptr, 0);
    EXPECT_EQ(walk.drawn, (std::vector<int>{1, 2, 4})) << "the gap is closed and the new model follows";
    for (CModel* m : {first, second, walk.made})
        m->Release();
    walk.drawn.clear();
    CModel::RenderAll(nullptr, 0);
    EXPECT_TRUE(walk.drawn.empty());
}

TEST(CModelTest, SetWorldMatrixPlacesTheRootFrame)
{
    CModel* m = new CModel(load_sample("box.x"));
    auto owner = make_model_ptr(m);
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, 0, 0, 7);
    EXPECT_EQ(CModel::SetWorldMatrix(m, &t), m->object);
    CModel::Update(m, 0);
    EXPECT_NEAR(FrameMatrix(m->object->root).m[3][2], 7, 1e-6);
    EXPECT_LT(CModel::SetAnimationByName(m, "Nope", 0.2), 0);
}

TEST(Rotation, BetweenVectorsAndOrthogonalUnits)
{
    struct Case {
        D3DXVECTOR3 from, to;
        float angle;
    } cases[] = {{{1, 0, 0}, {0, 1, 0}, D3DX_PI / 2},
                 {{0, 0, 1}, {0, 0, 1}, 0},
                 {{0, 1, 0}, {0, -1, 0}, D3DX_PI},
                 {{1, 0, 0}, {-0.70710678f, 0.70710678f, 0}, 3 * D3DX_PI / 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << c.from.y << c.from.z << " → " << c.to.x << c.to.y << c.to.z);
        D3DXVECTOR3 axis;
        float angle = -1;
        EXPECT_EQ(RotationBetweenVectors(&axis, &angle, &c.from, &c.to), &axis);
        EXPECT_NEAR(angle, c.angle, 1e-5);
        EXPECT_NEAR(D3DXVec3Length(&axis), 1, 1e-5);
        D3DXMATRIX r;
        D3DXMatrixRotationAxis(&r, &axis, angle);
        D3DXVECTOR3 turned;
        D3DXVec3TransformNormal(&turned, &c.from, &r);
        EXPECT_NEAR(turned.x, c.to.x, 1e-5);
        EXPECT_NEAR(turned.y, c.to.y, 1e-5);
        EXPECT_NEAR(turned.z, c.to.z, 1e-5);
        EXPECT_EQ(RotationBetween(c.from, c.to, &axis, &angle), c.angle != 0);
    }
    const D3DXVECTOR3 n(0, 1, 0);
    D3DXVECTOR3 out;
    const D3DXVECTOR3 v(3, 5, 0), up(0, 2, 0);
    OrthogonalUnit(&out, &n, &v);
    EXPECT_NEAR(out.x, 1, 1e-6);
    OrthogonalUnit(&out, &n, &up);
    EXPECT_NEAR(out.z, 1, 1e-6) << "v along n falls back to y (also along n), then z";
}

TEST(Rotation, AlignTurnsBothReferences)
{
    const D3DXVECTOR3 ref1(0, 1, 0), ref2(0, 0, 1), axis(1, 0, 0), dir(0, 1, 0);
    D3DXMATRIX r;
    AlignRotation(&r, &ref1, &ref2, &axis, &dir);
    D3DXVECTOR3 a, b;
    D3DXVec3TransformNormal(&a, &ref1, &r);
    D3DXVec3TransformNormal(&b, &ref2, &r);
    EXPECT_NEAR(a.x, 1, 1e-5);
    EXPECT_NEAR(b.y, 1, 1e-5);
}

namespace {

// Program folders with sample models copied under "mesh", the parsed-model cache empty at
// both ends of a case.
class ParsedModels : public testing::Test {
protected:
    void SetUp() override { clear_model_cache(); }
    void TearDown() override
    {
        halvex::paths::set_program_folder(L"");
        clear_model_cache();
    }
    // A new program folder holding the sample `sample` as "mesh/<as>"; returns the file's path.
    std::string use_folder(const char* folder, const char* sample, const char* as)
    {
        const std::string dir = testing_env::make_temp_dir(folder);
        std::filesystem::create_directories(dir + "/mesh");
        const std::string file = dir + "/mesh/" + as;
        std::filesystem::copy_file(testing_env::source_dir() + "/data/mesh/" + sample, file);
        halvex::paths::set_program_folder(platform::wide_from_utf8(dir));
        return file;
    }
};

} // namespace

TEST_F(ParsedModels, ALaterLoadCopiesTheFirstParseAndSharesNothingWithIt)
{
    const std::string file = use_folder("parsed_once", "figure.x", "figure.x");
    D3DObject* first = nullptr;
    ASSERT_EQ(D3D_LoadObject("mesh\\figure.x", &first), S_OK);
    EXPECT_EQ(model_cache_size(), 1u);
    // The first object is tinted and posed; the file goes away.
    ASSERT_EQ(D3DObject::SetVertexTint(first->root, 0x80FF8000u), S_OK);
    ASSERT_EQ(first->SetAnimation("Bend", 0), 0);
    first->Update(0.5);
    std::filesystem::remove(file);

    D3DObject* second = nullptr;
    ASSERT_EQ(D3D_LoadObject("MESH/Figure.X", &second), S_OK) << "the same path, not read again";
    D3DObject* fresh = load_sample("figure.x");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(second->name, "MESH/Figure.X");
    EXPECT_EQ(second->FindAnimationSet("Bend"), fresh->FindAnimationSet("Bend"));
    EXPECT_DOUBLE_EQ(second->GetAnimationLength(), fresh->GetAnimationLength());
    EXPECT_EQ(second->CurrentAnimation(), fresh->CurrentAnimation());
    int meshes = 0;
    ForEachMeshContainer(second->root, [&](D3DXFRAME*, D3DXMESHCONTAINER* m) {
        ++meshes;
        EXPECT_TRUE(m->colors.empty()) << "the colours as loaded, not the first object's tint";
        EXPECT_EQ(m->user, nullptr);
        D3DXMESHCONTAINER* same = fresh->root->mesh.get();
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(m->positions.size(), same->positions.size());
        EXPECT_EQ(m->indices, same->indices);
        ASSERT_EQ(m->bones.size(), same->bones.size());
        for (const auto& b : m->bones)
            EXPECT_EQ(b.target, D3DObject::FindFrame(second->root, b.name.c_str()))
                << "bone " << b.name << " pulls the copy's own frame";
    });
    EXPECT_EQ(meshes, 1);
    // Posed alike, the copy and a fresh parse agree; the first object keeps its own pose.
    for (D3DObject* o : {second, fresh}) {
        ASSERT_EQ(o->SetAnimation("Bend", 0), 0);
        o->Update(0.25);
    }
    D3DXVECTOR3 lo[2] = {{1e9f, 1e9f, 1e9f}, {1e9f, 1e9f, 1e9f}},
                hi[2] = {{-1e9f, -1e9f, -1e9f}, {-1e9f, -1e9f, -1e9f}};
    ComputeBoundingBoxMesh(second->root, &lo[0], &hi[0]);
    ComputeBoundingBoxMesh(fresh->root, &lo[1], &hi[1]);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ((&lo[0].x)[k], (&lo[1].x)[k]);
        EXPECT_FLOAT_EQ((&hi[0].x)[k], (&hi[1].x)[k]);
    }
    EXPECT_DOUBLE_EQ(first->TimeSinceSwitch(), 0.5);
    for (D3DObject* o : {first, second, fresh})
        o->Release();
}

TEST_F(ParsedModels, ANewProgramFolderOrAnEmptiedCacheReadsTheFileAgain)
{
    use_folder("parsed_a", "box.x", "m.x");
    D3DObject* o = nullptr;
    ASSERT_EQ(D3D_LoadObject("mesh\\m.x", &o), S_OK);
    EXPECT_GE(o->FindAnimationSet("Jump"), 0) << "the box";
    o->Release();

    const std::string file = use_folder("parsed_b", "figure.x", "m.x");
    ASSERT_EQ(D3D_LoadObject("mesh\\m.x", &o), S_OK);
    EXPECT_EQ(o->FindAnimationSet("Jump"), -1) << "the new folder's figure, not the box kept for the old one";
    EXPECT_GE(o->FindAnimationSet("Bend"), 0);
    o->Release();
    EXPECT_EQ(model_cache_size(), 1u) << "the old folder's models were dropped";

    clear_model_cache();
    std::filesystem::remove(file);
    EXPECT_LT(D3D_LoadObject("mesh\\m.x", &o), 0) << "emptied, the cache no longer answers for the file";
    EXPECT_EQ(o, nullptr);
    EXPECT_EQ(model_cache_size(), 0u) << "a failed load keeps nothing";
    use_folder("parsed_c", "box.x", "m.x");
    ASSERT_EQ(D3D_LoadObject("mesh\\m.x", &o), S_OK) << "a file that appears later is read";
    o->Release();
}
