// The sample sprites built from data/sprite, loaded through the file layer and the cache.
#include "base/path.h"
#include "platform/win32/file.h"
#include "sprite_fixture.h"
#include "testing/temp_env.h"

#include <filesystem>

namespace sprite_test {
namespace {

// A program folder holding "sprite\" with the built sample files and their pictures.
class SampleSpriteTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        static const std::string folder = make_program_folder();
        halvex::paths::set_program_folder(platform::wide_from_utf8(folder));
    }
    void TearDown() override
    {
        halvex::paths::set_program_folder(L"");
        SpriteTest::TearDown();
    }
    static std::string make_program_folder()
    {
        const std::string folder = testing_env::make_temp_dir("program");
        const std::string sprites = folder + "/sprite";
        std::filesystem::create_directories(sprites);
        for (const char* name : {"hero.spr", "spark.spr", "marker.spr"})
            std::filesystem::copy_file(std::string(HALVEX_BINARY_DIR) + "/data/sprite/" + name, sprites + "/" + name);
        for (const char* name : {"hero.png", "spark.png", "marker.png"})
            std::filesystem::copy_file(std::string(HALVEX_SOURCE_DIR) + "/data/sprite/" + name, sprites + "/" + name);
        return folder;
    }
};

bool count_mark(ISprite*, char mark, void* user)
{
    static_cast<std::vector<int>*>(user)->push_back(mark);
    return true;
}

TEST_F(SampleSpriteTest, TheSampleSpritesLoadShareAndPlay)
{
    const std::size_t cached = SpriteData::CacheSize();
    ISprite* hero = ISprite::Create("hero", 3);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->data->sprite_flag, 1);
    EXPECT_EQ(hero->data->cell_count, 4);
    EXPECT_EQ(hero->data->sound_count, 1) << "ATTACK names the sound \"sc004\"";
    EXPECT_EQ(layers().sounds_loaded.at(0), "sound\\sc004.ogg");
    for (const char* name : {"STAND_1", "STAND_3", "WALK_0", "WALK_1", "WALK_2", "WALK_3", "WALK_4", "ATTACK"})
        EXPECT_GE(hero->FindAnimation(name), 0) << name;

    ISprite* again = ISprite::Create("HERO", 3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->data, hero->data) << "the cache ignores letter case";
    EXPECT_EQ(hero->data->reference_count, 2);
    EXPECT_EQ(layers().textures_loaded.size(), 1u);
    delete again;
    EXPECT_EQ(hero->data->reference_count, 1);

    std::vector<int> marks;
    hero->mark_callback = count_mark;
    hero->mark_user = &marks;
    hero->SetAnimationByName("ATTACK", ISprite::flag_playing, 0.0);
    EXPECT_EQ(hero->frame, 0);
    for (int i = 0; i < 2; ++i)
        hero->Advance(0.061);
    EXPECT_EQ(hero->frame, 2);
    EXPECT_EQ(marks, std::vector<int>{0});
    EXPECT_EQ(layers().plays.size(), 1u);
    hero->Advance(0.1);
    EXPECT_EQ(hero->frame, 3);
    EXPECT_FLOAT_EQ(hero->offset[0], 0.25f) << "the step forward is spread over the last list's one frame";
    delete hero;
    EXPECT_EQ(SpriteData::CacheSize(), cached);
    EXPECT_EQ(layers().textures_released, 1);

    ISprite* spark = ISprite::Create("spark", 1);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->data->version, 5);
    EXPECT_NEAR(spark->data->cells[3].roll, 0.785398f, 1e-6);
    EXPECT_EQ(spark->data->texture_blend[0], 2);
    delete spark;

    ISprite* marker = ISprite::Create("marker.spr", 1);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->data->list_count, 2);
    marker->SetAnimationByName("BOB", ISprite::flag_playing | ISprite::flag_loop, 0.0);
    EXPECT_FLOAT_EQ(marker->position[1], -4.0f);
    marker->Advance(0.11);
    EXPECT_FLOAT_EQ(marker->position[1], 0.0f);
    delete marker;
}

TEST_F(SampleSpriteTest, AMissingFileGivesNoSpriteAndNoCacheEntry)
{
    const std::size_t cached = SpriteData::CacheSize();
    EXPECT_EQ(ISprite::Create("no_such_sprite", 1), nullptr);
    EXPECT_EQ(SpriteData::CacheSize(), cached);
}

} // namespace
} // namespace sprite_test
