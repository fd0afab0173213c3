// Every effect id these parts serve, dispatched at the stage centre and run to its end: each
// makes something and leaves nothing behind.
#include "catalogue_sink.h"

#include <algorithm>
#include <string>

namespace {

class catalogue_dispatch : public catalogue_sink {};

TEST_F(catalogue_dispatch, EveryIdOfThesePartsRunsToItsEnd)
{
    std::vector<int> ids = {1, 6, 9, 139, 140, 154, 166, 167, 169, 170, 171, 173, 174, 578, 600, 601};
    for (int id = 480; id <= 486; ++id)
        ids.push_back(id);
    for (int id = 489; id <= 503; ++id)
        if (id != 491) ids.push_back(id);
    for (int id : {510, 511, 512, 57, 58, 59, 339, 340, 341, 568, 569, 570, 571, 572})
        ids.push_back(id);
    for (int id : ids) {
        SCOPED_TRACE("effect id " + std::to_string(id));
        ResetEffects();
        halvex::core::EffectRequest r = request(id, 2);
        r.position = {0, 1, 0};
        r.param = 0.5f;
        r.param2 = 2;
        DispatchEffect(r);
        EXPECT_GT(run_for_peak(4), 0u) << "nothing was made";
        EXPECT_EQ(LiveEffectCount(), 0u) << "still running after 4 s";
    }
}

// Once the catalogue is installed, every slot of the table holds a body.
TEST_F(catalogue_dispatch, EverySlotHoldsABodyOnceTheCatalogueIsInstalled)
{
    for (std::size_t i = 0; i < efEffect::catalogue::slot_count; ++i) {
        const auto s = efEffect::catalogue::slot_t(i);
        EXPECT_NE(efEffect::catalogue::slot(s), nullptr)
            << "slot " << efEffect::catalogue::slot_name(s) << " is empty after the catalogue installed itself";
    }
}

} // namespace
