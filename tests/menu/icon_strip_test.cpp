// The sample's icon strip as a widget menu cuts its icon image: twenty cells across, each the
// 16 x 16 glyph that the message boxes and the camp's menus show.
#include "base/path.h"
#include "device_fixture.h"
#include "graphics/font/d3dfont.h"

namespace {

class IconStrip : public menu_test::DeviceTest {};

TEST_F(IconStrip, TheBattleIconStripCutsIntoTwentySixteenPixelGlyphs)
{
    open(64, 64);
    const char* path = ResourcePath(resource_path_table, resource_kind::picture, "battle\\bt_icons16");
    ASSERT_NE(path, nullptr);
    D3DFont_UserIcon icon;
    ASSERT_TRUE(icon.Load(path, 20)) << path;
    EXPECT_EQ(icon.cell_width, 16) << "the strip is " << icon.texture->image_width << " pixels wide";
    EXPECT_EQ(icon.cell_height, 16);
}

} // namespace
