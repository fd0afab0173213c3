// Every effect id of the ice, storm, healing, aura and cut-in effects, dispatched at the stage
// centre as a requester would (a held effect registered by it) and run for 5 s: each makes
// something and leaves nothing running but what never ends by itself.
#include "effect/catalogue/cut_in.h"
#include "ice_heal_fixture.h"

#include <algorithm>

namespace {

class catalogue_ice_heal_dispatch : public ice_heal_sink {};

TEST_F(catalogue_ice_heal_dispatch, EveryIdRunsAndEnds)
{
    std::vector<int> ids = {99,  145, 149, 146, 147, 487, 336, 337, 654, 655, 656, 673, 100, 665, 668, 669,
                            684, 685, 107, 128, 675, 21,  22,  213, 214, 281, 318, 319, 348, 349, 7,   8,
                            10,  177, 212, 407, 408, 49,  101, 338, 563, 372, 658, 674, 129, 332, 649, 555,
                            556, 657, 406, 590, 178, 179, 331, 89,  91,  605, 606, 681, 682, 683};
    for (int id = 534; id <= 536; ++id)
        ids.push_back(id);
    for (int id = 514; id <= 525; ++id)
        ids.push_back(id);
    for (int id = 558; id <= 562; ++id)
        ids.push_back(id);
    for (int id = 676; id <= 680; ++id)
        ids.push_back(id);
    // The fire bomb (211) outlasts the 5 s run with its last meteor's trail; its own test
    // follows it to the end.
    // What stays until its owner ends it: enchantments and still cut-ins.
    const std::vector<int> lasting = {372, 658, 657, 406, 590};
    for (int id : ids) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 2);
        r.position = {0, 1, 0};
        r.param = 1;
        r.param2 = 2;
        r.variant = 3;
        r.orientation[0] = 1;
        if (id == 406 || id == 590) r.param2 = 0; // the first picture of the "cutin" family
        if (CEffect* held = DispatchEffect(r); held && !(held->flags & CEffect::flag_registered))
            held->RegisterEffect(1);
        // A cut-in draws itself.
        std::size_t peak = live_count<efEffect::CCutIn>();
        for (int frame = 0; frame < 5 * 30; ++frame) {
            step({frame == 0 ? 0.0 : 1.0 / 30});
            const sink_record_t rec = record();
            peak = std::max(peak, rec.elements.size() + rec.meshes.size());
        }
        EXPECT_GT(peak, 0u) << "nothing was made";
        std::size_t running = 0;
        for (CEffect* e : GetEffectTable().entries)
            running += e && dynamic_cast<CVertexMgr*>(e) == nullptr;
        const bool lasts = std::find(lasting.begin(), lasting.end(), id) != lasting.end();
        EXPECT_EQ(running > 0, lasts) << "still running after 5 s: " << running;
    }
}

} // namespace
