// The bone-sprite project cache: sharing, linking of the sample project, the two texture
// attempts, failed loads, parent loops and the purge.
#include "base/file.h"
#include "base/path.h"
#include "bone_fixture.h"
#include "graphics/texture/texture.h"
#include "platform/win32/file.h"
#include "sprite/bone/project_cache.h"
#include "testing/temp_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using bone_test::log_capture;

namespace shared = articulated::shared;

struct texture_attempt {
    std::string path;
    bool logging;
};
std::vector<texture_attempt> attempts;

// Makes a 64 × 32 picture in a 64 × 64 surface for every file that exists.
class fake_texture_loader_t final : public shared::texture_loader_t {
public:
    HRESULT load(const char* path, D3DTexture** out) override
    {
        attempts.push_back({path, log_enabled});
        if (!FileExists(path)) return E_FAIL;
        auto* t = new D3DTexture;
        t->image_width = t->usable_width = 64;
        t->image_height = t->usable_height = 32;
        t->surface_width = t->surface_height = 64;
        *out = t;
        return S_OK;
    }
};
fake_texture_loader_t fake_texture;

class BoneCacheTest : public bone_test::SampleDataTest {
protected:
    void SetUp() override
    {
        SampleDataTest::SetUp();
        shared::set_texture_loader(&fake_texture);
        attempts.clear();
    }
    void TearDown() override
    {
        shared::set_texture_loader(nullptr);
        SampleDataTest::TearDown();
    }
};

std::string write_project(const std::string& folder, const std::string& name, const std::string& pack_body)
{
    testing_env::write_file_bytes(folder + "/" + name + ".ssae", "<SpriteStudioAnimePack><name>" + name + "</name>" +
                                                                     pack_body + "</SpriteStudioAnimePack>");
    testing_env::write_file_bytes(folder + "/" + name + ".sspj",
                                  "<SpriteStudioProject><animepackNames><value>" + name +
                                      ".ssae</value></animepackNames></SpriteStudioProject>");
    return shared::CanonicalPath((folder + "/" + name + ".sspj").c_str());
}

std::string part_xml(const char* name, int index, int parent)
{
    return "<value><name>" + std::string(name) + "</name><arrayIndex>" + std::to_string(index) +
           "</arrayIndex><parentIndex>" + std::to_string(parent) + "</parentIndex></value>";
}

const SsPartAnime* anime_of(const SsAnimation& anime, const std::string& part)
{
    for (const auto& p : anime.partAnimes)
        if (p->partName == part) return p.get();
    return nullptr;
}

TEST_F(BoneCacheTest, TheSampleProjectIsLinkedForPlayback)
{
    const std::string path = shared::CanonicalPath("UNIT02");
    EXPECT_EQ(shared::CacheKey(path), "UNIT02.SSPJ");
    auto project = shared::GetProject(path.c_str());
    ASSERT_NE(project, nullptr);

    ASSERT_EQ(project->packsByName.count("UNIT02"), 1u);
    ASSERT_EQ(project->packsByName.count("SWING"), 1u);
    const SsAnimePack& pack = *project->packsByName.at("UNIT02");
    for (const char* name : {"STAND_1", "STAND_3", "ATTACK"})
        EXPECT_EQ(pack.animesByName.count(name), 1u) << name;
    ASSERT_EQ(pack.cellMaps.size(), 2u);
    EXPECT_EQ(pack.cellMaps[0], project->cellmapList[0].get());
    EXPECT_EQ(pack.cellMaps[1], project->cellmapList[1].get());
    ASSERT_EQ(project->packsByName.at("SWING")->cellMaps.size(), 1u);
    EXPECT_EQ(project->packsByName.at("SWING")->cellMaps[0], project->cellmapList[1].get());
    EXPECT_EQ(project->cellmapList[1]->cellsByName.count("001"), 1u);

    const SsAnimation& stand = *pack.animesByName.at("STAND_1");
    const SsPartAnime* body = anime_of(stand, "body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->attributes[0]->tag, ss::attr_cell) << "CELL moves first";
    EXPECT_EQ(body->attributes[1]->tag, ss::attr_posx) << "the others keep their order";
    EXPECT_EQ(body->attributes[2]->tag, ss::attr_posy);
    EXPECT_EQ(body->part, pack.model.partList[1].get());
    EXPECT_EQ(body->parentAnime, anime_of(stand, "root"));
    EXPECT_EQ(anime_of(stand, "arm")->parentAnime, body);
    EXPECT_EQ(anime_of(stand, "root")->parentAnime, nullptr);
    // STAND_3 does not animate the root: the body has no parent anime there.
    EXPECT_EQ(anime_of(*pack.animesByName.at("STAND_3"), "body")->parentAnime, nullptr);

    // The body picture in one attempt; the effects picture first beside it (silently), then in
    // its image folder.
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_TRUE(attempts[0].path.ends_with("ARTICULATED\\UNIT02_body.png")) << attempts[0].path;
    EXPECT_TRUE(attempts[1].path.ends_with("ARTICULATED\\UNIT02_fx.png")) << attempts[1].path;
    EXPECT_FALSE(attempts[1].logging);
    EXPECT_TRUE(attempts[2].path.ends_with("ARTICULATED\\image\\UNIT02_fx.png")) << attempts[2].path;
    EXPECT_EQ(attempts[2].logging, log_enabled);
    ASSERT_NE(project->cellmapList[1]->texture, nullptr);
    EXPECT_FLOAT_EQ(project->cellmapList[0]->uvScale[0], 1.0f / 64);
    EXPECT_FLOAT_EQ(project->cellmapList[0]->uvScale[1], 1.0f / 64);
}

TEST_F(BoneCacheTest, ProjectsAreSharedWhileHeldAndLoadedAnewAfterwards)
{
    const std::string relative = shared::CanonicalPath("articulated_missing_dir\\..\\UNIT02.sspj");
    const std::string absolute =
        shared::CanonicalPath((testing_env::source_dir() + "/data/articulated/unit02.sspj").c_str());
    EXPECT_EQ(shared::CacheKey(relative), shared::CacheKey(absolute));
    auto first = shared::GetProject(relative.c_str());
    auto second = shared::GetProject(absolute.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->cellmapList[0]->texture, second->cellmapList[0]->texture);
    SsProject* old = first.get();
    const std::size_t loads = attempts.size();
    first.reset();
    second.reset();
    auto again = shared::GetProject(relative.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_GT(attempts.size(), loads) << "the textures died with the project and load again";
    (void)old;
}

TEST_F(BoneCacheTest, AFailedLoadLogsLeavesAnEntryAndThePurgeErasesIt)
{
    const std::string folder = testing_env::make_temp_dir("bone_missing");
    log_capture log(folder);
    const std::string path = shared::CanonicalPath((folder + "/nothing.sspj").c_str());
    shared::PurgeCaches();
    const std::size_t before = shared::ProjectCacheSize();
    EXPECT_EQ(shared::GetProject(path.c_str()), nullptr);
    EXPECT_NE(
        log.text().find("articulated::shared::GetProject: error: Articulated project load error. \"" + path + "\""),
        std::string::npos)
        << log.text();
    EXPECT_EQ(shared::ProjectCacheSize(), before + 1);
    shared::PurgeCaches();
    EXPECT_EQ(shared::ProjectCacheSize(), before);
}

TEST_F(BoneCacheTest, ParentLinksThatLoopEndAndLeaveTheLoopWithoutParents)
{
    const std::string folder = testing_env::make_temp_dir("bone_loop");
    log_capture log(folder);
    // A and B name each other as parent; C hangs from A. D and E loop without part animes;
    // F hangs from D.
    const std::string path =
        write_project(folder, "LOOP",
                      "<Model><partList>" + part_xml("A", 0, 1) + part_xml("B", 1, 0) + part_xml("C", 2, 0) +
                          part_xml("D", 3, 4) + part_xml("E", 4, 3) + part_xml("F", 5, 3) +
                          "</partList></Model><animeList><anime><name>RUN</name><partAnimes>"
                          "<partAnime><partName>A</partName></partAnime><partAnime><partName>B</partName></partAnime>"
                          "<partAnime><partName>C</partName></partAnime><partAnime><partName>F</partName></partAnime>"
                          "</partAnimes></anime></animeList>");
    auto project = shared::GetProject(path.c_str());
    ASSERT_NE(project, nullptr);
    const SsAnimation& run = *project->animeList[0]->animeList[0];
    EXPECT_EQ(anime_of(run, "A")->parentAnime, nullptr);
    EXPECT_EQ(anime_of(run, "B")->parentAnime, nullptr);
    EXPECT_EQ(anime_of(run, "C")->parentAnime, anime_of(run, "A"));
    EXPECT_EQ(anime_of(run, "F")->parentAnime, nullptr);
    EXPECT_NE(log.text().find("articulated::shared::GetProject: error: "), std::string::npos) << log.text();
}

TEST_F(BoneCacheTest, TheSixteenthChangePurges)
{
    const std::string folder = testing_env::make_temp_dir("bone_purge");
    shared::PurgeCaches();
    const std::size_t base = shared::ProjectCacheSize();
    for (int i = 0; i < 15; ++i)
        EXPECT_NE(shared::GetProject(write_project(folder, "P" + std::to_string(i), "").c_str()), nullptr);
    EXPECT_EQ(shared::ProjectCacheSize(), base + 15) << "no purge before sixteen changes";
    auto held = shared::GetProject(write_project(folder, "P15", "").c_str());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(shared::ProjectCacheSize(), base + 1) << "the sixteenth load purged the released projects";
}

} // namespace
