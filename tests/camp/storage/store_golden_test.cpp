// Pictures of the refinery list, the entrust list and the delivery list with its receive-all
// row, drawn headless over the sample frame pictures and tables at half the canvas size.
#include "../system/picture_device.h"
#include "camp/refine/refine.h"
#include "camp/storage/storage.h"
#include "golden/golden.h"
#include "interface/half_canvas.h"
#include "menu/layer/widgets.h"
#include "store_fixture.h"

#include <filesystem>

using namespace store_test;

namespace {

namespace fs = std::filesystem;

constexpr UINT store_picture_width = 640, store_picture_height = 360;

class StorePictures : public store_fixture {
protected:
    void SetUp() override
    {
        store_fixture::SetUp();
        ASSERT_TRUE(device.open(dir_, store_picture_width, store_picture_height));
    }
    void TearDown() override
    {
        end_camp();
        device.close();
        store_fixture::TearDown();
    }
    // Opens the facility's list and draws the camp's menus.
    std::vector<std::uint32_t> picture(std::shared_ptr<facilitator_t> facility, std::int64_t command)
    {
        system = start(std::move(facility));
        EXPECT_TRUE(system);
        if (!system) return {};
        decide_command(command);
        EXPECT_TRUE(top_menu<itemlike_menu_t>());
        // The first pass lays the menus out; the second is the picture.
        return device.picture(*system, Interface::testing::half_canvas_state(), 0xFF304050, 2);
    }

    system_t* system = nullptr;
    camp_test::picture_device_t device;
};

TEST_F(StorePictures, TheRefineryList)
{
    data::bag_items() = inventory({piece(sword, 1), piece(shield, 0), stack(herb, 3), piece(sword, 4, 10)}, 20);
    const auto pixels = picture(std::make_shared<refinery_t>(), refine_text::caption);
    EXPECT_TRUE(golden::matches("../camp/refinery_list", pixels, int(store_picture_width), int(store_picture_height)));
}

TEST_F(StorePictures, TheEntrustList)
{
    data::bag_items() = inventory({stack(herb, 5), stack(stone, 1), piece(sword, 2)}, 20);
    data::storage_items() = inventory({stack(stone, 4)}, 100);
    const auto pixels = picture(std::make_shared<storage_t>(), storage_text::entrust);
    EXPECT_TRUE(golden::matches("../camp/entrust_list", pixels, int(store_picture_width), int(store_picture_height)));
}

TEST_F(StorePictures, TheDeliveryListWithItsReceiveAllRow)
{
    data::bag_items() = inventory({stack(herb, 1)}, 20);
    data::storage_items() = inventory({}, 100);
    data::delivery_items() = inventory({stack(stone, 2), piece(shield, 0)}, -1);
    const auto pixels = picture(std::make_shared<delivery_t>(), storage_text::delivery);
    EXPECT_TRUE(golden::matches("../camp/delivery_list", pixels, int(store_picture_width), int(store_picture_height)));
}

TEST_F(StorePictures, TheEnterKeyEntrustsTheFocusedEntry)
{
    data::bag_items() = inventory({stack(herb, 5), stack(stone, 1)}, 20);
    data::storage_items() = inventory({}, 100);
    picture(std::make_shared<storage_t>(), storage_text::entrust);
    auto list = top_menu<itemlike_menu_t>();
    ASSERT_TRUE(list && list->widget);
    // The keys as the player presses them: the widget root turns them into events for the
    // menu drawn in front, and the widget replays them in the camp's input pass.
    const auto press = [&](int key) {
        for (const BYTE state : {BYTE(0x80), BYTE(0)}) {
            keyboard()[key] = state;
            widget_root().UpdateWidgets(core::core_t::sub_step_seconds);
            inputter::pointer_t pointer;
            inputter::capture_t capture;
            inputter::state_t input;
            input.pointer = &pointer;
            input.capture = &capture;
            system->inputters.input_all(input);
            device.picture(*system, Interface::testing::half_canvas_state(), 0xFF304050);
        }
    };
    // Header, sort row, herbs, stones: down to the stones (the first key after the menu shows
    // settles its cursor).
    for (int tries = 0; tries < 5 && list->widget->grid()->GetCursor().row != 3; ++tries)
        press(DIK_DOWN);
    ASSERT_EQ(list->widget->grid()->GetCursor().row, 3) << "the cursor reached the stones";
    sounds.clear();
    press(DIK_RETURN);
    EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
    EXPECT_EQ(data::bag_items().items.size(), 1u) << "the only stone left the bag";
    ASSERT_EQ(data::storage_items().items.size(), 1u);
    EXPECT_EQ(data::storage_items().items[0].id, stone);
}

} // namespace
