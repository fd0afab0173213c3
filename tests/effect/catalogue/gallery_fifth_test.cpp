// The gallery's fifth list plays through at the stage centre and leaves nothing behind.
#include "catalogue_sink.h"
#include "effect/scene/eff_gallery.h"

namespace {

using tarquen::effect_gallery_t;

class catalogue_gallery_fifth : public catalogue_sink {};

TEST_F(catalogue_gallery_fifth, TheFifthListPlaysThroughAndEnds)
{
    const std::vector<int>* list = effect_gallery_t::List("11-5");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 31u);
    effect_gallery_t gallery;
    ASSERT_TRUE(gallery.Start("11-5", D3DXVECTOR3(0, 0, 0)));
    std::vector<int> seen;
    // 31 effects 2.5 s apart, and 2.5 s after the last.
    const int frames = int((31 + 1) * 2.5 * 30) + 2;
    for (int frame = 0; frame < frames; ++frame) {
        const double dt = frame == 0 ? 0.0 : 1.0 / 30;
        UpdateEffects(dt);
        gallery.Update(dt);
        // The crush places, bursts and lets go of its model as it is drawn.
        device->BeginScene();
        DrawEffectLayer(0, 0xFFFFFFFFu);
        device->EndScene();
        if (seen.empty() || seen.back() != gallery.current) seen.push_back(gallery.current);
    }
    EXPECT_EQ(seen, *list);
    EXPECT_FALSE(gallery.Running());
    for (int frame = 0; frame < 90; ++frame) {
        UpdateEffects(1.0 / 30);
        device->BeginScene();
        DrawEffectLayer(0, 0xFFFFFFFFu);
        device->EndScene();
    }
    EXPECT_EQ(LiveEffectCount(), 0u) << "every effect of the list ends by itself";
}

} // namespace
