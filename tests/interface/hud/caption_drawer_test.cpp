#include "hud_fixture.h"
#include "interface/hud/caption_drawer.h"
#include "menu/widget/font_text.h"
#include "menu/widget/shapes.h"

namespace halvex::Interface {
namespace {

using CaptionDrawer = testing::hud_fixture;

TEST_F(CaptionDrawer, FadesInWhileAHolderLivesAndOutAfter)
{
    auto caption = make_caption_drawer(core, 0);
    EXPECT_EQ(caption->key(), 0x7fff800a);
    EXPECT_EQ(caption->group->alpha(), 0.0);
    auto older = std::make_shared<int>(0), newer = std::make_shared<int>(0);
    caption->entries.push_back({"first", {}, 0, older});
    caption->entries.push_back({"second", {}, 0, newer});
    caption->state = caption_drawer_t::fading_in;
    caption->lay_out(caption->entries.back());
    ASSERT_TRUE(caption->bars[0]);
    EXPECT_EQ(caption->bars[0]->rect().left, -250.0f);
    EXPECT_EQ(caption->bars[1]->band_width(), 0.7f * 250.0f);
    EXPECT_FALSE(caption->texts[1]) << "the short caption has one text";

    step(0.25);
    EXPECT_DOUBLE_EQ(caption->group->alpha(), 0.5);
    step(0.3);
    EXPECT_EQ(caption->group->alpha(), 1.0);
    EXPECT_EQ(caption->state, caption_drawer_t::showing);
    EXPECT_EQ(caption->texts[0]->text().str(), "second");

    // Expired entries leave from the back; a live one below shows again.
    newer.reset();
    step(0.01);
    EXPECT_EQ(caption->texts[0]->text().str(), "first");
    older.reset();
    step(0.25);
    EXPECT_EQ(caption->state, caption_drawer_t::fading_out);
    EXPECT_DOUBLE_EQ(caption->group->alpha(), 0.5) << "the fade-out starts in the same step";
    step(0.3);
    EXPECT_EQ(caption->state, caption_drawer_t::idle);
    EXPECT_FALSE(caption->bars[0]) << "an idle caption lets its widgets go";
    EXPECT_FALSE(caption->texts[0]);
}

TEST_F(CaptionDrawer, LongCaptionHasTwoTextsAndVanishesAtOnce)
{
    auto caption = make_caption_drawer(core, 1);
    auto holder = std::make_shared<int>(0);
    caption->entries.push_back({"title", "detail", 1, holder});
    caption->lay_out(caption->entries.back());
    caption->group->set_alpha(1.0);
    caption->state = caption_drawer_t::showing;
    EXPECT_EQ(caption->bars[0]->rect().left, -640.0f);
    ASSERT_TRUE(caption->texts[1]);
    EXPECT_EQ(caption->texts[1]->text().str(), "detail");
    EXPECT_EQ(caption->texts[1]->position(), (D3DXVECTOR2{448, 29.6f}));
    EXPECT_EQ(caption->texts[1]->horizontal_align(), 1);
    holder.reset();
    step(0.01);
    EXPECT_EQ(caption->state, caption_drawer_t::idle) << "a long caption goes at once";
    EXPECT_EQ(caption->group->alpha(), 0.0);
}

} // namespace
} // namespace halvex::Interface
