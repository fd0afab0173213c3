// The message window's pictures read ahead at start-up, over a page of the scenario on a headless
// device with the sample data.
#include "base/path.h"
#include "graphics/plane/plane.h"
#include "graphics/texture/texture.h"
#include "scenario_fixture.h"
#include "script/message/message_bank.h"
#include "sprite/sprite/sprite.h"
#include "sprite/sprite/sprite_data.h"

#include <string>

namespace {

using namespace halvex::script;

class MessageReadAhead : public scenario_window_fixture {
protected:
    void TearDown() override
    {
        ReleasePreloadedMessagePictures();
        scenario_window_fixture::TearDown();
    }
    void show_page()
    {
        enter("warm_page", scenario_test::cp932("_name(\"ミナ\") _text(\"ひとこと。\") _page(1, 0, false) wait()"));
        frame();
        click();
        frames(2);
    }
};

// The default frame and background are read ahead; the first window shares them, and once it
// has taken its background the holds go, so that the window's reset frees them as before.
TEST_F(MessageReadAhead, TheFirstWindowTakesThePicturesReadAheadAndTheHoldsGoWithIt)
{
    const char* background = ResourcePath(resource_path_table, 6, "MsgBack.png");
    ASSERT_TRUE(background);
    const std::string path = background;
    const std::size_t cached = SpriteData::CacheSize();
    PreloadMessagePictures();
    ASSERT_EQ(SpriteData::CacheSize(), cached + 1) << "the frame sprite read ahead";
    SpriteData* frame = SpriteData::Acquire("message", 1);
    SpriteData::Release(frame);
    D3DTexture* read_ahead = D3D_FindTexture(path.c_str());
    ASSERT_TRUE(read_ahead) << "the background read ahead";
    show_page();
    ASSERT_TRUE(message_bank(0).frame && message_bank(0).background);
    EXPECT_EQ(message_bank(0).frame->data, frame) << "the window's frame is the one read ahead";
    EXPECT_EQ(message_bank(0).background->texture, read_ahead) << "the window's background is the one read ahead";
    const std::size_t shown = SpriteData::CacheSize();
    ResetMessageBanks();
    EXPECT_EQ(SpriteData::CacheSize(), shown - 1) << "the frame is freed with the window";
    EXPECT_FALSE(D3D_FindTexture(path.c_str())) << "the background is freed with the window";
}

} // namespace
