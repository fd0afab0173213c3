// The shared pages of text pictures: places that do not overlap, places given back and taken
// again, and pages that go with a device reset.
#include "graphics/font/text_atlas.h"
#include "graphics/texture/texture.h"
#include "graphics_fixture.h"

#include <vector>

namespace {

using halvex::graphic::text_atlas_t;

bool overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class TextAtlas : public graphics_test {
protected:
    void TearDown() override
    {
        for (auto& p : places)
            atlas.give_back(p);
        graphics_test::TearDown();
    }
    text_atlas_t::place_t& take(UINT w, UINT h)
    {
        places.emplace_back();
        EXPECT_TRUE(atlas.take(w, h, places.back())) << w << " x " << h;
        return places.back();
    }

    text_atlas_t& atlas = text_atlas_t::shared();
    std::vector<text_atlas_t::place_t> places;
};

TEST_F(TextAtlas, PlacesOfManySizesShareAPageWithoutOverlapping)
{
    places.reserve(64);
    const UINT sizes[][2] = {{60, 24}, {61, 24}, {200, 30}, {16, 16}, {1, 1}, {500, 100}, {60, 24}};
    for (int round = 0; round < 8; ++round)
        for (const auto& s : sizes) {
            const auto& p = take(s[0], s[1]);
            EXPECT_GE(p.area.right - p.area.left, LONG(s[0]));
            EXPECT_GE(p.area.bottom - p.area.top, LONG(s[1]));
            EXPECT_LE(p.area.right, LONG(text_atlas_t::page_side));
            EXPECT_LE(p.area.bottom, LONG(text_atlas_t::page_side));
        }
    for (std::size_t i = 0; i < places.size(); ++i) {
        ASSERT_NE(atlas.page(places[i]), nullptr);
        EXPECT_EQ(atlas.page(places[i]), atlas.page(places[0])) << "place " << i << " is on the first page";
        for (std::size_t j = 0; j < i; ++j)
            if (places[i].page == places[j].page)
                EXPECT_FALSE(overlap(places[i].area, places[j].area)) << "places " << j << " and " << i;
    }
    text_atlas_t::place_t too_large;
    EXPECT_FALSE(atlas.take(text_atlas_t::page_side + 1, 20, too_large)) << "a picture wider than a page";
    EXPECT_EQ(atlas.page(too_large), nullptr);
}

TEST_F(TextAtlas, APlaceGivenBackIsTakenByTheNextPictureOfItsSize)
{
    take(100, 20);
    const auto first = take(60, 24);
    take(100, 20);
    atlas.give_back(places[1]);
    EXPECT_EQ(atlas.page(places[1]), nullptr) << "a place given back is no one's";
    const auto& again = take(58, 20);
    EXPECT_EQ(again.page, first.page);
    EXPECT_EQ(again.area.left, first.area.left);
    EXPECT_EQ(again.area.top, first.area.top);
}

TEST_F(TextAtlas, AResetTakesThePagesAndTheirPlaces)
{
    auto old = take(60, 24);
    ASSERT_NE(atlas.page(old), nullptr);
    ASSERT_TRUE(SUCCEEDED(app->Reset()));
    EXPECT_EQ(atlas.page(old), nullptr) << "the place went with its page";
    const auto fresh = take(60, 24);
    ASSERT_NE(atlas.page(fresh), nullptr);
    EXPECT_NE(atlas.page(fresh)->texture, nullptr);
    // Giving back a place of the pages gone leaves the new page's places alone.
    atlas.give_back(old);
    const auto next = take(60, 24);
    EXPECT_FALSE(fresh.page == next.page && overlap(fresh.area, next.area));
}

} // namespace
