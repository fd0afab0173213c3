// The gallery's fourth list, the thrown fire and the upper hits, plays through at the stage centre and leaves
// nothing behind.
#include "catalogue_sink.h"
#include "effect/scene/eff_gallery.h"

namespace {

using tarquen::effect_gallery_t;

class catalogue_gallery_fourth : public catalogue_sink {};

TEST_F(catalogue_gallery_fourth, TheFourthListPlaysThroughAndEnds)
{
    const std::vector<int>* list = effect_gallery_t::List("11-4");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 34u);
    effect_gallery_t gallery;
    ASSERT_TRUE(gallery.Start("11-4", D3DXVECTOR3(0, 0, 0)));
    std::vector<int> seen;
    std::size_t peak = 0;
    // 34 effects 2.5 s apart, and 2.5 s after the last.
    const int frames = int((34 + 1) * 2.5 * 30) + 2;
    for (int frame = 0; frame < frames; ++frame) {
        const double dt = frame == 0 ? 0.0 : 1.0 / 30;
        UpdateEffects(dt);
        gallery.Update(dt);
        peak = std::max(peak, record().elements.size());
        if (seen.empty() || seen.back() != gallery.current) seen.push_back(gallery.current);
    }
    EXPECT_EQ(seen, *list);
    EXPECT_FALSE(gallery.Running());
    EXPECT_GT(peak, 0u);
    step_for(3, 1.0 / 30);
    EXPECT_EQ(LiveEffectCount(), 0u) << "every effect of the list ends by itself";
}

} // namespace
