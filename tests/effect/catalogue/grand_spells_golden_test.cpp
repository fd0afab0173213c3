// The grand spells drawn on the headless device at fixed moments, camera fixed, seeded: the
// galaxy ball swirling, the world end's pillars, the iceberg rising and shattering, the
// catastrophe's stones and the star circle.
#include "effect/catalogue/special_fire.h"
#include "golden/golden.h"
#include "graphics/field/field_map.h"
#include "picture_device.h"

namespace {

class catalogue_grand_spell_pictures : public catalogue_picture_device {
protected:
    struct shot_t {
        const char* name;
        int id;
        double seconds;
        float distance, lift;
    };

    // The rising stones are drawn with the scene's models, as the iceberg's mesh is.
    std::vector<std::uint32_t> picture_with_stones(double seconds)
    {
        const auto frame = [this] {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF283038, 1.0f, 0);
            device->BeginScene();
            CModel::RenderAll(nullptr, 0);
            for (int layer : {0, 2, 3, 5, 6, 8})
                DrawEffectLayer(layer, 0xFFFFFFFFu);
            device->EndScene();
        };
        UpdateEffects(0);
        frame();
        for (int n = 0; n * (1.0 / 32) < seconds - 1e-9; ++n) {
            UpdateEffects(1.0 / 32);
            frame();
        }
        return golden::back_buffer_pixels(device);
    }

    void expect(const shot_t& s)
    {
        SCOPED_TRACE(s.name);
        reset_burst_state();
        seed(7);
        aim_camera(D3DXVECTOR3(0, 0.4f * s.distance + s.lift, -s.distance), D3DXVECTOR3(0, s.lift, 0));
        DispatchEffect(request(s.id, 1));
        EXPECT_TRUE(golden::matches("effect/catalogue/" + std::string(s.name), picture_with_stones(s.seconds),
                                    int(width), int(height)));
    }
};

TEST_F(catalogue_grand_spell_pictures, GalaxyWorldEndAndStarCircle)
{
    expect({"galaxy_ball_swirling", 424, 1.6, 26, 10});
    expect({"world_end_pillars", 419, 1.1, 40, 4});
    expect({"star_circle", 423, 1.4, 40, 2});
}

TEST_F(catalogue_grand_spell_pictures, IcebergAndCatastrophe)
{
    expect({"iceberg_rising", 425, 1.0, 70, 10});
    expect({"iceberg_shattering", 425, 5.1, 70, 10});
    expect({"catastrophe_stones", 426, 2.0, 30, 8});
}

} // namespace
