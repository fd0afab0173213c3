#include "base/log.h"
#include "graphics/camera/camera.h"
#include "graphics/field/field_param.h"
#include "graphics/field/xfile_extend.h"
#include "log_capture.h"
#include "testing/temp_env.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string sample(const char* name)
{
    return testing_env::read_file_bytes(testing_env::source_dir() + "/data/mesh/" + name);
}

} // namespace

TEST(FieldParam, DefaultsAndTheSampleDescription)
{
    SFieldParam p;
    EXPECT_FLOAT_EQ(p.camera.pitch, 20);
    EXPECT_FLOAT_EQ(p.camera.distance, 80);
    EXPECT_FLOAT_EQ(p.angle, 11.25f);
    const std::string text = sample("floor_env.txt");
    ASSERT_TRUE(p.Parse(text.data(), text.size(), "mesh\\floor_env.txt"));
    EXPECT_FLOAT_EQ(p.camera.yaw, 30);
    EXPECT_FLOAT_EQ(p.camera.pitch, 35);
    EXPECT_FLOAT_EQ(p.camera.distance, 60);
    EXPECT_FLOAT_EQ(p.follow[5], 8);
    EXPECT_TRUE(p.light_enable[0]);
    EXPECT_EQ(p.lights[0].Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(p.lights[0].Direction.y, -1);
    EXPECT_FALSE(p.light_enable[1]);
    EXPECT_EQ(p.ambient, 0xFF303040u);
    EXPECT_TRUE(p.fog.enable);
    EXPECT_EQ(p.fog.mode, D3DFOG_LINEAR);
    EXPECT_EQ(p.fog.color, 0xFF8090A0u);
    EXPECT_FLOAT_EQ(p.fog.start, 30);
    EXPECT_FLOAT_EQ(p.fog.end, 95);
    EXPECT_TRUE(p.fog.table);
    EXPECT_TRUE(p.passes & SFieldParam::PASS_SHADOW);
    EXPECT_FALSE(p.passes & SFieldParam::PASS_WATER);
}

TEST(FieldParam, ErrorsLeaveTheSettingsAloneAndSayWhere)
{
    struct Case {
        const char* text;
        const char* log;
    } cases[] = {
        {"camera 1 2 3\n", "takes 6 values, not 3"},
        {"* comment\n\nlight 9 point 1 1 1 0 0 0\n", "line(3): light index 9"},
        {"fog sometimes 0xFF000000 0 1 1 table range 0\n", "unknown fog mode"},
        {"ambient 0x1FFFFFFFF\n", "is not a colour"},
        {"aspect 0\n", "the aspect must be above 0"},
        {"camera 1 2 3 4 5 six\n", "\"six\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        SFieldParam p;
        p.camera.x = 7;
        EXPECT_FALSE(p.Parse(c.text, strlen(c.text), "f_env.txt"));
        EXPECT_FLOAT_EQ(p.camera.x, 7) << "a failed read changes nothing";
        const std::string lines = log.text();
        EXPECT_NE(lines.find("SFieldParam::Load: error: file(f_env.txt): line("), std::string::npos) << lines;
        EXPECT_NE(lines.find(c.log), std::string::npos) << lines;
    }
}

TEST(FieldParam, UnknownKeywordWarnsAndIsSkipped)
{
    LogCapture log;
    SFieldParam p;
    const char* text = "sparkle 3\ncamera 1 2 3 4 5 6 * trailing comment\n";
    EXPECT_TRUE(p.Parse(text, strlen(text), "a_env.txt"));
    EXPECT_FLOAT_EQ(p.camera.distance, 6);
    EXPECT_NE(log.text().find("SFieldParam::Load: warning: file(a_env.txt): line(1): unknown keyword \"sparkle\""),
              std::string::npos)
        << log.text();
}

TEST(FieldParam, MoveCameraFollowsAtEachComponentsSpeed)
{
    SFieldParam p;
    const SFieldParam::view_t target{10, 20, 30, 90, 45, 100};
    // Step 0 copies and reports no motion.
    EXPECT_FALSE(p.MoveCamera(target, 1.0 / 60, 0));
    EXPECT_FLOAT_EQ(p.camera.yaw, 90);

    SFieldParam q;
    q.camera = {};
    const float speeds[6] = {1, 0.5f, 3, 3, 3, 3};
    std::copy(speeds, speeds + 6, q.follow);
    // One 1/60 s step with speed 3 covers a quarter: (target − current) / (3 / 1 + 1).
    EXPECT_TRUE(q.MoveCamera(target, 1.0 / 60));
    EXPECT_FLOAT_EQ(q.camera.x, 10) << "speed 1 snaps";
    EXPECT_FLOAT_EQ(q.camera.y, 20) << "speed below 1 snaps";
    EXPECT_FLOAT_EQ(q.camera.z, 7.5f);
    EXPECT_FLOAT_EQ(q.camera.yaw, 22.5f);
    // A time step of 0 moves nothing but still reports the gap.
    EXPECT_TRUE(q.MoveCamera(target, 0));
    EXPECT_FLOAT_EQ(q.camera.z, 7.5f);
    int steps = 0;
    while (q.MoveCamera(target, 1.0 / 30) && steps < 1000)
        ++steps;
    EXPECT_LT(steps, 1000) << "the camera settles within 0.01 of its target";
    EXPECT_NEAR(q.camera.distance, 100, 0.01);
}

TEST(XFileExtend, ReadsMaterialsByNameAndIndex)
{
    CXFileExtend d;
    const std::string text = sample("box.txt");
    ASSERT_TRUE(d.Parse(text.data(), text.size(), "mesh\\box.txt"));
    const CXFileExtend::material_t* red = d.Find("BoxRed", 0);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->name, "BoxRed");
    EXPECT_TRUE(red->set & CXFileExtend::SPECULAR);
    EXPECT_EQ(red->specular, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(red->power, 16);
    EXPECT_EQ(red->cull, 3u);
    const CXFileExtend::material_t* second = d.Find("Other", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->index, 1);
    EXPECT_FLOAT_EQ(second->alpha, 0.5f);
    EXPECT_EQ(second->blend_dst, 2u);
    ASSERT_EQ(second->textures.size(), 1u);
    EXPECT_EQ(second->textures[0].file, "glow.png");
    EXPECT_FLOAT_EQ(second->uv_scroll[1], -0.25f);
    EXPECT_EQ(d.Find("Missing", 5), nullptr);
}

TEST(XFileExtend, BadLinesFailWithTheReadersName)
{
    const char* cases[] = {"diffuse 0xFFFFFFFF\n", "material A\ncull sideways\n", "material A\nblend 0 40\n",
                           "material A\ntexture 9 a.png\n"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        LogCapture log;
        CXFileExtend d;
        EXPECT_FALSE(d.Parse(text, strlen(text), "m.txt"));
        EXPECT_TRUE(d.materials.empty());
        EXPECT_NE(log.text().find("CXFileExtend: error: file(m.txt): line("), std::string::npos) << log.text();
    }
}

TEST(XFileExtend, DescriptionPathSitsBesideTheModel)
{
    EXPECT_EQ(ModelDescriptionPath("mesh\\box.x"), "mesh\\box.txt");
    EXPECT_EQ(ModelDescriptionPath("mesh.d\\box"), "mesh.d\\box.txt");
}

TEST(FieldParam, SetupViewPutsTheEyeBehindAndAboveTheLookAtPoint)
{
    SFieldParam p;
    p.camera = {1, 2, 3, 90, 30, 10}; // yaw 90°: looking along +x
    p.angle = 45;
    p.SetupView();
    const float c = 10 * std::cos(D3DXToRadian(30.0f)), s = 10 * std::sin(D3DXToRadian(30.0f));
    EXPECT_NEAR(scene_camera.eye.x, 1 - c, 1e-4);
    EXPECT_NEAR(scene_camera.eye.y, 2 + s, 1e-4);
    EXPECT_NEAR(scene_camera.eye.z, 3, 1e-4);
    EXPECT_NEAR(scene_camera.direction.x, std::cos(D3DXToRadian(30.0f)), 1e-4);
    EXPECT_NEAR(scene_camera.fov, D3DXToRadian(45.0f), 1e-6);
    // The look-at point lands in the middle of the viewport.
    D3DXVECTOR3 at(1, 2, 3), px;
    D3DXVec3TransformCoord(&px, &at, &scene_camera.screen);
    EXPECT_NEAR(px.x, 640, 1e-2);
    EXPECT_NEAR(px.y, 360, 1e-2);
    ASSERT_TRUE(scene_camera.has_inverse);
    D3DXVECTOR3 back;
    D3DXVec3TransformCoord(&back, &px, &scene_camera.screen_to_world);
    EXPECT_NEAR(back.x, 1, 1e-3);
    EXPECT_NEAR(back.z, 3, 1e-3);
}
