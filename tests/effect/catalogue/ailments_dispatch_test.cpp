// Every id of the ailments, cures, revivals, the fortune and the fire bomb, dispatched at the
// stage centre and run until it ends: each makes something and leaves nothing in the table.
#include "catalogue_sink.h"

#include <algorithm>

namespace {

class catalogue_ailments_dispatch : public catalogue_sink {};

TEST_F(catalogue_ailments_dispatch, EveryIdRunsAndEnds)
{
    const std::vector<int> ids = {37,  364, 365, 38,  357, 358, 359, 39,  355, 40,  356, 391, 93,
                                  396, 94,  397, 711, 27,  28,  89,  366, 367, 368, 369, 370, 371,
                                  621, 622, 25,  317, 416, 417, 713, 211, 212, 345, 346, 663};
    for (int id : ids) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 2);
        r.param = 3;
        DispatchEffect(r);
        std::size_t peak = 0;
        for (int frame = 0; frame < 7 * 30; ++frame) {
            step({frame == 0 ? 0.0 : 1.0 / 30});
            const sink_record_t rec = record();
            peak = std::max(peak, rec.elements.size() + rec.meshes.size());
        }
        EXPECT_GT(peak, 0u) << "nothing was made";
        EXPECT_EQ(LiveEffectCount(), 0u) << "still running after 7 s";
    }
}

} // namespace
