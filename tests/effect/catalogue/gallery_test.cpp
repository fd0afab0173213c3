// The effect test's gallery: lists by name or by ids, one effect every 2.5 s at the stage
// centre, each logged with the most billboards it kept live.
#include "catalogue_sink.h"
#include "effect/catalogue/trap_marker.h"
#include "effect/scene/eff_gallery.h"

#include <set>

namespace {

using tarquen::effect_gallery_t;

class catalogue_gallery : public catalogue_sink {};

TEST_F(catalogue_gallery, ListsAreNamedOrWrittenAsIds)
{
    const std::vector<int>* part = effect_gallery_t::List("11-1");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->front(), 1);
    EXPECT_EQ(part->size(), 51u);
    EXPECT_EQ(effect_gallery_t::Parse("166, 480 9"), (std::vector<int>{166, 480, 9}));
    EXPECT_EQ(effect_gallery_t::Parse("0,717,x,12a , 171"), (std::vector<int>{171}))
        << "ids outside 1..716 are left out";
    EXPECT_EQ(effect_gallery_t::Parse("11-1 6").size(), 52u);
    const std::vector<int>* second = effect_gallery_t::List("11-2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->size(), 37u);
    // The whole catalogue: each id of the six lists once, in their order.
    const std::vector<int>* all = effect_gallery_t::List("11-all");
    ASSERT_NE(all, nullptr);
    std::set<int> ids;
    for (const char* name : {"11-1", "11-2", "11-3", "11-4", "11-5", "11-6"})
        for (const int id : *effect_gallery_t::List(name))
            ids.insert(id);
    EXPECT_EQ(std::set<int>(all->begin(), all->end()), ids);
    EXPECT_EQ(all->size(), ids.size()) << "no id twice";
    EXPECT_EQ(all->front(), 1);
    effect_gallery_t gallery;
    EXPECT_FALSE(gallery.Start("nothing", D3DXVECTOR3(0, 0, 0)));
    EXPECT_FALSE(gallery.Running());
}

TEST_F(catalogue_gallery, EffectsFollowOneAnother25SecondsApartAtTheCentre)
{
    effect_gallery_t gallery;
    ASSERT_TRUE(gallery.Start("480,166", D3DXVECTOR3(1, 0, 2)));
    std::vector<int> seen;
    for (int frame = 0; frame < 6 * 30; ++frame) {
        UpdateEffects(frame == 0 ? 0.0 : 1.0 / 30);
        gallery.Update(frame == 0 ? 0.0 : 1.0 / 30);
        if (seen.empty() || seen.back() != gallery.current) seen.push_back(gallery.current);
        if (frame == 30) EXPECT_GT(gallery.peak, 0u) << "the explosion keeps billboards live";
    }
    EXPECT_EQ(seen, (std::vector<int>{480, 166}));
    EXPECT_FALSE(gallery.Running()) << "the list ends 2.5 s after its last effect";
}

// A trap marker never ends: the gallery holds it as the marker's owner would and deletes it when
// the next effect starts, and when it stops.
TEST_F(catalogue_gallery, ATrapMarkerIsHeldUntilTheNextEffect)
{
    const auto markers = [] { return live<efEffect::CTrap>().size(); };
    effect_gallery_t gallery;
    ASSERT_TRUE(gallery.Start("469,166,473", D3DXVECTOR3(0, 0, 0)));
    gallery.Update(0);
    ASSERT_EQ(markers(), 1u);
    EXPECT_TRUE(live<efEffect::CTrap>()[0]->flags & CEffect::flag_kept);
    for (int frame = 0; frame < 80; ++frame) {
        UpdateEffects(1.0 / 30);
        gallery.Update(1.0 / 30);
    }
    EXPECT_EQ(gallery.current, 166);
    EXPECT_EQ(markers(), 0u);
    for (int frame = 0; frame < 80; ++frame) {
        UpdateEffects(1.0 / 30);
        gallery.Update(1.0 / 30);
    }
    EXPECT_EQ(gallery.current, 473);
    EXPECT_EQ(markers(), 1u);
    gallery.Stop();
    EXPECT_EQ(markers(), 0u);
}

} // namespace
