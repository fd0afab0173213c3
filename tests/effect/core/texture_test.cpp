#include "app/settings.h"
#include "base/path.h"
#include "base/text.h"
#include "effect/core/texture.h"
#include "effect_core_fixture.h"
#include "graphics/model/object.h"
#include "graphics/texture/texture.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A 2 × 2 24-bit BMP: a picture without alpha.
std::string rgb_bmp()
{
    std::string b(70, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 255);
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, 70);
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    b[26] = 1;  // planes
    b[28] = 24; // bits per pixel
    put32(34, 16);
    for (std::size_t i = 54; i < 70; ++i)
        b[i] = char(0x80);
    return b;
}

class EffectTextureTest : public effect_device_test {
protected:
    void SetUp() override
    {
        effect_device_test::SetUp();
        program_ = folder() + "/program";
        halvex::paths::set_program_folder(to_wide(program_));
        halvex::app::shell_settings().FieldReduce = 0;
    }
    void TearDown() override
    {
        halvex::app::shell_settings().FieldReduce = 0;
        effect_device_test::TearDown();
    }
    // Writes a picture of w × h below the program folder ("bmp/effect/x.png").
    std::string picture(const std::string& name, int w = 64, int h = 64)
    {
        std::filesystem::create_directories(std::filesystem::path(program_ + "/" + name).parent_path());
        const std::string path = write_png("tmp.png", w, h, [](int, int) { return 0x80FF0000u; });
        std::filesystem::rename(path, program_ + "/" + name);
        return program_ + "/" + name;
    }
    void model(const std::string& name)
    {
        std::filesystem::create_directories(std::filesystem::path(program_ + "/" + name).parent_path());
        std::filesystem::copy_file(testing_env::source_dir() + "/data/mesh/box.x", program_ + "/" + name);
    }
    std::string program_;
};

TEST_F(EffectTextureTest, EffectTexturesAreSharedThroughTheCache)
{
    picture("bmp/effect/ball_02.png");
    D3DTexture* a = nullptr;
    D3DTexture* b = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&a, "ball_02"));
    ASSERT_TRUE(LoadEffectTexture(&b, "ball_02"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->count, 2) << "one reference per load";
    EXPECT_EQ(a->image_width, 64u);
    a->Release();
    b->Release();

    D3DTexture* missing = reinterpret_cast<D3DTexture*>(1);
    EXPECT_FALSE(LoadEffectTexture(&missing, "no_such_picture"));
    EXPECT_EQ(missing, nullptr) << "a failed load leaves the place empty";
    EXPECT_FALSE(LoadEffectTexture(&missing, nullptr));
    EXPECT_FALSE(LoadEffectTexture(&missing, ""));
}

// A name found once is found again without a search: what a search would find now must come
// back after its texture was destroyed and made again, or another took the path's name first.
TEST_F(EffectTextureTest, ANameFoundBeforeFindsWhatASearchWouldFindNow)
{
    picture("bmp/effect/ball_03.png");
    const std::string cached_path = [&] {
        D3DTexture* t = nullptr;
        EXPECT_TRUE(LoadEffectTexture(&t, "ball_03"));
        const std::string name = t ? t->name : std::string();
        if (t) t->Release();
        return name;
    }();
    ASSERT_FALSE(cached_path.empty());
    struct change_case {
        const char* name;
        // Changes the textures after the name was found; returns what a search finds now and
        // the references the case holds.
        D3DTexture* (*change)(const std::string& cached_path, std::vector<D3DTexture*>& held);
    };
    const change_case cases[] = {
        {"destroyed and made again",
         [](const std::string& p, std::vector<D3DTexture*>& held) -> D3DTexture* {
             D3DTexture* t = nullptr;
             if (FAILED(D3D_LoadTexture(p.c_str(), &t))) return nullptr;
             held.push_back(t);
             return t;
         }},
        {"an older texture renamed to the path",
         [](const std::string& p, std::vector<D3DTexture*>& held) -> D3DTexture* {
             D3DTexture* older = nullptr;
             if (FAILED(D3D_CreateTexture(4, 4, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, &older))) return nullptr;
             older->is_private = false;
             held.push_back(older);
             D3DTexture* t = nullptr;
             if (FAILED(D3D_LoadTexture(p.c_str(), &t))) return nullptr;
             held.push_back(t);
             D3DTexture* found = nullptr;
             EXPECT_TRUE(LoadEffectTexture(&found, "ball_03"));
             EXPECT_EQ(found, t);
             if (found) found->Release();
             older->SetName(p.c_str());
             return older;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<D3DTexture*> held;
        D3DTexture* expected = c.change(cached_path, held);
        ASSERT_NE(expected, nullptr);
        ASSERT_EQ(D3D_FindTexture(cached_path.c_str(), true), expected);
        D3DTexture* found = nullptr;
        EXPECT_TRUE(LoadEffectTexture(&found, "ball_03"));
        EXPECT_EQ(found, expected);
        if (found) found->Release();
        for (D3DTexture* t : held)
            t->Release();
    }
}

TEST_F(EffectTextureTest, ANameIsLookedUpBelowTheProgramFolderOfTheTime)
{
    picture("bmp/effect/ring_07.png", 32, 32);
    D3DTexture *before = nullptr, *after = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&before, "ring_07"));
    program_ = folder() + "/moved";
    halvex::paths::set_program_folder(to_wide(program_));
    picture("bmp/effect/ring_07.png", 16, 16);
    ASSERT_TRUE(LoadEffectTexture(&after, "ring_07"));
    EXPECT_NE(after, before) << "the picture of the new program folder, though the old one is still loaded";
    EXPECT_EQ(after->image_width, 16u);
    before->Release();
    after->Release();
}

TEST_F(EffectTextureTest, ANameStartingWithABackslashIsAPath)
{
    std::string path = picture("elsewhere/a.png");
    for (char& c : path)
        if (c == '/') c = '\\';
    D3DTexture* t = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&t, path.c_str()));
    EXPECT_EQ(t->name, path) << "loaded under the path unchanged";
    t->Release();
}

TEST_F(EffectTextureTest, FieldReduceShrinksOnlyTheEffectLoads)
{
    struct row {
        DWORD field_reduce;
        UINT width;
    };
    const row rows[] = {{0, 64}, {1, 32}, {2, 16}, {40, 1}};
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "FieldReduce " << r.field_reduce);
        const std::string name = "fx" + std::to_string(n++);
        picture("bmp/effect/" + name + ".png");
        halvex::app::shell_settings().FieldReduce = r.field_reduce;
        D3DTexture* t = nullptr;
        ASSERT_TRUE(LoadEffectTexture(&t, name.c_str()));
        EXPECT_EQ(t->usable_width, r.width);
        EXPECT_EQ(texture_downscale, 1) << "set back after the load";
        t->Release();
    }
    // A texture loaded outside the effect loaders right afterwards is full size.
    D3DTexture* plain = nullptr;
    ASSERT_EQ(D3D_LoadTexture(picture("bmp/plain.png").c_str(), &plain), S_OK);
    EXPECT_EQ(plain->usable_width, 64u);
    plain->Release();
}

// The reduction averages each block of the decoded picture: stripes of white and black one
// pixel wide come out mid grey, where taking every other pixel would keep one colour.
TEST_F(EffectTextureTest, AReducedPictureIsABoxAverageOfTheDecodedOne)
{
    std::filesystem::create_directories(program_ + "/bmp/effect");
    const std::string path =
        write_png("stripes.png", 8, 8, [](int x, int) { return x % 2 ? 0xFF000000u : 0xFFFFFFFFu; });
    std::filesystem::rename(path, program_ + "/bmp/effect/stripes.png");
    halvex::app::shell_settings().FieldReduce = 1;
    D3DTexture* t = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&t, "stripes"));
    EXPECT_EQ(t->usable_width, 4u);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(t->texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), S_OK);
    for (UINT y = 0; y < t->usable_height; ++y)
        for (UINT x = 0; x < t->usable_width; ++x) {
            const std::uint32_t argb = static_cast<const std::uint32_t*>(lr.pBits)[y * UINT(lr.Pitch) / 4 + x];
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            EXPECT_NEAR(int(argb & 0xFF), 128, 1);
            EXPECT_EQ(argb >> 24, 0xFFu);
        }
    t->texture->UnlockRect(0);
    t->Release();
}

TEST_F(EffectTextureTest, TheTextureFormatFollowsTheDisplayDepth)
{
    const std::string rgba = picture("bmp/rgba.png", 4, 4);
    const std::string rgb = program_ + "/bmp/rgb.bmp";
    testing_env::write_file_bytes(rgb, rgb_bmp());
    struct row {
        const char* name;
        D3DFORMAT display;
        D3DFORMAT with_alpha, without_alpha;
    };
    const row rows[] = {
        {"32-bit display keeps both", D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
        {"16-bit R5G6B5 display", D3DFMT_R5G6B5, D3DFMT_A4R4G4B4, D3DFMT_R5G6B5},
        {"16-bit A1R5G5B5 display", D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R5G6B5},
        {"an unknown display", D3DFMT_UNKNOWN, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        app->display_format = r.display;
        EXPECT_EQ(ChooseTextureFormat(rgba.c_str()), r.with_alpha);
        EXPECT_EQ(ChooseTextureFormat(rgb.c_str()), r.without_alpha);
    }
    EXPECT_EQ(ChooseTextureFormat((program_ + "/none.png").c_str()), D3DFMT_UNKNOWN);
    testing_env::write_file_bytes(program_ + "/junk.png", "not a picture");
    EXPECT_EQ(ChooseTextureFormat((program_ + "/junk.png").c_str()), D3DFMT_UNKNOWN);
    EXPECT_EQ(ChooseTextureFormat(nullptr), D3DFMT_UNKNOWN);
}

TEST_F(EffectTextureTest, ThrownObjectsComeFromTheObjectFolderElseTheEnemyFolder)
{
    model("mesh/obj/arrow01.x");
    model("mesh/enemy/rock.x");
    D3DObject* arrow = nullptr;
    ASSERT_TRUE(LoadObjectMesh(&arrow, "arrow01", nullptr));
    EXPECT_NE(arrow->name.find("obj"), std::string::npos) << arrow->name;
    D3DObject* rock = nullptr;
    ASSERT_TRUE(LoadObjectMesh(&rock, "rock", "rock_shared"));
    EXPECT_EQ(rock->name, "rock_shared") << "known by its alias";
    D3DObject* again = nullptr;
    ASSERT_TRUE(LoadObjectMesh(&again, "ignored", "rock_shared"));
    EXPECT_EQ(again, rock);
    EXPECT_EQ(rock->ref, 2);

    // ReleaseMeshRef drops one reference and leaves the place as it is.
    ReleaseMeshRef(&again);
    EXPECT_EQ(again, rock);
    EXPECT_EQ(rock->ref, 1);
    ReleaseMeshRef(&rock);
    EXPECT_EQ(D3D_FindObject("rock_shared"), nullptr) << "the last reference destroys it";
    ReleaseMeshRef(&arrow);
    ReleaseMeshRef(nullptr);

    D3DObject* none = nullptr;
    EXPECT_FALSE(LoadObjectMesh(&none, "no_such_model", "no_alias"));
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(LoadObjectMesh(&none, nullptr, nullptr));
}

TEST_F(EffectTextureTest, EffectResourcesReleaseWhatTheyHold)
{
    picture("bmp/effect/smoke_00.png");
    model("mesh/obj/knife.x");
    D3DTexture* mine = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&mine, "smoke_00"));
    D3DObject* knife = nullptr;
    ASSERT_TRUE(LoadObjectMesh(&knife, "knife", "knife"));
    {
        EffectResources held;
        held.textures.push_back(nullptr);
        ASSERT_TRUE(LoadEffectTexture(&held.textures.emplace_back(), "smoke_00"));
        ASSERT_TRUE(LoadObjectMesh(&held.meshes.emplace_back(), "knife", "knife"));
        EXPECT_EQ(mine->count, 2);
        EXPECT_EQ(knife->ref, 2);
        held.Release();
        EXPECT_TRUE(held.textures.empty());
        EXPECT_TRUE(held.meshes.empty());
        EXPECT_EQ(mine->count, 1);
        EXPECT_EQ(knife->ref, 1);
        ASSERT_TRUE(LoadEffectTexture(&held.textures.emplace_back(), "smoke_00"));
        EXPECT_EQ(mine->count, 2);
    }
    EXPECT_EQ(mine->count, 1) << "the destructor releases too";
    mine->Release();
    knife->Release();
}

} // namespace
