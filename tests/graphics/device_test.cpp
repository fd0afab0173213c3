#include "golden/golden.h"
#include "graphics/texture/texture.h"
#include "graphics_fixture.h"
#include "testing/name_pairs.h"

namespace {

TEST(CanvasMetrics, LetterboxesTheFixedCanvasIntoTheBackBuffer)
{
    struct {
        int w, h;
        double scale;
        RECT rect;
        int font;
    } cases[] = {
        {1280, 720, 1.0, {0, 0, 1280, 720}, 25},      {1920, 1080, 1.5, {0, 0, 1920, 1080}, 37},
        {1280, 1024, 1.0, {0, 152, 1280, 872}, 25},   // bars above and below
        {1000, 720, 0.78125, {0, 78, 1000, 641}, 19}, // width limits the scale
        {1600, 720, 1.0, {160, 0, 1440, 720}, 25},    // bars left and right
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        update_canvas_metrics(c.w, c.h);
        const canvas_metrics_t& m = canvas_metrics();
        EXPECT_EQ(m.canvas_width, 1280);
        EXPECT_EQ(m.canvas_height, 720);
        EXPECT_DOUBLE_EQ(display_scale, c.scale);
        EXPECT_EQ(visible_screen_rect.left, c.rect.left);
        EXPECT_EQ(visible_screen_rect.top, c.rect.top);
        EXPECT_EQ(visible_screen_rect.right, c.rect.right);
        EXPECT_EQ(visible_screen_rect.bottom, c.rect.bottom);
        EXPECT_EQ(ui_font_size, c.font);
        EXPECT_EQ(screen_width, c.w);
    }
    update_canvas_metrics(1280, 720);
}

using Application = graphics_test;

struct reset_log_t {
    std::vector<int> flags;
};
void log_reset(int flag, void* user)
{
    static_cast<reset_log_t*>(user)->flags.push_back(flag);
}

TEST_F(Application, DeviceLossCallsTheResetCallbacksWithZeroThenOneAndTexturesDrawAgain)
{
    EXPECT_DOUBLE_EQ(display_scale, 0.05);
    const std::string red = write_png("red.png", 4, 4, [](int, int) { return 0xFFFF0000u; });
    D3DTexture* managed = nullptr;
    ASSERT_EQ(D3D_LoadTexture(red.c_str(), &managed), S_OK);
    D3DTexture* target = nullptr;
    ASSERT_EQ(D3D_CreateTexture(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, D3DUSAGE_RENDERTARGET), S_OK);
    ASSERT_EQ(target->ColorFill(nullptr, 0xFF00FF00), S_OK);

    reset_log_t log;
    D3D_AddResetCallback(log_reset, &log);
    device->simulate_device_loss();
    EXPECT_FALSE(app->CheckDevice()) << "the first check sees the device lost";
    EXPECT_TRUE(app->CheckDevice()) << "the second check resets it";
    EXPECT_EQ(log.flags, (std::vector<int>{0, 1}));
    EXPECT_EQ(D3D_RemoveResetCallback(log_reset, &log), 1);
    EXPECT_EQ(D3D_RemoveResetCallback(log_reset, &log), 0);

    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const float left[4] = {0, 0, 16, 16}, right[4] = {16, 0, 32, 16};
    ASSERT_EQ(D3DTexture::DrawQuad(managed, left, nullptr, 0xFFFFFFFF), S_OK);
    ASSERT_EQ(D3DTexture::DrawQuad(target, right, nullptr, 0xFFFFFFFF), S_OK);
    EXPECT_EQ(pixel(8, 8), 0xFFFF0000u) << "a managed texture survives the reset";
    EXPECT_EQ(pixel(24, 8), 0xFF00FF00u) << "a default-pool target gets its pixels back";
    managed->Release();
    target->Release();
}

TEST_F(Application, ResetsWhileADefaultPoolTargetIsStillBoundAndGivesItsPixelsBack)
{
    // A target left on a stage, or left as the render target, is device state the reset drops:
    // it must not make the reset fail (which loses every target's pixels). Top half red, bottom
    // half blue, so that a restore turning the picture over shows too.
    struct {
        const char* name;
        D3DFORMAT format;
        bool left_as_target;
    } cases[] = {
        {"A8R8G8B8 on a stage", D3DFMT_A8R8G8B8, false},
        {"R5G6B5 on a stage", D3DFMT_R5G6B5, false},
        {"X1R5G5B5 as the render target", D3DFMT_X1R5G5B5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        D3DTexture* target = nullptr;
        ASSERT_EQ(D3D_CreateTexture(8, 8, c.format, D3DPOOL_DEFAULT, &target, D3DUSAGE_RENDERTARGET), S_OK);
        const RECT top{0, 0, 8, 4}, bottom{0, 4, 8, 8};
        ASSERT_EQ(target->ColorFill(&top, 0xFFFF0000), S_OK);
        ASSERT_EQ(target->ColorFill(&bottom, 0xFF0000FF), S_OK);
        const float dest[4] = {0, 0, 32, 32};
        ASSERT_EQ(D3DTexture::DrawQuad(target, dest, nullptr, 0xFFFFFFFF), S_OK);
        if (c.left_as_target) {
            ASSERT_EQ(D3D_SetRenderTarget(target), S_OK);
        }

        device->simulate_device_loss();
        EXPECT_FALSE(app->CheckDevice());
        EXPECT_TRUE(app->CheckDevice()) << "the reset went through";
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(D3DTexture::DrawQuad(target, dest, nullptr, 0xFFFFFFFF), S_OK);
        EXPECT_EQ(pixel(16, 4), 0xFFFF0000u) << "the top half";
        EXPECT_EQ(pixel(16, 28), 0xFF0000FFu) << "the bottom half";
        target->Release();
    }
}

TEST_F(Application, AResetThatFailsLeavesTheTargetsAsTheyWere)
{
    D3DTexture* target = nullptr;
    ASSERT_EQ(D3D_CreateTexture(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, D3DUSAGE_RENDERTARGET), S_OK);
    ASSERT_EQ(target->ColorFill(nullptr, 0xFF00FF00), S_OK);
    // A default-pool texture held outside the cache: Direct3D refuses the reset.
    IDirect3DTexture9* held = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &held, nullptr),
              S_OK);
    reset_log_t log;
    D3D_AddResetCallback(log_reset, &log);
    EXPECT_EQ(app->Reset(), D3DERR_INVALIDCALL);
    D3D_RemoveResetCallback(log_reset, &log);
    held->Release();
    EXPECT_EQ(log.flags, (std::vector<int>{0, 1})) << "the callbacks hear that their resources may come back";
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const float dest[4] = {0, 0, 16, 16};
    ASSERT_EQ(D3DTexture::DrawQuad(target, dest, nullptr, 0xFFFFFFFF), S_OK);
    EXPECT_EQ(pixel(8, 8), 0xFF00FF00u) << "the target keeps its pixels";
    target->Release();
}

using TextureCache = graphics_test;

TEST_F(TextureCache, SharesByNameAndIdAndHonoursTheDownscaleDivisor)
{
    const std::string path = write_png("Pic.png", 8, 6, [](int x, int) { return x < 4 ? 0xFFFF0000u : 0xFF0000FFu; });
    D3DTexture *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    ASSERT_EQ(D3D_LoadTexture(path.c_str(), &a), S_OK);
    std::string upper = path;
    upper.replace(upper.size() - 7, 3, "PIC");
    ASSERT_EQ(D3D_LoadTexture(upper.c_str(), &b), S_OK);
    EXPECT_EQ(a, b) << "the same name in other case shares the texture";
    EXPECT_EQ(a->count, 2);
    ASSERT_EQ(D3D_LoadTexture(path.c_str(), &c, texture_load_unique), S_OK);
    EXPECT_NE(a, c) << "flag bit 0 loads anew";
    ASSERT_EQ(D3D_LoadTexture(path.c_str(), &d, 0, 7), S_OK);
    EXPECT_NE(a, d) << "another id is another cache entry";
    EXPECT_EQ(D3D_FindTexture(upper.c_str(), true, 7), d);
    EXPECT_EQ(a->image_width, 8u);
    EXPECT_EQ(a->surface_width, 8u);
    b->Release();
    c->Release();
    d->Release();

    texture_downscale = 2;
    D3DTexture* small = nullptr;
    ASSERT_EQ(D3D_LoadTexture(path.c_str(), &small, texture_load_unique), S_OK);
    texture_downscale = 1;
    EXPECT_EQ(small->image_width, 8u);
    EXPECT_EQ(small->image_height, 6u);
    EXPECT_EQ(small->usable_width, 4u);
    EXPECT_EQ(small->usable_height, 3u);
    // Drawn by picture pixels, the halved texture still shows its left half red.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const float dest[4] = {0, 0, 32, 32};
    const float src[4] = {0, 0, 4, 6};
    D3DTexture::DrawQuad(small, dest, src, 0xFFFFFFFF);
    EXPECT_EQ(pixel(16, 16), 0xFFFF0000u);
    small->Release();
    a->Release();
}

TEST_F(TextureCache, NamesFollowTheNameRule)
{
    for (const auto& p : testing_names::name_pairs()) {
        SCOPED_TRACE(p.why);
        D3DTexture* t = nullptr;
        ASSERT_EQ(D3D_CreateTexture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), S_OK);
        t->SetName(p.a.c_str());
        EXPECT_EQ(D3D_FindTexture(p.b.c_str(), false, 0) == t, p.same) << "the texture list";
        t->Release();
        const auto shared = halvex::graphic::make_file_texture(p.a);
        EXPECT_EQ(halvex::graphic::make_file_texture(p.b) == shared, p.same) << "the file textures";
    }
}

TEST_F(TextureCache, AFindByNameAnswersTheFirstOfTheListWhateverTheOrderOfNaming)
{
    D3DTexture *first = nullptr, *second = nullptr;
    ASSERT_EQ(D3D_CreateTexture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &first), S_OK);
    ASSERT_EQ(D3D_CreateTexture(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &second), S_OK);
    second->SetName("bmp\\Shared.png");
    EXPECT_EQ(D3D_FindTexture("BMP/shared.png"), second);
    first->SetName("bmp\\shared.png");
    EXPECT_EQ(D3D_FindTexture("bmp\\shared.png"), first) << "the older record comes first, though named later";
    EXPECT_EQ(D3D_FindTexture("bmp\\shared.png", true), nullptr) << "both are private";
    first->SetName("bmp\\other.png");
    EXPECT_EQ(D3D_FindTexture("bmp\\shared.png"), second) << "a renamed record leaves its old name";
    EXPECT_EQ(D3D_FindTexture("bmp\\other.png"), first);
    second->Release();
    EXPECT_EQ(D3D_FindTexture("bmp\\shared.png"), nullptr) << "a released record is found no more";
    first->Release();
    EXPECT_EQ(D3D_FindTexture("bmp\\other.png"), nullptr);
}

TEST_F(TextureCache, MissingOrBrokenFilesFailWithoutARecord)
{
    const std::size_t before = texture_cache_size();
    D3DTexture* t = reinterpret_cast<D3DTexture*>(1);
    EXPECT_LT(D3D_LoadTexture((folder() + "/missing.png").c_str(), &t), 0);
    EXPECT_EQ(t, nullptr);
    const std::string broken = folder() + "/broken.png";
    testing_env::write_file_bytes(broken, "\x89PNG\r\n\x1a\n broken");
    EXPECT_LT(D3D_LoadTexture(broken.c_str(), &t), 0);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(texture_cache_size(), before) << "failed loads leave nothing in the cache";
}

TEST_F(TextureCache, QuadsRotateAndMirrorAndColorFillUsesTheCurrentStates)
{
    const std::string path = write_png("arrow.png", 8, 8, [](int x, int y) {
        if (y < 2) return 0xFFFF0000u; // red top
        return x < 4 ? 0xFF00FF00u : 0xFF0000FFu;
    });
    D3DTexture* t = nullptr;
    ASSERT_EQ(D3D_LoadTexture(path.c_str(), &t), S_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020, 1.0f, 0);
    const float plain[4] = {0, 0, 16, 16};
    D3DTexture::DrawQuad(t, plain, nullptr, 0xFFFFFFFF);
    // A quarter turn clockwise puts the red top on the right.
    const float turned[4] = {24, 0, 40, 16};
    D3DTexture::DrawQuad(t, turned, nullptr, 0xFFFFFFFF, 3.14159265f / 2);
    // A negative source width mirrors: blue on the left.
    const float mirrored[4] = {48, 0, 64, 16};
    const float src[4] = {8, 0, 0, 8};
    D3DTexture::DrawRect(t, mirrored, src, 0xFFFFFFFF);
    const RECT fill{0, 40, 64, 64};
    D3D_ColorFillRect(fill, 0xFF808000);
    EXPECT_EQ(pixel(2, 8), 0xFF00FF00u);
    EXPECT_EQ(pixel(38, 8), 0xFFFF0000u) << "rotated top is on the right";
    EXPECT_EQ(pixel(50, 8), 0xFF0000FFu) << "mirrored: blue on the left";
    EXPECT_EQ(pixel(32, 50), 0xFF808000u);
    UINT w, h;
    const auto picture = pixels(w, h);
    EXPECT_TRUE(golden::matches("graphics_quads_rotated_mirrored", picture, int(w), int(h)));
    t->Release();
}

} // namespace

namespace {

using TextureWrite = graphics_test;

TEST_F(TextureWrite, LoadAndColorFillConvertIntoSixteenBitTexturesAndClip)
{
    D3DTexture* t = nullptr;
    ASSERT_EQ(D3D_CreateTexture(8, 8, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &t), S_OK);
    ASSERT_EQ(t->ColorFill(nullptr, 0xFF00FF00), S_OK);
    const RECT outside{-4, -4, 2, 2}; // clamped to the surface
    ASSERT_EQ(t->ColorFill(&outside, 0x80FF0000), S_OK);
    const std::string png = write_png("blue.png", 4, 4, [](int, int) { return 0xFF0000FFu; });
    const std::string bytes = testing_env::read_file_bytes(png);
    const RECT at{6, 6, 10, 10}; // half of the picture hangs off the texture
    ASSERT_EQ(t->Load(bytes.data(), bytes.size(), &at), S_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(t->texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), S_OK);
    auto texel = [&](int x, int y) {
        return d3d_pixel_to_argb(D3DFMT_A4R4G4B4, static_cast<const std::uint8_t*>(lr.pBits) + y * lr.Pitch + x * 2);
    };
    EXPECT_EQ(texel(1, 1), 0x88FF0000u);
    EXPECT_EQ(texel(4, 4), 0xFF00FF00u);
    EXPECT_EQ(texel(7, 7), 0xFF0000FFu);
    t->texture->UnlockRect(0);
    t->Release();
}

} // namespace
