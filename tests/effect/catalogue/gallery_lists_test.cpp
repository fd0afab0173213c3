// Each of the gallery's longer lists plays through at the stage centre, one effect after the
// other in the list's order, and leaves nothing behind.
#include "catalogue_sink.h"
#include "effect/scene/eff_gallery.h"

#include <algorithm>

namespace {

using tarquen::effect_gallery_t;

class catalogue_gallery_lists : public catalogue_sink {
protected:
    // Drawn as the stage draws them: the crush places, bursts and lets go of its model as it
    // is drawn, and the arrows pose theirs.
    void draw()
    {
        device->BeginScene();
        DrawEffectLayer(0, 0xFFFFFFFFu);
        DrawEffectLayer(5, 0xFFFFFFFFu);
        device->EndScene();
    }
};

TEST_F(catalogue_gallery_lists, EachListPlaysThroughInItsOrderAndEnds)
{
    const struct {
        const char* name;
        std::size_t size;
    } lists[] = {{"11-3", 24}, {"11-4", 68}, {"11-5", 62}, {"11-6", 68},
                 {"12-1", 42}, {"12-4", 71}, {"12-5", 42}, {"12-6", 34}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        const std::vector<int>* list = effect_gallery_t::List(l.name);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size(), l.size);
        effect_gallery_t gallery;
        ASSERT_TRUE(gallery.Start(l.name, D3DXVECTOR3(0, 0, 0)));
        std::vector<int> seen;
        std::size_t peak = 0;
        // The effects 2.5 s apart, and 2.5 s after the last.
        const int frames = int(double(list->size() + 1) * 2.5 * 30) + 2;
        for (int frame = 0; frame < frames; ++frame) {
            const double dt = frame == 0 ? 0.0 : 1.0 / 30;
            UpdateEffects(dt);
            gallery.Update(dt);
            draw();
            peak = std::max(peak, record().elements.size());
            if (seen.empty() || seen.back() != gallery.current) seen.push_back(gallery.current);
        }
        EXPECT_EQ(seen, *list);
        EXPECT_FALSE(gallery.Running());
        EXPECT_GT(peak, 0u);
        for (int frame = 0; frame < 90; ++frame) {
            UpdateEffects(1.0 / 30);
            draw();
        }
        EXPECT_EQ(LiveEffectCount(), 0u) << "every effect of the list ends by itself";
    }
}

} // namespace
