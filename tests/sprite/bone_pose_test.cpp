// Pose evaluation over small projects written in the test: inheritance, visibility, flips,
// deformation, colours and the draw order, with positions worked out by hand.
#include "base/path.h"
#include "platform/win32/file.h"
#include "sprite/bone/pose.h"
#include "sprite/bone/project_cache.h"
#include "testing/temp_env.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using articulated::animation_ref_t;
using articulated::detail::CPartState;
using articulated::detail::CPose;

// One part element: name, index, parent, extra XML (type normal and show 1 unless given).
std::string part(const std::string& name, int index, int parent, const std::string& extra = "")
{
    return "<value><name>" + name + "</name><arrayIndex>" + std::to_string(index) + "</arrayIndex><parentIndex>" +
           std::to_string(parent) + "</parentIndex><type>normal</type><show>1</show>" + extra + "</value>";
}

std::string key(int time, const std::string& value, const char* ip = "none")
{
    return "<key time=\"" + std::to_string(time) + "\" ipType=\"" + ip + "\"><value>" + value + "</value></key>";
}

std::string attr(const char* tag, const std::string& keys)
{
    return "<attribute tag=\"" + std::string(tag) + "\">" + keys + "</attribute>";
}

// Cell q (10 × 20 at 0, 0 with a centred pivot) of map m; every part anime shows it.
std::string part_anime(const std::string& name, const std::string& attributes)
{
    return "<partAnime><partName>" + name + "</partName><attributes>" +
           attr("CELL", key(0, "<mapId>0</mapId><name>q</name>")) + attributes + "</attributes></partAnime>";
}

class BonePoseTest : public ::testing::Test {
protected:
    std::shared_ptr<SsProject> project;
    CPose pose;
    animation_ref_t ref;

    void load(const std::string& parts, const std::string& part_animes, const char* sort = "prio")
    {
        static int serial = 0;
        const std::string folder = testing_env::make_temp_dir("bone_pose");
        const std::string name = "POSE" + std::to_string(++serial);
        testing_env::write_file_bytes(folder + "/m.ssce",
                                      "<SpriteStudioCellMap><name>m</name><cells><cell><name>q</name><pos>0 0</pos>"
                                      "<size>10 20</size></cell><cell><name>r</name><pos>10 0</pos><size>4 4</size>"
                                      "<rotated>1</rotated></cell></cells></SpriteStudioCellMap>");
        testing_env::write_file_bytes(folder + "/p.ssae",
                                      "<SpriteStudioAnimePack><name>p</name><settings><sortMode>" + std::string(sort) +
                                          "</sortMode></settings><Model><partList>" + parts +
                                          "</partList></Model><cellmapNames><value>m.ssce</value></cellmapNames>"
                                          "<animeList><anime><name>A</name><partAnimes>" +
                                          part_animes + "</partAnimes></anime></animeList></SpriteStudioAnimePack>");
        testing_env::write_file_bytes(folder + "/" + name + ".sspj",
                                      "<SpriteStudioProject><cellmapNames><value>m.ssce</value></cellmapNames>"
                                      "<animepackNames><value>p.ssae</value></animepackNames></SpriteStudioProject>");
        project = articulated::shared::GetProject(
            articulated::shared::CanonicalPath((folder + "/" + name + ".sspj").c_str()).c_str());
        ASSERT_NE(project, nullptr);
        ref = {project->animeList[0].get(), project->animeList[0]->animeList[0].get()};
        pose.BuildParts(ref);
    }

    const CPartState* drawn(const std::string& name) const
    {
        for (const CPartState* s : pose.drawList)
            if (s->part->name == name) return s;
        return nullptr;
    }
    std::vector<std::string> order() const
    {
        std::vector<std::string> names;
        for (const CPartState* s : pose.drawList)
            names.push_back(s->part->name);
        return names;
    }
};

void expect_corner(const CPartState& s, int corner, float x, float y)
{
    EXPECT_NEAR(s.positions[corner].x, x, 1e-4f) << "corner " << corner;
    EXPECT_NEAR(s.positions[corner].y, y, 1e-4f) << "corner " << corner;
}

TEST_F(BonePoseTest, ChildrenInheritPlaceAndOpacityAndTheHideRate)
{
    // a: a top part carrying a HIDE rate of 1; b follows a's HIDE; c sets its own rates.
    load(part("a", 0, -1, "<inheritType>self</inheritType><ineheritRates><HIDE>1</HIDE></ineheritRates>") +
             part("b", 1, 0, "<inheritType>parent</inheritType>") + part("c", 2, 0, "<inheritType>self</inheritType>"),
         part_anime("a", attr("POSX", key(0, "100")) + attr("ALPH", key(0, "0.5")) +
                             attr("HIDE", key(0, "0") + key(5, "1"))) +
             part_anime("b", attr("POSX", key(0, "10")) + attr("POSY", key(0, "3")) + attr("ALPH", key(0, "0.5"))) +
             part_anime("c", attr("HIDE", key(0, "0"))));
    ASSERT_EQ(pose.parts.size(), 3u);
    EXPECT_TRUE(pose.poseDirty);
    pose.Evaluate(ref, 0);
    EXPECT_FALSE(pose.poseDirty);
    EXPECT_TRUE(pose.screenDirty);
    const CPartState* b = drawn("b");
    ASSERT_NE(b, nullptr) << "b has no HIDE key of its own but follows a";
    // b: its quad centred on (10, −3) inside a, which sits at x 100.
    expect_corner(*b, articulated::detail::corner_lt, 105, -13);
    expect_corner(*b, articulated::detail::corner_rb, 115, 7);
    EXPECT_FLOAT_EQ(b->opacity, 0.25f);
    EXPECT_EQ(b->vertices[0].color, 0x40FFFFFFu) << "alpha byte 255 × 0.25 rounded";

    pose.Evaluate(ref, 5);
    EXPECT_EQ(order(), std::vector<std::string>{"c"}) << "a hides and takes b with it; c keeps its own";
}

TEST_F(BonePoseTest, VisibilityStartsAtTheFirstHideKey)
{
    load(part("a", 0, -1) + part("b", 1, -1),
         part_anime("a", attr("HIDE", key(5, "0") + key(8, "1"))) + part_anime("b", ""));
    for (int frame : {0, 4}) {
        pose.Evaluate(ref, frame);
        EXPECT_TRUE(pose.drawList.empty()) << "frame " << frame;
    }
    pose.Evaluate(ref, 5);
    EXPECT_EQ(order(), std::vector<std::string>{"a"});
    pose.Evaluate(ref, 8);
    EXPECT_TRUE(pose.drawList.empty());
}

TEST_F(BonePoseTest, FlipsMirrorTheQuad)
{
    // PVTX 0.5 moves the pivot to the right edge, so the image flip and the part flip differ.
    struct {
        const char* name;
        const char* attributes;
        float lt_x, lt_y, rb_x, rb_y;
    } cases[] = {
        {"no flip", "", -10, -10, 0, 10},
        {"image flip h", "<attribute tag=\"IFLH\"><key><value>1</value></key></attribute>", 0, -10, -10, 10},
        {"part flip h", "<attribute tag=\"FLPH\"><key><value>1</value></key></attribute>", 10, -10, 0, 10},
        {"image flip v", "<attribute tag=\"IFLV\"><key><value>1</value></key></attribute>", -10, 10, 0, -10},
        {"both image flips",
         "<attribute tag=\"IFLH\"><key><value>1</value></key></attribute>"
         "<attribute tag=\"IFLV\"><key><value>1</value></key></attribute>",
         0, 10, -10, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(part("a", 0, -1), part_anime("a", attr("HIDE", key(0, "0")) + attr("PVTX", key(0, "0.5")) + c.attributes));
        pose.Evaluate(ref, 0);
        ASSERT_EQ(pose.drawList.size(), 1u);
        expect_corner(*pose.drawList[0], articulated::detail::corner_lt, c.lt_x, c.lt_y);
        expect_corner(*pose.drawList[0], articulated::detail::corner_rb, c.rb_x, c.rb_y);
    }
}

TEST_F(BonePoseTest, DeformationSizeAndRotatedCells)
{
    load(part("a", 0, -1) + part("z", 1, -1) + part("s", 2, -1) + part("r", 3, -1),
         part_anime("a", attr("HIDE", key(0, "0")) +
                             attr("VERT", key(0, "<LT>0 0</LT><RT>4 2</RT><LB>0 0</LB><RB>0 0</RB>"))) +
             part_anime("z", attr("HIDE", key(0, "0")) +
                                 attr("VERT", key(0, "<LT>0 0</LT><RT>0 0</RT><LB>0 0</LB><RB>0 0</RB>"))) +
             part_anime("s", attr("HIDE", key(0, "0")) + attr("SIZX", key(0, "30"))) +
             "<partAnime><partName>r</partName><attributes>" + attr("CELL", key(0, "<mapId>7</mapId><name>r</name>")) +
             attr("HIDE", key(0, "0")) + "</attributes></partAnime>");
    pose.Evaluate(ref, 0);
    ASSERT_EQ(pose.drawList.size(), 4u);
    const CPartState& a = *drawn("a");
    EXPECT_EQ(a.hasVert, 1);
    // RT moves by (4, −2) (y downwards); the quad starts at (−5, −10).
    expect_corner(a, articulated::detail::corner_rt, 9, -12);
    EXPECT_EQ(drawn("z")->hasVert, 0) << "all-zero offsets draw like no deformation";
    const CPartState& s = *drawn("s");
    // Width from SIZX, height from the cell.
    expect_corner(s, articulated::detail::corner_lt, -15, -10);
    expect_corner(s, articulated::detail::corner_rb, 15, 10);
    // Map index 7 does not exist; the cell is found in the pack's only map.
    const CPartState& r = *drawn("r");
    EXPECT_EQ(r.mapIndex, 0);
    ASSERT_NE(r.cell, nullptr);
    EXPECT_EQ(r.cell->name, "r");
}

TEST_F(BonePoseTest, TextureCornersFollowTheCellAndARotatedCellTurnsThem)
{
    // q: 10 × 20 at (0, 0); r: 4 × 4 at (10, 0), stored turned in the texture. Different factors
    // across and down, so that swapped axes show.
    load(part("q", 0, -1) + part("r", 1, -1),
         part_anime("q", attr("HIDE", key(0, "0")) +
                             attr("VERT", key(0, "<LT>1 0</LT><RT>0 0</RT><LB>0 0</LB><RB>0 0</RB>"))) +
             "<partAnime><partName>r</partName><attributes>" + attr("CELL", key(0, "<mapId>0</mapId><name>r</name>")) +
             attr("HIDE", key(0, "0")) + "</attributes></partAnime>");
    ref.pack->cellMaps[0]->uvScale[0] = 1.0f / 64;
    ref.pack->cellMaps[0]->uvScale[1] = 1.0f / 32;
    pose.Evaluate(ref, 0);
    const float qL = 0, qT = 0, qR = 10.0f / 64, qB = 20.0f / 32;
    const float rL = 10.0f / 64, rT = 0, rR = 14.0f / 64, rB = 4.0f / 32;
    struct {
        const char* part;
        int corner;
        float u, v;
    } cases[] = {
        {"q", articulated::detail::corner_lt, qL, qT},
        {"q", articulated::detail::corner_rt, qR, qT},
        {"q", articulated::detail::corner_lb, qL, qB},
        {"q", articulated::detail::corner_rb, qR, qB},
        {"q", articulated::detail::corner_centre, (qL + qR) / 2, (qT + qB) / 2},
        {"r", articulated::detail::corner_lt, rL, rB},
        {"r", articulated::detail::corner_rt, rL, rT},
        {"r", articulated::detail::corner_lb, rR, rB},
        {"r", articulated::detail::corner_rb, rR, rT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.part) + " corner " + std::to_string(c.corner));
        const CPartState* s = drawn(c.part);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->vertices[c.corner].u, c.u);
        EXPECT_FLOAT_EQ(s->vertices[c.corner].v, c.v);
    }
    EXPECT_EQ(drawn("q")->hasVert, 1) << "the deformed quad draws its centre vertex";
}

TEST_F(BonePoseTest, PriorityOrderIsStableForShortAndLongLists)
{
    load(part("a", 0, -1) + part("b", 1, -1) + part("c", 2, -1),
         part_anime("a", attr("HIDE", key(0, "0")) + attr("PRIO", key(0, "2.0"))) +
             part_anime("b", attr("HIDE", key(0, "0")) + attr("PRIO", key(0, "1.9996"))) +
             part_anime("c", attr("HIDE", key(0, "0")) + attr("PRIO", key(0, "1.5"))));
    pose.Evaluate(ref, 0);
    EXPECT_EQ(order(), (std::vector<std::string>{"c", "a", "b"})) << "1.9996 and 2.0 compare equal";

    // 40 parts with repeating priorities: the merge sort keeps the part-list order of equals.
    std::string parts, animes;
    std::vector<std::pair<int, std::string>> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "p" + std::to_string(i);
        const int prio = (i * 7) % 5;
        parts += part(name, i, -1);
        animes += part_anime(name, attr("HIDE", key(0, "0")) + attr("PRIO", key(0, std::to_string(prio))));
        expected.emplace_back(prio, name);
    }
    load(parts, animes);
    pose.Evaluate(ref, 0);
    std::stable_sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> names;
    for (const auto& e : expected)
        names.push_back(e.second);
    EXPECT_EQ(order(), names);
}

TEST_F(BonePoseTest, ColoursBlendOverTheBaseColour)
{
    load(part("a", 0, -1),
         part_anime("a", attr("HIDE", key(0, "0")) +
                             attr("VCOL", key(0, "<target>whole</target><blendType>add</blendType><color>"
                                                 "<rgba>ff402000</rgba><rate>1</rate></color>"))));
    pose.baseColor = 0x80808080;
    pose.Evaluate(ref, 0);
    ASSERT_EQ(pose.drawList.size(), 1u);
    // add: k + base per channel: r 0.251 + 0.502 → 192, g 0.125 + 0.502 → 160, b 0.502 → 128,
    // a 1 + 0.502 → 255.
    EXPECT_EQ(pose.drawList[0]->vertices[0].color, 0xFFC0A080u);
    EXPECT_EQ(pose.drawList[0]->blend, articulated::blend_none) << "no alphaBlendType: no blend code";

    // A NaN alpha (from a script, say) draws transparent rather than converting NaN to a byte,
    // with and without a colour anime.
    load(part("a", 0, -1) + part("b", 1, -1),
         part_anime("a", attr("HIDE", key(0, "0"))) +
             part_anime("b", attr("HIDE", key(0, "0")) +
                                 attr("VCOL", key(0, "<target>whole</target><blendType>mix</blendType><color>"
                                                     "<rgba>ff402000</rgba><rate>1</rate></color>"))));
    pose.baseColor = 0xFFFFFFFF;
    pose.alpha = std::numeric_limits<float>::quiet_NaN();
    pose.Evaluate(ref, 0);
    EXPECT_EQ(drawn("a")->vertices[0].color, 0x00FFFFFFu);
    EXPECT_EQ(drawn("b")->vertices[0].color, 0x00402000u);
    pose.alpha = 1.0f;

    const auto mix = articulated::detail::BlendVertexColor({1, 0, 0, 1, 0.25f}, {0, 0, 1, 1}, 0.5f, 1);
    EXPECT_FLOAT_EQ(mix.r, 0.25f);
    EXPECT_FLOAT_EQ(mix.b, 0.75f);
    EXPECT_FLOAT_EQ(mix.a, 0.5f) << "(0.25 + 0.75) × 0.5";
    const auto sub = articulated::detail::BlendVertexColor({0.5f, 0.5f, 0.5f, 0, 1}, {1, 1, 1, 1}, 1, 3);
    EXPECT_FLOAT_EQ(sub.r, 0.5f);
    const auto mul = articulated::detail::BlendVertexColor({0.5f, 1, 1, 1, 1}, {0.5f, 1, 1, 1}, 1, 4);
    EXPECT_FLOAT_EQ(mul.r, 0.25f);
}

} // namespace
