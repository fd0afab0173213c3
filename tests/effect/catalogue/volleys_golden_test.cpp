// The smoke ball filling its disc, the Reppa burst where its swirls land, a gathering flash, a
// sky volley hanging over its centre and the thunder talismans hovering above their target,
// drawn on the headless device at fixed moments, camera fixed, seeded.
#include "picture_device.h"

namespace {

class catalogue_volley_pictures : public catalogue_picture_device {};

TEST_F(catalogue_volley_pictures, BurstsVolleysAndTalismans)
{
    const struct {
        const char* name;
        int id;
        D3DXVECTOR3 from, to;
        float scale, param;
        double seconds;
        float distance, lift;
    } rows[] = {
        {"smoke_ball_filling", 4, {0, 0, 0}, {0, 0, 0}, 1, 0, 1.1, 60, 4},
        {"reppa_burst_landing", 64, {-6, 2, 0}, {5, 1, 0}, 1.2f, 0.5f, 0.6, 22, 2},
        {"gathering_flash", 387, {0, 1, 0}, {0, 1, 0}, 1.5f, 0, 0.12, 22, 1},
        {"sky_volley_hanging", 438, {0, 0, 0}, {0, 0, 0}, 1, 0, 1.0, 45, 8},
        {"talismans_above_target", 447, {-8, 0, 0}, {4, 0, 0}, 3, 0, 1.88, 26, 7},
    };
    for (const auto& r : rows) {
        halvex::core::EffectRequest q = request(r.id, r.scale);
        q.position = {r.from.x, r.from.y, r.from.z};
        q.direction = {r.to.x, r.to.y, r.to.z};
        q.param = r.param;
        expect_picture_of(r.name, q, r.seconds, r.distance, r.lift);
    }
}

} // namespace
