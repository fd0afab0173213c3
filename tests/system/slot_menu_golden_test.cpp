// The save and load menus drawn on the headless device: the load menu's first page with a
// thumbnail and the "New" badge, the save menu choosing a copy target with its source marked,
// a slot dragged over the bin, and the import menu with its prompt.
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "slot_menus_fixture.h"
#include "system/save/thumbnail.h"

#include <cstring>

namespace slot_menu_testing {
namespace {

// 2026-12-01 12:00 UTC as a file time.
constexpr std::uint64_t noon = 134406000000000000ull;

class SlotMenuPictures : public SlotMenus {
protected:
    void TearDown() override
    {
        for (D3DTexture* t : made)
            t->Release();
        SlotMenus::TearDown();
    }
    // A 16:9 picture: a sky fading into a sea, a sun.
    void write_thumbnail(int slot, const char* caption)
    {
        texture_from_memory_t record;
        ASSERT_EQ(D3D_CreateTexture(160, 90, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &record.texture), S_OK);
        made.push_back(record.texture);
        D3DLOCKED_RECT locked{};
        record.texture->texture->LockRect(0, &locked, nullptr, 0);
        for (UINT y = 0; y < 90; ++y)
            for (UINT x = 0; x < 160; ++x) {
                const int dx = int(x) - 110, dy = int(y) - 30;
                std::uint32_t argb = y < 50 ? 0xFF000000u | (200 - y * 2) << 16 | (120 + y) << 8 | 230
                                            : 0xFF000000u | 20 << 16 | (60 + y / 2) << 8 | (120 + y);
                if (dx * dx + dy * dy < 120) argb = 0xFFFFE080;
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &argb, 4);
            }
        record.texture->texture->UnlockRect(0);
        record.image_width = 160;
        record.image_height = 90;
        ASSERT_EQ(save_slot_thumbnail(slot, &record, false, caption), thumbnail_written);
    }
    static std::vector<std::uint32_t> draw()
    {
        IDirect3DDevice9* device = d3d_application()->device;
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF203040, 1.0f, 0);
        menu2::DrawWidgets();
        device->EndScene();
        menu2::LiveWidgetRoot()->AdvanceDrawFrame();
        return golden::back_buffer_pixels(device);
    }
    std::vector<D3DTexture*> made;
};

TEST_F(SlotMenuPictures, TheLoadMenusFirstPageWithAThumbnailAndTheNewBadge)
{
    write_thumbnail(2, "harbour at dusk");
    set_used(2, "\x8D\x60\x82\xCC\x8F\xE0", noon); // 港の鐘
    set_used(0, "quick", noon - 1);
    set_used(7, "older", noon - 100000000);
    open_load();
    EXPECT_TRUE(golden::matches("slot_menu_load_first_page", draw(), 1280, 720));
}

TEST_F(SlotMenuPictures, TheSaveMenuChoosingACopyTargetWithItsSourceMarked)
{
    set_used(3, "three", noon);
    set_used(4, "four", noon - 5);
    save_load_menu2_t& menu = *open_save();
    choose(*menu.command_menu(), 0, 0);
    choose(*menu.page_menu(0), 0, 3);
    ASSERT_EQ(menu.command(), 4);
    EXPECT_TRUE(golden::matches("slot_menu_save_copy_target", draw(), 1280, 720));
}

TEST_F(SlotMenuPictures, ASlotDraggedOverTheBin)
{
    set_used(4, "four", noon);
    save_load_menu2_t& menu = *open_save();
    menu2::CMenu2& page = menu.select_page(0);
    menu2::LiveWidgetRoot()->Focus(&page);
    draw(); // the cells learn where they are drawn
    const POINT from = cell_centre(page, 0, 4);
    frame(menu, from, true);
    frame(menu, POINT{from.x + 20, from.y}, true);
    const float* bin = menu.bin_rect();
    frame(menu, POINT{LONG((bin[0] + bin[2]) / 2), LONG((bin[1] + bin[3]) / 2)}, true);
    ASSERT_TRUE(menu.drag().over_bin);
    EXPECT_TRUE(golden::matches("slot_menu_drag_over_bin", draw(), 1280, 720));
}

TEST_F(SlotMenuPictures, TheImportMenuAndItsPrompt)
{
    ASSERT_TRUE(toplevel_open_import_menu());
    EXPECT_TRUE(golden::matches("slot_menu_import", draw(), 1280, 720));
}

} // namespace
} // namespace slot_menu_testing
