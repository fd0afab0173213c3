// Every effect id of the sword and knife skills, the blow bursts and the web's bursts,
// dispatched at the stage centre and run to its end: each makes something and leaves nothing
// behind. The held ones (the trap and the fires) have their own tests.
#include "catalogue_sink.h"

#include <algorithm>

namespace {

class catalogue_blade_dispatch : public catalogue_sink {};

TEST_F(catalogue_blade_dispatch, EveryIdRunsToItsEnd)
{
    const std::vector<int> ids = {197, 198, 253, 254, 255, 202, 61,  183, 175, 176, 451, 452,
                                  607, 608, 609, 206, 66,  389, 207, 229, 246, 230, 378, 188,
                                  258, 62,  192, 234, 235, 247, 262, 236, 263, 377, 279, 280};
    for (int id : ids) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 2);
        r.position = {0, 1, 0};
        r.param = 0.5f;
        DispatchEffect(r);
        EXPECT_GT(run_for_peak(4), 0u) << "nothing was made";
        EXPECT_EQ(LiveEffectCount(), 0u) << "still running after 4 s";
    }
}

} // namespace
