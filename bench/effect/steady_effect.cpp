#include "bench/effect/steady_effect.h"

#include "effect/core/effect.h"

namespace bench {
namespace {

class steady_t final : public CEffect {
public:
    explicit steady_t(int layer) : CEffect(layer, 1, 1, 0.0, 1) {}
    bool Update(double dt) override
    {
        ticks += dt;
        return true;
    }
    bool Draw() override
    {
        ++draws;
        return true;
    }
    double ticks = 0;
    int draws = 0;
};

} // namespace

CEffect* make_steady_effect(int layer)
{
    return new steady_t(layer);
}

} // namespace bench
