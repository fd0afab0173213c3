#include "golden/golden.h"
#include "graphics/plane/plane.h"
#include "graphics/texture/texture.h"
#include "graphics_fixture.h"

namespace {

using Plane = graphics_test;

TEST_F(Plane, RotatedAndMirroredAroundItsPivot)
{
    const std::string path = write_png("flag.png", 16, 8, [](int x, int y) {
        if (y < 2) return 0xFF00FF00u;
        return x < 8 ? 0xFFFF0000u : 0xFF0000FFu;
    });
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    D3DPlane* plain = new D3DPlane();
    ASSERT_EQ(plain->LoadTexture(path.c_str()), S_OK);
    EXPECT_EQ(plain->image_width, 16.0f);
    EXPECT_EQ(plain->name, path) << "an unnamed plane takes the file's name";
    plain->x = 4, plain->y = 4;
    plain->filter = 1;
    ASSERT_EQ(plain->Draw(), S_OK);
    EXPECT_EQ(pixel(6, 8), 0xFFFF0000u);
    EXPECT_EQ(pixel(16, 8), 0xFF0000FFu);

    D3DPlane* turned = new D3DPlane();
    ASSERT_EQ(turned->LoadTexture(path.c_str()), S_OK);
    turned->x = 40, turned->y = 40;
    turned->pivot_x = 8, turned->pivot_y = 4;
    turned->scale_x = -1.5f, turned->scale_y = 1.5f;
    turned->rotation = 3.14159265f / 6;
    turned->colour = 0xFFFFFFFF;
    turned->filter = 1;
    ASSERT_EQ(turned->Draw(), S_OK);
    // Mirrored: the blue half is on the left of the pivot, a little above (30° turn).
    EXPECT_EQ(pixel(34, 38), 0xFF0000FFu);
    EXPECT_EQ(pixel(46, 44), 0xFFFF0000u);
    EXPECT_LE(turned->bounds.left, 28);
    EXPECT_GE(turned->bounds.right, 52);
    UINT w, h;
    const auto picture = pixels(w, h);
    EXPECT_TRUE(golden::matches("graphics_plane_rotated_mirrored", picture, int(w), int(h)));

    D3DPlane* mirrored = new D3DPlane();
    ASSERT_EQ(mirrored->LoadTexture(path.c_str(), plane_mirror_u), S_OK);
    mirrored->x = 4, mirrored->y = 52;
    mirrored->Draw();
    EXPECT_EQ(pixel(6, 58), 0xFF0000FFu) << "flag 0x400000 mirrors the picture";
    plain->Release();
    turned->Release();
    mirrored->Release();
}

TEST_F(Plane, VertexBuffersCallbacksAndPlanesFromTextures)
{
    D3DPlane* p = new D3DPlane();
    const float data[7] = {};
    EXPECT_EQ(p->CreateVB(D3DPT_TRIANGLEFAN, D3DFVF_XYZ, data, 1, 0, D3DPOOL_MANAGED), E_INVALIDARG)
        << "only the two screen formats";
    EXPECT_EQ(p->RemakeVB_TVertex2(), S_OK);
    EXPECT_TRUE(p->flags & plane_vertex_buffer);
    EXPECT_EQ(p->stride, 36u);
    static int calls = 0;
    p->update_callback = [](D3DPlane*, DWORD user) { calls += int(user); };
    p->update_user = 3;
    planes_update_all();
    EXPECT_EQ(calls, 3);

    const std::string path = write_png("strip.png", 8, 4, [](int x, int) { return x < 4 ? 0xFFFFFF00u : 0xFF00FFFFu; });
    D3DTexture* t = nullptr;
    ASSERT_EQ(D3D_LoadTexture(path.c_str(), &t), S_OK);
    const RECT right{4, 0, 8, 4};
    D3DPlane* part = D3D_CreatePlaneFromTexture(t, &right);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->image_width, 4.0f);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    part->flags &= ~plane_retransform;
    part->filter = 1;
    part->Draw();
    EXPECT_EQ(pixel(1, 1), 0xFF00FFFFu) << "the right half of the strip";
    // Moved, the part is transformed again and still shows its rectangle, mirrored or not.
    part->x = 10.0f;
    part->flags |= plane_retransform;
    part->Draw();
    EXPECT_EQ(pixel(11, 1), 0xFF00FFFFu) << "a moved part keeps its rectangle";
    EXPECT_EQ(pixel(13, 1), 0xFF00FFFFu);
    part->mirror_u = true;
    part->x = 20.0f;
    part->flags |= plane_retransform;
    part->Draw();
    EXPECT_EQ(pixel(21, 1), 0xFF00FFFFu) << "mirrored within its rectangle";
    part->Release();
    t->Release();
    p->Release();
}

} // namespace
