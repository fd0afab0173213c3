// Sprites drawn on a headless device: placement, blend modes, flips and rotations on the
// screen, and perspective, passes, depth and lighting in the 3-D scene.
#include "base/path.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "platform/win32/file.h"
#include "sprite/sprite/sprite_draw_common.h"
#include "sprite_fixture.h"
#include "testing/temp_env.h"

#include <cmath>
#include <filesystem>

namespace sprite_test {
namespace {

constexpr D3DCOLOR background = 0xFF406080;

// A headless Direct3D application; textures come from the sample pictures in data/sprite
// through the texture cache.
class SpriteDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        halvex::sprite::reset_services();
        halvex::paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        app = D3DApplication::Create(nullptr, width, height);
        ASSERT_TRUE(app) << "a headless device";
        device = app->device;
        current = this;
        struct test_scene_t final : halvex::sprite::real_services_t {
            const halvex::sprite::scene_projection_t* scene() override { return &current->scene; }
        };
        static test_scene_t services;
        halvex::sprite::set_sprite_services(&services);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    void TearDown() override
    {
        if (device) device->EndScene();
        D3DApplication::Release();
        halvex::paths::set_program_folder(L"");
        halvex::sprite::reset_services();
        current = nullptr;
    }

    std::vector<std::uint32_t> pixels() { return golden::back_buffer_pixels(device); }
    // Columns and rows that differ from the background, as a rectangle (right and bottom
    // exclusive); empty when nothing was drawn.
    RECT covered()
    {
        const auto p = pixels();
        RECT r{int(width), int(height), 0, 0};
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                if ((p[y * width + x] & 0xFFFFFF) != (background & 0xFFFFFF)) {
                    r.left = std::min<LONG>(r.left, LONG(x));
                    r.top = std::min<LONG>(r.top, LONG(y));
                    r.right = std::max<LONG>(r.right, LONG(x) + 1);
                    r.bottom = std::max<LONG>(r.bottom, LONG(y) + 1);
                }
        return r;
    }
    void clear() { device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0); }

    // A camera looking down the z axis: w = z, 100 pixels per world unit at w = 1, the
    // origin of the view at the middle of the picture, depths a little above 0.01.
    void use_flat_camera()
    {
        scene.view_projection_screen =
            D3DXMATRIX(100, 0, 0, 0, 0, -100, 0, 0, float(width) / 2, float(height) / 2, 0.01f, 1, 0, 0, 0.001f, 0);
        scene.eye = D3DXVECTOR3(0, 0, 0);
        scene.near_bound = 0.0f;
        scene.far_bound = 1.0f;
        scene.pixel_scale = 100.0f;
    }

    static SpriteDrawTest* current;
    static constexpr UINT width = 256, height = 96;
    D3DApplication* app = nullptr;
    IDirect3DDevice9* device = nullptr;
    halvex::sprite::scene_projection_t scene;
};
SpriteDrawTest* SpriteDrawTest::current = nullptr;

// Pixels that differ between two pictures of the same size (all of them when the sizes differ).
std::size_t differing_pixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ += a[i] != b[i];
    return differ;
}

std::string hero_file(const char* magic = "SPX5")
{
    return std::string("magic ") + magic +
           "\ntexture 0 hero.png\ntexture 2 spark.png\ntexture 3 marker.png\n"
           "cell 0 0 32 0 32 32 -16 -32\n"                           // frame 0: the figure
           "cell 1 1 0 0 32 32 -16 -16\n"                            // frame 1: the spark
           "cell 2 2 0 0 16 16 -8 -16\n"                             // frame 2: the marker
           "cell 0 3 0 0 32 32 -16 -32\ncell 1 3 0 0 32 32 16 -32\n" // frame 3: figure and spark
           "anim A p0\n";
}

TEST_F(SpriteDrawTest, CellsCoverTheirOffsetRectangle)
{
    struct placement_case {
        const char* name;
        int flags;
        float x, y, scale;
        RECT bounds;
    };
    const placement_case cases[] = {
        {"plain", 0, 100, 60, 1, {84, 28, 116, 60}},
        {"mirrored keeps the rectangle", ISprite::flag_mirror_x, 100, 60, 1, {84, 28, 116, 60}},
        {"whole pixels before the offsets", 0, 10.7f, 60.9f, 2, {-22, -4, 42, 60}},
        {"fractional corners", ISprite::flag_fractional, 10.5f, 60, 2, {-21, -4, 42, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = make_sprite(hero_file());
        ASSERT_NE(sprite, nullptr);
        sprite->flags = c.flags;
        sprite->position[0] = c.x;
        sprite->position[1] = c.y;
        sprite->scale[0] = sprite->scale[1] = c.scale;
        sprite->Draw(true);
        RECT r;
        sprite->GetRect(&r);
        EXPECT_EQ(r.left, c.bounds.left);
        EXPECT_EQ(r.top, c.bounds.top);
        EXPECT_EQ(r.right, c.bounds.right);
        EXPECT_EQ(r.bottom, c.bounds.bottom);
        EXPECT_EQ(sprite->drawn, 1);
    }
}

TEST_F(SpriteDrawTest, AFrameWithoutCellsDrawsNothing)
{
    auto sprite = make_sprite(hero_file());
    sprite->frame = 9;
    sprite->Draw(true);
    RECT r;
    sprite->GetRect(&r);
    EXPECT_EQ(r.left, 0x7FFFFFFF);
    EXPECT_EQ(r.top, 0x7FFFFFFF);
    EXPECT_EQ(covered().right, 0);
}

TEST_F(SpriteDrawTest, BlendModesComeFromTheTextureOrTheSprite)
{
    struct blend_case {
        int sprite_mode;
        int frame; // 0: texture mode 0, 1: texture mode 2, 2: texture mode 3
        DWORD source, destination;
    };
    const blend_case cases[] = {
        {5, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}, {5, 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {5, 2, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},     {4, 0, D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR},
        {4, 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE},         {4, 2, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
        {2, 0, D3DBLEND_SRCALPHA, D3DBLEND_ONE},         {0, 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {7, 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    };
    auto sprite = make_sprite(hero_file());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sprite mode " << c.sprite_mode << ", frame " << c.frame);
        sprite->blend_mode = c.sprite_mode;
        sprite->frame = c.frame;
        sprite->Draw(true);
        DWORD source = 0, destination = 0;
        device->GetRenderState(D3DRS_SRCBLEND, &source);
        device->GetRenderState(D3DRS_DESTBLEND, &destination);
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(destination, c.destination);
    }
}

TEST_F(SpriteDrawTest, ScreenGoldenBlendModesFlipsAndRotations)
{
    // Three bands behind the sprites, so that every blend mode shows.
    const D3DCOLOR bands[3] = {0xFFE0E0E0, 0xFF808080, 0xFF203040};
    for (int i = 0; i < 3; ++i) {
        const RECT band{0, LONG(i * 32), LONG(width), LONG(i * 32 + 32)};
        device->Clear(1, &band, D3DCLEAR_TARGET, bands[i], 1.0f, 0);
    }
    struct drawing {
        int frame, blend, flags;
        float rotation;
    };
    const drawing drawings[] = {
        {0, 0, 0, 0},
        {0, 2, 0, 0},
        {0, 3, 0, 0},
        {0, 4, 0, 0},
        {0, 5, ISprite::flag_mirror_x, 0},
        {0, 5, ISprite::flag_mirror_y, 0},
        {0, 5, 0, 0.6f},
        {1, 5, 0, 0},
    };
    auto sprite = make_sprite(hero_file() + "extra 1 0 0 0 0.785398 1 1 1\n");
    for (std::size_t i = 0; i < std::size(drawings); ++i) {
        const auto& d = drawings[i];
        for (float y : {40.0f, 88.0f}) {
            sprite->frame = d.frame;
            sprite->blend_mode = d.blend;
            sprite->flags = d.flags;
            sprite->rotation = d.rotation;
            sprite->position[0] = 16.0f + 32.0f * float(i);
            sprite->position[1] = y;
            sprite->Draw(true);
        }
    }
    // Sprite goldens live in tests/fixtures/golden/sprite/, beside the graphics folder.
    EXPECT_TRUE(golden::matches("../sprite/screen_blend_flip_rotate", pixels(), width, height));
}

TEST_F(SpriteDrawTest, FartherSpritesAreSmaller)
{
    use_flat_camera();
    auto sprite = make_sprite(hero_file());
    sprite->pixels_per_unit = 128.0f; // one cell is a quarter of a world unit: 25 pixels at w = 1
    RECT near_rect, far_rect;
    sprite->position[2] = 1.0f;
    sprite->Draw3D(ISprite::pass_all_blends);
    near_rect = covered();
    clear();
    sprite->position[2] = 2.0f;
    sprite->Draw3D(ISprite::pass_all_blends);
    far_rect = covered();
    EXPECT_NEAR(double(far_rect.bottom - far_rect.top), double(near_rect.bottom - near_rect.top) / 2.0, 1.0);
    EXPECT_EQ(far_rect.bottom, LONG(height / 2)) << "the figure stands on its anchor";
    EXPECT_EQ(near_rect.bottom, LONG(height / 2));
}

TEST_F(SpriteDrawTest, TiltedCellsKeepTheirScreenCornersAndChangeOnlyDepths)
{
    use_flat_camera();
    D3DXMATRIX inverse;
    ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &scene.view_projection_screen), nullptr);
    scene.screen_to_world = &inverse;
    scene.eye = D3DXVECTOR3(0, 5, -10); // above the sprite, for the ground correction
    auto sprite = make_sprite(hero_file());
    sprite->frame = 1; // the spark: half of it below the anchor, where a tilted cell lies down
    sprite->pixels_per_unit = 32.0f;
    sprite->position[1] = 0.2f;
    sprite->position[2] = 4.0f;
    RECT upright_rect{}, tilted_rect{}, ground_rect{};
    sprite->Draw3D(ISprite::pass_all_blends);
    upright_rect = covered();
    clear();
    sprite->flags = ISprite::flag_tilted;
    sprite->Draw3D(ISprite::pass_all_blends);
    tilted_rect = covered();
    clear();
    sprite->flags = ISprite::flag_fractional; // tilted, with the ground depth
    sprite->Draw3D(ISprite::pass_all_blends);
    ground_rect = covered();
    for (const RECT& r : {tilted_rect, ground_rect}) {
        EXPECT_EQ(r.left, upright_rect.left);
        EXPECT_EQ(r.top, upright_rect.top);
        EXPECT_EQ(r.right, upright_rect.right);
        EXPECT_EQ(r.bottom, upright_rect.bottom);
    }
    EXPECT_LT(upright_rect.left, upright_rect.right) << "something was drawn";
}

TEST_F(SpriteDrawTest, PassesSelectCellsByBlendMode)
{
    use_flat_camera();
    auto sprite = make_sprite(hero_file());
    sprite->frame = 3; // the figure (mode 0) left of the spark (mode 2)
    // 25-pixel cells at w = 4, far enough that the second cell's depth points (1.75 units
    // nearer) stay in front of the eye.
    sprite->pixels_per_unit = 32.0f;
    sprite->position[2] = 4.0f;
    struct pass_case {
        int pass;
        bool figure, spark;
    };
    for (const pass_case c :
         {pass_case{ISprite::pass_all_blends, true, true}, pass_case{2, false, true}, pass_case{0, true, false}}) {
        SCOPED_TRACE(c.pass);
        clear();
        sprite->Draw3D(c.pass);
        const auto p = pixels();
        auto drawn_at = [&](int x, int y) { return (p[y * width + x] & 0xFFFFFF) != (background & 0xFFFFFF); };
        // 25-pixel cells: the figure's body above the anchor (128, 48), the spark's middle
        // one cell to the right.
        EXPECT_EQ(drawn_at(128, 35), c.figure);
        EXPECT_EQ(drawn_at(153, 35), c.spark);
    }
}

TEST_F(SpriteDrawTest, LitSceneDrawsPutBackTheStatesTheyChange)
{
    use_flat_camera();
    auto sprite = make_sprite(hero_file());
    sprite->frame = 3; // two cells: the states are set once around both
    sprite->pixels_per_unit = 32.0f;
    sprite->position[2] = 4.0f;
    sprite->flags = ISprite::flag_lighting;
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    D3DMATERIAL9 before{};
    before.Diffuse = D3DCOLORVALUE{0.25f, 0.5f, 0.75f, 1};
    device->SetMaterial(&before);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);

    sprite->Draw3D(ISprite::pass_all_blends);
    const RECT drawn = covered();
    EXPECT_LT(drawn.left, drawn.right) << "the lit cells were drawn";
    D3DMATERIAL9 after{};
    device->GetMaterial(&after);
    EXPECT_EQ(after.Diffuse.g, 0.5f) << "the material comes back";
    DWORD cull = 0, mip = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    device->GetSamplerState(0, D3DSAMP_MIPFILTER, &mip);
    EXPECT_EQ(cull, DWORD(D3DCULL_CW));
    EXPECT_EQ(mip, DWORD(D3DTEXF_POINT));
}

TEST_F(SpriteDrawTest, SceneGoldenSortsByDepth)
{
    // A perspective camera above and behind the origin.
    D3DXMATRIX view, projection, screen, vp;
    const D3DXVECTOR3 eye(0, 1.5f, -5), at(0, 0.5f, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.9f, float(width) / float(height), 1.0f, 50.0f);
    screen = D3DXMATRIX(float(width) / 2, 0, 0, 0, 0, -float(height) / 2, 0, 0, 0, 0, 1, 0, float(width) / 2,
                        float(height) / 2, 0, 1);
    D3DXMatrixMultiply(&vp, &view, &projection);
    D3DXMatrixMultiply(&scene.view_projection_screen, &vp, &screen);
    scene.eye = eye;
    scene.near_bound = 0.0f;
    scene.far_bound = 1.0f;
    scene.pixel_scale = projection._22 * float(height) / 2;

    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    // Drawn nearest first: only the depth test puts the nearer figures in front.
    struct placed {
        float x, z;
        int frame;
    };
    const placed figures[] = {{0.0f, -2.0f, 0}, {-0.6f, -0.5f, 2}, {0.5f, 0.5f, 0}, {1.0f, 3.0f, 0}, {-2.5f, 6.0f, 0}};
    auto sprite = make_sprite(hero_file());
    sprite->pixels_per_unit = 24.0f;
    for (const auto& f : figures) {
        sprite->frame = f.frame;
        sprite->position[0] = f.x;
        sprite->position[2] = f.z;
        sprite->Draw3D(ISprite::pass_all_blends);
    }
    EXPECT_TRUE(golden::matches("../sprite/scene_depth", pixels(), width, height));
}

TEST_F(SpriteDrawTest, SceneCellsFromTheAtlasLookAsFromTheirOwnTextures)
{
    // The spark's cell reaches past its 32 texels and wraps round it; magnified with linear
    // filtering, every cell reads the texels beside its edges too.
    use_flat_camera();
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // The cells as lines of a file whose hero and spark textures have the given numbers.
    auto hero_cell = [](int texture) { return "cell " + std::to_string(texture) + " 0 40 0 32 32 -24 -32\n"; };
    auto spark_cell = [](int texture) { return "cell " + std::to_string(texture) + " 0 16 8 32 24 -8 -24\n"; };
    auto place = [](ISprite& sprite) {
        sprite.pixels_per_unit = 30.0f;
        sprite.position[0] = 0.13f;
        sprite.position[2] = 2.3f;
    };
    struct sampler_case {
        const char* name;
        DWORD address;
        bool from_atlas;
    };
    for (const sampler_case c : {sampler_case{"wrapping: one texture for both cells", D3DTADDRESS_WRAP, true},
                                 sampler_case{"clamping: each from its own", D3DTADDRESS_CLAMP, false}}) {
        SCOPED_TRACE(c.name);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
        device->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address);
        clear();
        auto both = make_sprite("magic SPX5\ntexture 0 hero.png\ntexture 0 spark.png\n" + hero_cell(0) + spark_cell(1) +
                                "anim A p0\n");
        ASSERT_NE(both, nullptr);
        place(*both);
        both->Draw3D(ISprite::pass_all_blends);
        IDirect3DTexture9* bound = nullptr;
        device->GetTexture(0, &bound);
        EXPECT_NE(bound, nullptr);
        EXPECT_EQ(bound != both->data->textures[1]->texture, c.from_atlas) << "the texture of the last cell";
        if (bound) bound->Release();
        const auto together = pixels();

        clear();
        for (const std::string& alone :
             {"texture 0 hero.png\n" + hero_cell(0), "texture 0 spark.png\n" + spark_cell(0)}) {
            auto sprite = make_sprite("magic SPX5\n" + alone + "anim A p0\n");
            ASSERT_NE(sprite, nullptr);
            place(*sprite);
            sprite->Draw3D(ISprite::pass_all_blends);
        }
        const auto apart = pixels();
        EXPECT_EQ(differing_pixels(together, apart), 0u)
            << "pixels differ between the cells drawn together and each sprite alone";
        EXPECT_LT(covered().left, covered().right) << "something was drawn";
    }
}

TEST_F(SpriteDrawTest, AFramesCellsDrawnTogetherLookAsEachDrawnAlone)
{
    // Five overlapping, blended cells from two textures, two by two; with no depth spacing the
    // cells' order does not move their depths, so the frame must look as its cells drawn one
    // after another, each as a sprite of its own.
    use_flat_camera();
    D3DXMATRIX inverse;
    ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &scene.view_projection_screen), nullptr);
    scene.screen_to_world = &inverse;
    scene.eye = D3DXVECTOR3(0, 5, -10);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1.0f, 0.8f, 0.6f, 1.0f};
    light.Direction = D3DVECTOR{0.3f, -0.5f, 1.0f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    std::vector<std::string> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back("cell " + std::to_string(i / 2 % 2) + " 0 0 0 32 32 " + std::to_string(-28 + 10 * i) + " " +
                        std::to_string(-30 + 3 * i) + "\n");
    const std::string textures = "magic SPX5\ntexture 0 hero.png\ntexture 0 spark.png\n";
    // Clamping draws each cell from its own texture (the atlas of a sprite of one cell is laid
    // out otherwise and would not compare).
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    struct draw_case {
        const char* name;
        int flags;
    };
    const draw_case cases[] = {{"upright", 0},
                               {"tilted", ISprite::flag_tilted},
                               {"tilted and mirrored upside down", ISprite::flag_tilted | ISprite::flag_mirror_y},
                               {"lit", ISprite::flag_lighting},
                               {"lit and mirrored", ISprite::flag_lighting | ISprite::flag_mirror_x}};
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetRenderState(D3DRS_LIGHTING, (c.flags & ISprite::flag_lighting) ? TRUE : FALSE);
        auto place = [&](ISprite& sprite) {
            sprite.flags = c.flags;
            sprite.depth_spacing = 0.0f;
            sprite.pixels_per_unit = 30.0f;
            sprite.position[1] = 0.1f;
            sprite.position[2] = 2.0f;
        };
        clear();
        std::string all = textures;
        for (const std::string& cell : cells)
            all += cell;
        auto together = make_sprite(all + "anim A p0\n");
        ASSERT_NE(together, nullptr);
        place(*together);
        together->Draw3D(ISprite::pass_all_blends);
        const auto one_draw = pixels();
        clear();
        for (const std::string& cell : cells) {
            auto alone = make_sprite(textures + cell + "anim A p0\n");
            ASSERT_NE(alone, nullptr);
            place(*alone);
            alone->Draw3D(ISprite::pass_all_blends);
        }
        const auto apart = pixels();
        EXPECT_EQ(differing_pixels(one_draw, apart), 0u)
            << "pixels differ between the frame's cells drawn together and each alone";
        EXPECT_LT(covered().left, covered().right) << "something was drawn";
    }
}

TEST_F(SpriteDrawTest, SampleSpritesShareTheirTexturesThroughTheCache)
{
    const std::string program = testing_env::make_temp_dir("program");
    std::filesystem::create_directories(program + "/sprite");
    std::filesystem::copy_file(testing_env::binary_dir() + "/data/sprite/hero.spr", program + "/sprite/hero.spr");
    std::filesystem::copy_file(testing_env::source_dir() + "/data/sprite/hero.png", program + "/sprite/hero.png");
    halvex::paths::set_program_folder(platform::wide_from_utf8(program));
    const std::size_t textures = texture_cache_size();

    std::unique_ptr<ISprite> unit(ISprite::Create("hero", 3));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(texture_cache_size(), textures + 1);
    EXPECT_EQ(unit->data->textures[0]->texture->GetLevelCount(), 3u) << "units ask for three mip levels";
    EXPECT_EQ(texture_mip_levels, 1) << "the global level count is put back";
    std::unique_ptr<ISprite> scenario(ISprite::Create("HERO.SPR", 1));
    ASSERT_NE(scenario, nullptr);
    EXPECT_EQ(scenario->data, unit->data);
    EXPECT_EQ(texture_cache_size(), textures + 1);
    unit.reset();
    scenario.reset();
    EXPECT_EQ(texture_cache_size(), textures) << "the last sprite releases the texture";
}

TEST_F(SpriteDrawTest, LightNormalsFaceTheEyeOrTheHalfwayVector)
{
    const D3DXVECTOR3 point(0, 0, 0), eye(0, 0, -10);
    D3DXVECTOR3 n = halvex::sprite::sprite_light_normal(device, point, eye);
    EXPECT_NEAR(n.z, -1.0f, 1e-6) << "without lights the normal faces the eye";

    D3DLIGHT9 far_point;
    far_point.Type = D3DLIGHT_POINT;
    far_point.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
    far_point.Position = D3DXVECTOR3(100, 0, 0);
    far_point.Range = 10;
    far_point.Attenuation0 = 1;
    device->SetLight(0, &far_point);
    device->LightEnable(0, TRUE);
    n = halvex::sprite::sprite_light_normal(device, point, eye);
    EXPECT_NEAR(n.z, -1.0f, 1e-6) << "a light out of range is left out";

    D3DLIGHT9 sun;
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = D3DCOLORVALUE{0.8f, 0.6f, 0.4f, 1};
    sun.Direction = D3DXVECTOR3(0, -1, 0);
    device->SetLight(1, &sun);
    device->LightEnable(1, TRUE);
    n = halvex::sprite::sprite_light_normal(device, point, eye);
    // Half-way between the light's travel (0, -1, 0) and the look from the eye (0, 0, 1),
    // negated.
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(n.x, 0.0f, 1e-5);
    EXPECT_NEAR(n.y, s, 1e-5);
    EXPECT_NEAR(n.z, -s, 1e-5);
}

} // namespace
} // namespace sprite_test
