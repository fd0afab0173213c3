#include "platform/d3dx/animation.h"
#include "platform/d3dx/xfile.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>

using namespace platform::d3dx;

namespace {

hierarchy load_text(const std::string& text)
{
    hierarchy h;
    std::string error;
    EXPECT_TRUE(load_hierarchy_from_memory(text.data(), text.size(), h, error)) << error;
    return h;
}

hierarchy load_sample_hierarchy(const char* name)
{
    return load_text(testing_env::read_file_bytes(testing_env::source_dir() + "/data/mesh/" + name));
}

// A frame moved along +z holding a triangle at z = 5, in the file's left-handed space.
const char* kShifted = R"(xof 0303txt 0032
Frame Outer {
  FrameTransformMatrix {
    1.0,0.0,0.0,0.0,
    0.0,1.0,0.0,0.0,
    0.0,0.0,1.0,0.0,
    1.0,2.0,3.0,1.0;;
  }
  Frame Inner {
    FrameTransformMatrix {
      0.0,1.0,0.0,0.0,
      -1.0,0.0,0.0,0.0,
      0.0,0.0,1.0,0.0,
      0.0,0.0,4.0,1.0;;
    }
    Mesh Tri {
      3;
      0.0;0.0;5.0;,
      1.0;0.0;5.0;,
      0.0;1.0;5.0;;
      1;
      3;0,1,2;;
      MeshTextureCoords {
        3;
        0.0;0.0;,
        1.0;0.0;,
        0.0;1.0;;
      }
    }
  }
}
)";

} // namespace

TEST(XFile, KeepsLeftHandedRowVectorData)
{
    hierarchy h = load_text(kShifted);
    ASSERT_TRUE(h.root);
    frame* inner = find_frame(h.root.get(), "Inner");
    ASSERT_NE(inner, nullptr);
    // Translation sits in the fourth row, z not mirrored.
    EXPECT_FLOAT_EQ(inner->transformation.m[3][2], 4.0f);
    EXPECT_FLOAT_EQ(inner->transformation.m[0][1], 1.0f) << "x axis turned onto +y as written";
    // combined = local × parent: the inner origin lands at (1, 2, 7).
    EXPECT_FLOAT_EQ(inner->combined.m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(inner->combined.m[3][1], 2.0f);
    EXPECT_FLOAT_EQ(inner->combined.m[3][2], 7.0f);
    ASSERT_TRUE(inner->mesh);
    const mesh_container& m = *inner->mesh;
    ASSERT_EQ(m.positions.size(), 3u);
    ASSERT_EQ(m.indices.size(), 3u);
    // Same vertex order (clockwise front face kept), z and v as in the file.
    const vec3& a = m.positions[m.indices[0]];
    const vec3& b = m.positions[m.indices[1]];
    EXPECT_FLOAT_EQ(a.z, 5.0f);
    EXPECT_FLOAT_EQ(a.x, 0.0f);
    EXPECT_FLOAT_EQ(b.x, 1.0f);
    ASSERT_EQ(m.uvs.size(), 6u);
    EXPECT_FLOAT_EQ(m.uvs[m.indices[0] * 2 + 1], 0.0f);
    EXPECT_FLOAT_EQ(m.uvs[m.indices[1] * 2], 1.0f);
}

TEST(XFile, FindsFramesBySuffixWithoutCase)
{
    hierarchy h = load_sample_hierarchy("box.x");
    ASSERT_TRUE(h.root);
    struct Case {
        const char* suffix;
        const char* expected;
    } cases[] = {
        {"body", "Box_Body"}, {"BOX_BODY", "Box_Body"}, {"_root", "Box_Root"}, {"x_", nullptr}, {"nothing", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        frame* f = find_frame_by_suffix(h.root.get(), c.suffix);
        if (!c.expected) {
            EXPECT_EQ(f, nullptr);
        } else {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->name, c.expected);
        }
    }
    // Depth first: the frame itself before its children.
    EXPECT_EQ(find_frame_by_suffix(h.root.get(), "")->name, "Box_Root");
}

TEST(XFile, ReadsAnimationSetsWithPeriodsInSeconds)
{
    hierarchy h = load_sample_hierarchy("box.x");
    ASSERT_TRUE(h.controller);
    ASSERT_EQ(h.controller->set_count(), 2);
    EXPECT_EQ(h.controller->find_set("Wait"), 0);
    EXPECT_EQ(h.controller->find_set("Jump"), 1);
    EXPECT_EQ(h.controller->find_set("Run"), -1);
    EXPECT_DOUBLE_EQ(h.controller->set(0)->period, 1.0);
    EXPECT_DOUBLE_EQ(h.controller->set(1)->period, 2.0);
}

TEST(XFile, ControllerBlendsTwoTracksByWeight)
{
    hierarchy h = load_sample_hierarchy("box.x");
    animation_controller& c = *h.controller;
    frame* body = find_frame(h.root.get(), "Box_Body");
    c.set_track_set(0, 1); // Jump
    c.set_track_position(0, 0.0);
    c.advance(0.5);
    EXPECT_NEAR(body->transformation.m[3][1], 5.0f, 1e-4) << "halfway up the first key span";
    // Wait on track 1 at equal weight halves the lift.
    c.set_track_set(1, 0);
    c.set_track_enable(1, true);
    c.set_track_weight(1, 1.0f);
    c.advance(0.0);
    EXPECT_NEAR(body->transformation.m[3][1], 2.5f, 1e-4);
    // A keyed weight change reaches its target over its duration.
    c.key_track_weight(0, 0.0f, c.time(), 1.0);
    c.advance(0.5);
    EXPECT_NEAR(c.track(0)->weight, 0.5f, 1e-5);
    c.advance(0.5);
    EXPECT_FLOAT_EQ(c.track(0)->weight, 0.0f);
    EXPECT_NEAR(body->transformation.m[3][1], 0.0f, 1e-4) << "only the still set is left";
}

TEST(XFile, PlayOnceStopsAtTheEndAndReportsItOnce)
{
    hierarchy h = load_sample_hierarchy("box.x");
    animation_controller& c = *h.controller;
    c.set_track_set(0, 1);
    c.set_track_once(0, true);
    int ends = 0;
    auto handler = [&](int, void* data) { ends += data == nullptr; };
    for (int i = 0; i < 100; ++i)
        c.advance(1.0 / 30, handler);
    EXPECT_EQ(ends, 1) << "the end of a play-once track is reported exactly once";
    EXPECT_DOUBLE_EQ(c.track(0)->position, 2.0);
}

TEST(XFile, LoopingTrackReportsEventKeysEveryPeriod)
{
    hierarchy h = load_sample_hierarchy("box.x");
    animation_controller& c = *h.controller;
    int marker = 0;
    c.set(0)->callbacks.push_back({0.25, &marker});
    int hits = 0;
    for (int i = 0; i < 10; ++i)
        c.advance(0.3, [&](int, void* data) { hits += data == &marker; });
    EXPECT_EQ(hits, 3) << "3 s of a 1 s loop pass the key three times";
}

TEST(XFile, SkinnedFigureFollowsItsBones)
{
    hierarchy h = load_sample_hierarchy("figure.x");
    ASSERT_TRUE(h.root);
    mesh_container* mesh = h.root->mesh.get();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->bones.size(), 2u);
    ASSERT_NE(mesh->bones[0].target, nullptr);
    ASSERT_NE(mesh->bones[1].target, nullptr);
    // Held at the end of the bend (a loop would wrap back to the start there).
    h.controller->set_track_once(0, true);
    h.controller->advance(1.0);
    update_frame_matrices(h.root.get(), matrix());
    std::vector<vec3> posed;
    skin_positions(*mesh, posed);
    bool top_moved = false, bottom_kept = true;
    for (size_t i = 0; i < posed.size(); ++i) {
        const vec3& p = mesh->positions[i];
        if (p.y > 9) {
            // The upper bone turned 90° about z: (-0.5, 10) → (-5, 4.5).
            if (p.x < 0) top_moved = std::abs(posed[i].x + 5) < 1e-3 && std::abs(posed[i].y - 4.5) < 1e-3;
        } else if (p.y < 1) {
            bottom_kept = bottom_kept && std::abs(posed[i].y - p.y) < 1e-5 && std::abs(posed[i].x - p.x) < 1e-5;
        }
    }
    EXPECT_TRUE(top_moved) << "the top of the figure bends with the upper bone";
    EXPECT_TRUE(bottom_kept) << "the lower bone did not move";
}

TEST(XFile, BrokenFilesFailCleanly)
{
    const std::string good = kShifted;
    const std::string cases[] = {"", "not an x file at all", "xof 0303tzip0032 compressed......",
                                 good.substr(0, good.size() / 2), "xof 0303txt 0032\nFrame {{{{ ;;",
                                 // A count the file cannot hold must not make the reader claim it.
                                 "xof 0303txt 0032\nMesh M {\n  177777777;\n  0.0;0.0;0.0;;\n  1;\n  3;0,0,0;;\n}\n"};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 20));
        hierarchy h;
        std::string error;
        EXPECT_FALSE(load_hierarchy_from_memory(bytes.data(), bytes.size(), h, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(h.root);
    }
}
