// The SpriteStudio loader: the hand-written sample project and the reading rules on small
// documents built in the tests.
#include "base/log.h"
#include "base/path.h"
#include "platform/win32/file.h"
#include "sprite/spritestudio/ss_xml.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The program folder is the sample data folder, so "articulated\..." names the sample files.
class SsLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
    }
    void TearDown() override { halvex::paths::set_program_folder(L""); }
};

const SsAttribute* attribute(const SsPartAnime& part_anime, int tag)
{
    for (const auto& a : part_anime.attributes)
        if (a->tag == tag) return a.get();
    return nullptr;
}

const SsPartAnime* part_anime(const SsAnimation& anime, const std::string& name)
{
    for (const auto& p : anime.partAnimes)
        if (p->partName == name) return p.get();
    return nullptr;
}

std::unique_ptr<SsAnimePack> pack_of(const std::string& body)
{
    const std::string xml = "<SpriteStudioAnimePack>" + body + "</SpriteStudioAnimePack>";
    return std::unique_ptr<SsAnimePack>(ParseSsAnimePack(xml.data(), xml.size()));
}

// One key element of attribute `tag` in an animation, read through the whole pack reader.
std::unique_ptr<SsAnimePack> pack_with_keys(const std::string& keys, const char* tag = "POSX")
{
    return pack_of("<animeList><anime><name>A</name><partAnimes><partAnime><partName>p</partName><attributes>"
                   "<attribute tag=\"" +
                   std::string(tag) + "\">" + keys +
                   "</attribute></attributes></partAnime></partAnimes></anime></animeList>");
}

const SsAttribute& only_attribute(const SsAnimePack& pack)
{
    return *pack.animeList.at(0)->partAnimes.at(0)->attributes.at(0);
}

TEST_F(SsLoaderTest, TheSampleProjectLoadsWithItsValuesAndTheDefaults)
{
    std::unique_ptr<SsProject> project(LoadSsProject("articulated\\UNIT02.sspj"));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->directory, "articulated\\");
    EXPECT_EQ(project->exportBaseDirectory, "export");
    EXPECT_TRUE(project->queryExportBaseDirectory);
    EXPECT_EQ(project->wrapMode, ss::wrap_clamp);
    EXPECT_EQ(project->animeBaseDirectory, "");
    ASSERT_EQ(project->animepackNames.size(), 2u);
    ASSERT_EQ(project->animeList.size(), 2u);
    ASSERT_EQ(project->cellmapList.size(), 2u);
    EXPECT_TRUE(project->packsByName.empty()) << "links are the project cache's job";

    const SsAnimePack& pack = *project->animeList[0];
    EXPECT_EQ(pack.name, "UNIT02");
    EXPECT_EQ(pack.settings.fps, 30);
    EXPECT_EQ(pack.settings.frameCount, 20);
    EXPECT_EQ(pack.settings.sortMode, ss::sort_prio);
    EXPECT_EQ(pack.settings.canvasSize[0], 128.0f);
    ASSERT_EQ(pack.model.partList.size(), 7u);
    const SsPart& root = *pack.model.partList[0];
    EXPECT_EQ(root.type, ss::part_null);
    EXPECT_EQ(root.parentIndex, -1);
    const int blends[] = {ss::part_blend_mix, ss::part_blend_mix, ss::part_blend_mix, ss::part_blend_mix,
                          ss::part_blend_add, ss::part_blend_sub, ss::part_blend_mul};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(pack.model.partList[i]->name);
        EXPECT_EQ(pack.model.partList[i]->arrayIndex, i);
        EXPECT_EQ(pack.model.partList[i]->alphaBlendType, blends[i]);
        EXPECT_EQ(pack.model.partList[i]->boundsType, ss::bounds_quad);
        EXPECT_EQ(pack.model.partList[i]->show, 1);
    }
    EXPECT_EQ(pack.model.partList[2]->parentIndex, 1) << "the arm hangs from the body";
    EXPECT_EQ(root.ineheritRates[ss::attr_posx], 1.0f);
    EXPECT_EQ(root.ineheritRates[ss::attr_hide], 0.0f);
    ASSERT_EQ(pack.animeList.size(), 3u);
    EXPECT_EQ(pack.animeList[1]->name, "STAND_3");
    EXPECT_EQ(pack.animeList[2]->settings.frameCount, 12);

    // The second pack leaves bounds, inheritance and lock out: the model's defaults stand.
    const SsPart& swing_body = *project->animeList[1]->model.partList[1];
    EXPECT_EQ(swing_body.boundsType, -1);
    EXPECT_EQ(swing_body.inheritType, -1);
    EXPECT_EQ(swing_body.locked, 0);

    const SsAnimation& stand = *pack.animeList[0];
    const SsPartAnime* body = part_anime(stand, "body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->attributes[0]->tag, ss::attr_posx) << "file order until the cache reorders";
    const SsAttribute* posx = attribute(*body, ss::attr_posx);
    ASSERT_NE(posx, nullptr);
    ASSERT_EQ(posx->keyframes.size(), 3u);
    EXPECT_EQ(posx->keyframes[1]->time, 10);
    EXPECT_EQ(posx->keyframes[1]->ipType, ss::ip_linear);
    EXPECT_EQ(posx->keyframes[1]->value.tag(), any::CAny::tag_real);
    EXPECT_EQ(posx->keyframes[1]->value.real_value(), 10.0f);
    EXPECT_EQ(attribute(*body, ss::attr_posy)->keyframes[0]->ipType, ss::ip_bezier);
    EXPECT_EQ(attribute(*body, ss::attr_rotz)->keyframes[0]->ipType, ss::ip_acceleration);
    const any::CAny& cell = attribute(*body, ss::attr_cell)->keyframes[0]->value;
    ASSERT_EQ(cell.tag(), any::CAny::tag_object);
    EXPECT_EQ(cell["mapId"].real_value(), 0.0f);
    EXPECT_EQ(cell["name"].string_value(), "body");
    EXPECT_EQ(cell["mapId"].tag(), any::CAny::tag_real) << "numbers in the file read as reals";
    const any::CAny& colour = attribute(*part_anime(stand, "fx_add"), ss::attr_vcol)->keyframes[0]->value;
    EXPECT_EQ(colour["blendType"].string_value(), "add");
    EXPECT_EQ(colour["color"]["rgba"].string_value(), "ff80c0ff");
    EXPECT_EQ(colour["color"]["rate"].real_value(), 1.0f);
    const any::CAny& vert = attribute(*part_anime(stand, "arm"), ss::attr_vert)->keyframes[0]->value;
    EXPECT_EQ(vert["RT"].string_value(), "4 0");

    const SsCellMap& body_map = *project->cellmapList[0];
    EXPECT_EQ(body_map.imagePath, "UNIT02_body.png");
    EXPECT_EQ(body_map.pixelSize[1], 64.0f);
    EXPECT_EQ(body_map.filterMode, ss::filter_nearest);
    ASSERT_EQ(body_map.cells.size(), 3u);
    EXPECT_EQ(body_map.cells[1]->pos[0], 32.0f);
    EXPECT_EQ(body_map.cells[0]->pivot[1], -0.5f);
    EXPECT_TRUE(body_map.cells[2]->rotated);
    const SsCellMap& fx_map = *project->cellmapList[1];
    EXPECT_EQ(fx_map.imagePath, "image/UNIT02_fx.png");
    EXPECT_TRUE(fx_map.overrideTexSettings);
    EXPECT_EQ(fx_map.wrapMode, ss::wrap_repeat);
    EXPECT_EQ(fx_map.filterMode, ss::filter_linear);
    EXPECT_FALSE(fx_map.cells[0]->rotated) << "no rotated element: false";
    EXPECT_EQ(fx_map.texture, nullptr);
}

TEST(SsLoader, ListsTakeEverySiblingAfterTheFirstItem)
{
    auto pack = pack_of("<Model><partList><other/><value><name>a</name><type>normal</type></value>"
                        "<value><name>b</name><type>Normal</type></value><other><name>c</name></other>"
                        "</partList></Model>");
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->model.partList.size(), 3u) << "an item before the first value is not read, one after it is";
    EXPECT_EQ(pack->model.partList[0]->type, ss::part_normal);
    EXPECT_EQ(pack->model.partList[1]->type, -1) << "words compare with their letter case";
    EXPECT_EQ(pack->model.partList[2]->name, "c");
    EXPECT_EQ(pack->model.partList[2]->type, -1);

    auto bare = pack_of("<name>bare</name>");
    ASSERT_NE(bare, nullptr) << "missing lists are empty";
    EXPECT_TRUE(bare->model.partList.empty());
    EXPECT_TRUE(bare->animeList.empty());
    EXPECT_TRUE(bare->cellmapNames.empty());
}

TEST(SsLoader, KeyframesFollowTheReadingRules)
{
    auto pack = pack_with_keys("<key time=\"4\" ipType=\"linear\"><curve>1 2 3 4</curve><value>1</value></key>"
                               "<key time=\"4\" ipType=\"bezier\"><curve>1 2 3</curve><value>2</value></key>"
                               "<key time=\"8\" ipType=\"hermite\"><curve>1 2 3 4 5</curve></key>"
                               "<key ipType=\"Linear\"/>"
                               "<key time=\"9\" ipType=\"invalid\"/>"
                               "<key time=\"10\"/>",
                               "NOPE");
    ASSERT_NE(pack, nullptr);
    const SsAttribute& a = only_attribute(*pack);
    EXPECT_EQ(a.tag, -1) << "an unknown tag";
    ASSERT_EQ(a.keyframes.size(), 6u);
    const auto& k = a.keyframes;
    EXPECT_EQ(k[0]->curve[0], 0.0f) << "a linear key keeps a zero curve";
    EXPECT_EQ(k[1]->curve[0], 0.0f) << "three numbers are too few for a curve";
    EXPECT_EQ(k[2]->curve[3], 4.0f);
    EXPECT_EQ(k[2]->curve[4], 0.0f) << "only four curve numbers are read";
    EXPECT_TRUE(k[2]->value.empty()) << "no value element";
    EXPECT_EQ(k[3]->time, 0) << "no time attribute";
    EXPECT_EQ(k[3]->ipType, ss::ip_none) << "an unknown word is none";
    EXPECT_EQ(k[4]->ipType, ss::ip_invalid);
    EXPECT_EQ(k[5]->ipType, ss::ip_none);
    ASSERT_EQ(a.keyframesByTime.size(), 5u);
    EXPECT_EQ(a.keyframesByTime.at(4), k[1].get()) << "the later key of a time wins";
}

TEST(SsLoader, ValueTextsBecomeRealsStringsOrObjects)
{
    struct {
        const char* xml;
        any::CAny::tag_t tag;
        float real;
        const char* text;
    } cases[] = {
        {"12.5", any::CAny::tag_real, 12.5f, nullptr}, {"-3", any::CAny::tag_real, -3.0f, nullptr},
        {"+.", any::CAny::tag_real, 0.0f, nullptr},    {"abc", any::CAny::tag_string, 0, "abc"},
        {"1e5", any::CAny::tag_string, 0, "1e5"},      {"", any::CAny::tag_empty, 0, nullptr},
        {"1 2", any::CAny::tag_string, 0, "1 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto pack = pack_with_keys(std::string("<key time=\"0\"><value>") + c.xml + "</value></key>");
        ASSERT_NE(pack, nullptr);
        const any::CAny& v = only_attribute(*pack).keyframes.at(0)->value;
        EXPECT_EQ(v.tag(), c.tag);
        if (c.tag == any::CAny::tag_real) {
            EXPECT_EQ(v.real_value(), c.real);
        }
        if (c.text) {
            EXPECT_EQ(v.string_value(), c.text);
        }
    }

    auto pack = pack_with_keys("<key><value><x>1</x><y>2</y><x>3</x><n><m>q</m></n><e/></value></key>");
    ASSERT_NE(pack, nullptr);
    const any::CAny& v = only_attribute(*pack).keyframes.at(0)->value;
    ASSERT_EQ(v.tag(), any::CAny::tag_object);
    EXPECT_EQ(v["x"].real_value(), 3.0f) << "a later child of the same name replaces the earlier";
    EXPECT_EQ(v["y"].real_value(), 2.0f);
    EXPECT_EQ(v["n"]["m"].string_value(), "q");
    EXPECT_EQ(v.object_value().count("e"), 1u);
    EXPECT_TRUE(v["e"].empty());
}

TEST(SsLoader, TextsAreConvertedToCp932AndAttributesAreNot)
{
    // "表" in UTF-8 is E8 A1 A8, in CP932 95 5C.
    auto pack = pack_of("<name>\xE8\xA1\xA8</name><animeList><anime><name>A</name><partAnimes><partAnime>"
                        "<attributes><attribute tag=\"CELL\"><key><value><name>\xE8\xA1\xA8</name></value></key>"
                        "</attribute></attributes></partAnime></partAnimes></anime></animeList>");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->name, "\x95\x5C");
    EXPECT_EQ(only_attribute(*pack).keyframes[0]->value["name"].string_value(), "\x95\x5C");
}

TEST(SsLoader, PairsAndFlagsNeedTheirNumbers)
{
    auto pack = pack_of("<settings><canvasSize>640</canvasSize><pivot>0.5  -0.25 9</pivot><fps>x</fps>"
                        "<sortMode>Z</sortMode></settings>");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->settings.canvasSize[0], 0.0f) << "one number is not a pair";
    EXPECT_EQ(pack->settings.pivot[0], 0.5f);
    EXPECT_EQ(pack->settings.pivot[1], -0.25f);
    EXPECT_EQ(pack->settings.fps, 0);
    EXPECT_EQ(pack->settings.sortMode, -1);

    const std::string xml = "<SpriteStudioCellMap><cells><cell><rotated>2</rotated></cell><cell><rotated>1"
                            "</rotated></cell></cells><overrideTexSettings>true</overrideTexSettings>"
                            "</SpriteStudioCellMap>";
    std::unique_ptr<SsCellMap> map(ParseSsCellMap(xml.data(), xml.size()));
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->cells[0]->rotated) << "only exactly 1 is true";
    EXPECT_TRUE(map->cells[1]->rotated);
    EXPECT_FALSE(map->overrideTexSettings);
}

TEST_F(SsLoaderTest, BrokenFilesGiveNothingAndAProjectKeepsWhatLoaded)
{
    const bool logging = log_enabled;
    log_enabled = false;
    EXPECT_EQ(LoadSsProject("articulated\\MISSING.sspj"), nullptr);
    EXPECT_EQ(LoadSsAnimePack(nullptr), nullptr);
    for (const char* xml :
         {"", "<SpriteStudioAnimePack>", "<SpriteStudioCellMap/>", "<a><SpriteStudioAnimePack/></a>"}) {
        SCOPED_TRACE(xml);
        EXPECT_EQ(ParseSsAnimePack(xml, std::char_traits<char>::length(xml)), nullptr);
    }

    const std::string folder = testing_env::make_temp_dir("ssproject");
    testing_env::write_file_bytes(folder + "/good.ssae",
                                  "<SpriteStudioAnimePack><name>good</name></SpriteStudioAnimePack>");
    testing_env::write_file_bytes(folder + "/bad.ssae", "<SpriteStudioAnimePack><name>bad</nam>");
    testing_env::write_file_bytes(folder + "/maps/one.ssce",
                                  "<SpriteStudioCellMap><name>one</name></SpriteStudioCellMap>");
    testing_env::write_file_bytes(
        folder + "/p.sspj",
        "<SpriteStudioProject><settings><cellMapBaseDirectory>maps</cellMapBaseDirectory></settings>"
        "<animepackNames><value>missing.ssae</value><value>bad.ssae</value><value>good.ssae</value></animepackNames>"
        "<cellmapNames><value>one.ssce</value><value>two.ssce</value></cellmapNames></SpriteStudioProject>");
    std::unique_ptr<SsProject> project(LoadSsProject((folder + "/p.sspj").c_str()));
    log_enabled = logging;
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->animepackNames.size(), 3u);
    ASSERT_EQ(project->animeList.size(), 1u);
    EXPECT_EQ(project->animeList[0]->name, "good");
    ASSERT_EQ(project->cellmapList.size(), 1u);
    EXPECT_EQ(project->cellmapList[0]->name, "one");
}

} // namespace
