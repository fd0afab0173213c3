// The pillar of light with its lightning fans, on the sink.
#include "catalogue_sink.h"
#include "effect/catalogue/pillar.h"
#include "effect/lightning/bolt.h"

#include <cmath>

namespace {

using efEffect::CHoumeizan;

class catalogue_pillar : public catalogue_sink {};

TEST_F(catalogue_pillar, Id616AtScale0StandsAtSize6)
{
    DispatchEffect(request(616, 0));
    const auto pillars = live<CHoumeizan>();
    ASSERT_EQ(pillars.size(), 1u);
    EXPECT_FLOAT_EQ(pillars[0]->size, 6);
    ResetEffects();
    DispatchEffect(request(616, 2));
    EXPECT_FLOAT_EQ(live<CHoumeizan>()[0]->size, 2);
}

TEST_F(catalogue_pillar, TheCameraTurnLaysTheFansFlatLookingStraightDownOrUp)
{
    for (float y : {-1.0f, 1.0f}) {
        const D3DXMATRIX m = efEffect::PillarCameraTurn(D3DXVECTOR3(0, y, 0));
        const D3DXVECTOR3 v(3, 0, 4);
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &v, &m);
        EXPECT_NEAR(out.y, 0, 1e-5f) << y;
        EXPECT_NEAR(out.x, 3, 1e-5f) << y;
        EXPECT_NEAR(std::fabs(out.z), 4, 1e-5f) << y;
    }
    // A level view turns up onto it, so the fans stand in the screen plane.
    const D3DXMATRIX m = efEffect::PillarCameraTurn(D3DXVECTOR3(0, 0, 1));
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &up, &m);
    EXPECT_NEAR(out.z, 1, 1e-5f);
}

TEST_F(catalogue_pillar, ALargeFrameStopsAtTheTwentiethBurst)
{
    new CHoumeizan(D3DXVECTOR3(0, 0, 0), 6);
    const std::size_t opening = live<CLightningVolt>().size();
    EXPECT_EQ(opening, 4u) << "the pillar's own bolts";
    step({0, 1.0});
    EXPECT_EQ(live_count<CHoumeizan>(), 0u);
    EXPECT_EQ(live<CLightningVolt>().size(), opening + 40u) << "two bolts a burst, twenty bursts";
}

} // namespace
