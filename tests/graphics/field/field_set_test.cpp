#include "graphics/device/application.h"
#include "graphics/field/field_map.h"
#include "graphics/field/field_set.h"
#include "graphics/field/xfile_extend.h"
#include "graphics/model/mesh_draw.h"
#include "graphics/model/model.h"
#include "headless_device.h"
#include "platform/d3d9/d3d9.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT set_width = 320, set_height = 180;
using FieldSet = HeadlessDevice<set_width, set_height>;
using piece_ptr = std::shared_ptr<CFieldMap>;

piece_ptr hold(CFieldMap* map)
{
    return piece_ptr(map, [](CFieldMap* m) { m->Release(); });
}

D3DXMATRIX at(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// A piece loaded from the sample data as the floor dressing loads one.
piece_ptr load_piece(const char* path, const D3DXMATRIX& world)
{
    std::unique_ptr<CXFileExtend> desc(LoadModelDescription(path));
    CFieldMap* map = new CFieldMap;
    EXPECT_TRUE(map->Load(path, desc.get(), nullptr, &world)) << path;
    return hold(map);
}

// A flat square of side 10 at height y, lit only by its own colour; alpha below 1 makes it
// translucent.
piece_ptr square_piece(const char* name, float y, const char* colour, float alpha)
{
    const std::string x = std::string(R"(xof 0303txt 0032
Frame Square {
  Mesh SquareMesh {
    4;
    -5.0;0.0;-5.0;, -5.0;0.0;5.0;, 5.0;0.0;5.0;, 5.0;0.0;-5.0;;
    2;
    3;0,1,2;, 3;0,2,3;;
    MeshMaterialList {
      1; 2; 0,0;;
      Material {
        0.0;0.0;0.0;)") + std::to_string(alpha) +
                          R"(;;
        0.0;
        0.0;0.0;0.0;;
        )" + colour + R"(;;
      }
    }
  }
}
)";
    D3DObject* o = nullptr;
    EXPECT_EQ(D3D_LoadObjectFromMemory(x.data(), x.size(), name, &o), S_OK);
    CFieldMap* map = new CFieldMap;
    map->model = new CModel(o);
    map->path = name;
    ApplyModelDescription(o, nullptr, name);
    const D3DXMATRIX place = at(0, y, 0);
    CModel::SetWorldMatrix(map->model, &place);
    CModel::Update(map->model, 0);
    map->ground = y;
    return hold(map);
}

SFieldParam cave_settings()
{
    SFieldParam settings;
    EXPECT_TRUE(settings.Load("field\\cave\\cave_env.txt"));
    return settings;
}

// Pixels whose channels differ by more than `tolerance`.
int differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance)
{
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)) > tolerance) {
                ++n;
                break;
            }
    return n + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

} // namespace

class FieldSetPicture : public FieldSet {
protected:
    const D3DVIEWPORT9 viewport{0, 0, set_width, set_height, 0, 1};

    void begin()
    {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        device->SetViewport(&viewport);
    }
    std::vector<uint32_t> end()
    {
        EXPECT_EQ(device->EndScene(), S_OK);
        return back_buffer();
    }
    std::vector<uint32_t> draw(halvex::graphic::field_set_t& field)
    {
        begin();
        field.render({});
        return end();
    }
    // A 6 x 6 block of cave pieces of three kinds around a bending figure.
    std::vector<piece_ptr> cave_block()
    {
        const char* kinds[] = {"field\\cave\\cave_05a", "field\\cave\\cave_01a", "field\\cave\\cave_14a"};
        std::vector<piece_ptr> pieces;
        for (int z = 0; z < 6; ++z)
            for (int x = 0; x < 6; ++x)
                pieces.push_back(load_piece(kinds[(x * 7 + z * 3) % 3],
                                            at(5.0f * float(x) - 12.5f, -0.05f, 12.5f - 5.0f * float(z))));
        pieces.push_back(load_piece("mesh\\figure.x", at(0, 0, 0)));
        pieces.back()->model->object->SetAnimation("Bend", 0);
        return pieces;
    }
};

TEST_F(FieldSetPicture, TheWholeFieldDrawsOnceAsItsPiecesDidOneByOne)
{
    halvex::graphic::field_set_t field;
    field.settings = cave_settings();
    field.maps = cave_block();

    // Each piece drawn as a field of its own, as the field was drawn before.
    begin();
    for (const auto& piece : field.maps)
        EXPECT_EQ(piece->Render(device, &viewport, field.settings), S_OK);
    const std::vector<uint32_t> one_by_one = end();

    struct passes_t final : field_scene_passes_t {
        std::vector<int> seen;
        void scene_pass(int pass, DWORD) override { seen.push_back(pass); }
    } passes;
    field.scene_passes = &passes;
    const std::vector<uint32_t> together = draw(field);
    field.scene_passes = nullptr;
    EXPECT_EQ(passes.seen, (std::vector<int>{8, 9, 12, 13, 14, 15})) << "one field draw for all 37 pieces";
    EXPECT_EQ(field.batch().look_count(), 3u) << "one draw per kind of still piece";
    EXPECT_EQ(field.batch().animated_count(), 1u) << "the figure is posed every frame";
    EXPECT_EQ(differences(one_by_one, together, 8), 0);

    // Another list of pieces is gathered again; the figure alone is left.
    field.maps = std::vector<piece_ptr>{load_piece("mesh\\figure.x", at(0, 0, 0))};
    draw(field);
    EXPECT_EQ(field.batch().look_count(), 0u);
    EXPECT_EQ(field.batch().animated_count(), 1u);
}

TEST_F(FieldSetPicture, TheBuffersAreMadeAgainAfterAResetAndOnANewDevice)
{
    halvex::graphic::field_set_t field;
    field.settings = cave_settings();
    field.maps = cave_block();
    const std::vector<uint32_t> first = draw(field);

    ASSERT_EQ(d3d_application()->Reset(), S_OK) << "the field's buffers left the device's memory before the reset";
    EXPECT_EQ(differences(first, draw(field), 0), 0) << "the same picture after the reset";

    D3DApplication::Release();
    D3DApplication* app = D3DApplication::Create(nullptr, set_width, set_height);
    ASSERT_NE(app, nullptr);
    device = app->device;
    EXPECT_EQ(differences(first, draw(field), 0), 0) << "the same picture on a new device";
}

TEST_F(FieldSetPicture, ATranslucentPieceStaysOverAnOpaquePieceListedAfterIt)
{
    halvex::graphic::field_set_t field;
    field.settings.camera = {0, 0, 0, 0, 60, 40};
    const piece_ptr glass = square_piece("glass.x", 2, "0.0;0.0;1.0", 0.5f);
    const piece_ptr stone = square_piece("stone.x", 0, "1.0;0.0;0.0", 1.0f);
    field.maps = {stone};
    const uint32_t stone_alone = draw(field)[set_height / 2 * set_width + set_width / 2];
    field.maps = {glass, stone};
    const uint32_t both = draw(field)[set_height / 2 * set_width + set_width / 2];
    EXPECT_NE(both & 0xFF, 0u) << "the glass's blue is over the stone";
    EXPECT_NE(both & 0xFF0000, 0u) << "and the stone shows through it";
    EXPECT_NE(both, stone_alone);
}

TEST_F(FieldSetPicture, OfPiecesLyingExactlyOverEachOtherTheLastListedShows)
{
    // Border bands overlap at the corners: there the piece listed last was drawn last.
    halvex::graphic::field_set_t field;
    field.settings.camera = {0, 0, 0, 0, 60, 40};
    field.maps = {square_piece("first.x", 0, "1.0;0.0;0.0", 1.0f), square_piece("second.x", 0, "0.0;0.0;1.0", 1.0f),
                  square_piece("third.x", 0, "1.0;0.0;0.0", 1.0f)};
    const uint32_t centre = draw(field)[set_height / 2 * set_width + set_width / 2];
    EXPECT_EQ(centre & 0xFFFFFF, 0xFF0000u) << "the third, red piece covers the second, blue one";
}
