// Pictures of the item menus on a headless device, in the dungeon: a potion's command menu
// beside the bag list, the lower menu of an item underfoot, and an appraisal tool's list.
#include "camp/bag/belongings_menu.h"
#include "camp/lower/lower_menu.h"
#include "camp/tools/tool_menus.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "item_menu_fixture.h"
#include "menu/layer/appearance.h"
#include "menu/layer/widgets.h"
#include "menu/widget/image_table.h"

using namespace camp_test;

namespace {

class ItemMenuPictures : public item_menu_fixture {
protected:
    static constexpr UINT width = 1280, height = 720;
    void SetUp() override
    {
        item_menu_fixture::SetUp();
        app = D3DApplication::Create(nullptr, width, height, false, D3DFMT_D24S8);
        ASSERT_TRUE(app) << "a headless device";
        app::shell_settings().BtlSortMode = 0;
        io->yes = {"is_usable", "can_throw", "can_put_down", "can_use_item", "can_throw_item", "can_pick_up"};
        start(true);
        potion = make_item_info(0x21000012, 10);
        lens = make_item_info(0x21000013, 10, tool_kind::appraise);
        blade = make_item_info(0x21000003, 7);
        const std::pair<std::int32_t, const char*> menu_texts[] = {
            {48, "Items"}, {58, "Cancel"},    {109, "Use"},     {112, "Throw"},    {113, "Throw far"},
            {114, "Roll"}, {115, "Put down"}, {116, "Pick up"}, {117, "Exchange"}, {188, "Nothing"}};
        for (const auto& [id, text] : menu_texts)
            texts.set(0, id, {text});
        texts.set(1, potion.key(), {"Potion"});
        texts.set(1, lens.key(), {"Lens"});
        texts.set(1, blade.key(), {"Old sword"});
    }
    void TearDown() override
    {
        if (auto top_menu = top<menu_node_t>()) top_menu->close_all();
        run_camp_frame();
        item_menu_fixture::TearDown();
        // The frames and picture tables this device loaded go with it.
        menu2::ReleaseFramePictures();
        menu2::ResetFrameLayout();
        unload_picture_tables();
        if (app) D3DApplication::Release();
    }
    // Every camp widget drawn over a dark backdrop.
    std::vector<std::uint32_t> picture()
    {
        IDirect3DDevice9* device = app->device;
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF203040, 1.0f, 0);
        halvex::draw::state_t state;
        for (int pass = 0; pass < 3; ++pass) // the first lays the widgets out
            for (const auto& weak : menu_nodes_with_widget())
                if (const auto menu = weak.lock())
                    if (menu->widget) menu->widget->prepare(state);
        for (const auto& weak : menu_nodes_with_widget())
            if (const auto menu = weak.lock())
                if (menu->widget) menu->widget->draw(state);
        widget_root().DrawWidgets();
        widget_root().AdvanceDrawFrame();
        auto p = golden::back_buffer_pixels(device);
        device->EndScene();
        return p;
    }

    // A second of frames: the widgets have come in.
    void settle()
    {
        for (int i = 0; i < 30; ++i) {
            run_camp_frame();
            picture();
        }
    }

    D3DApplication* app = nullptr;
    info::unitinf_t potion, lens, blade;
};

} // namespace

TEST_F(ItemMenuPictures, APotionsCommandMenu)
{
    data::bag_items().items = {entry(potion.key(), 3, &potion), entry(lens.key(), 1, &lens)};
    data::bag_items().limit = 20;
    inputter::state_t state;
    ASSERT_TRUE(open_bag_list(*opener(), bag_caption::items, state));
    const auto list = top<itemlike_menu_t>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(decide_row(*list->widget, [](const any::CAny& v) { return item_row(v) != nullptr; }));
    ASSERT_TRUE(top<belongings_menu_t>());
    settle();
    EXPECT_TRUE(golden::matches("../camp/potion_command_menu", picture(), int(width), int(height)));
}

TEST_F(ItemMenuPictures, TheLowerMenu)
{
    underfoot_t lists;
    lists.items = {entry(potion.key(), 1, &potion)};
    ASSERT_TRUE(make_lower_menu(*opener(), lists));
    settle();
    EXPECT_TRUE(golden::matches("../camp/lower_menu", picture(), int(width), int(height)));
}

TEST_F(ItemMenuPictures, TheAppraisalList)
{
    data::item_t hidden = entry(blade.key(), 0, &blade);
    hidden.flags = data::item_t::equipment | data::item_t::name_hidden;
    data::bag_items().items = {entry(lens.key(), 1, &lens), hidden, entry(potion.key(), 2, &potion)};
    inputter::state_t state;
    ASSERT_TRUE(
        open_tool_list(*opener(), make_tool_plugin(io.get(), tool_kind::appraise, {lens.key(), 0, nullptr}), state));
    settle();
    EXPECT_TRUE(golden::matches("../camp/appraisal_list", picture(), int(width), int(height)));
}
