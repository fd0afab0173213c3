// The slots of the railgun and the arrows. As in the other installers, each adapter reads the
// call as the effect id's body made it: the request's position as the start, its target as the
// end, its scale as the size, its first value as the flight time (the railgun's lifetime) and
// its second as the arc (the railgun's blue switch).
#include "effect/catalogue/arrow.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/railgun.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
namespace arrow_adapters {

using catalogue::call_t;

CEffect* railgun(const call_t& c)
{
    halvex::core::EffectRequest r = c.request;
    r.position = {c.position.x, c.position.y, c.position.z};
    r.scale = c.size;
    return CRailgun::Create(r);
}

template <void (*F)(const D3DXVECTOR3&, const D3DXVECTOR3&, float, float, double)> CEffect* plain(const call_t& c)
{
    F(c.position, c.direction, c.request.param2, c.size, c.request.param);
    return nullptr;
}

// The body passes the magic switch and the flight time.
template <void (*F)(const D3DXVECTOR3&, const D3DXVECTOR3&, float, bool, double)> CEffect* charged(const call_t& c)
{
    const bool magic = c.value_count > 0 ? c.values[0] != 0 : c.request.param2 != 0;
    const double flight = c.value_count > 1 ? c.values[1] : c.request.param;
    F(c.position, c.direction, c.size, magic, flight);
    return nullptr;
}

// The body passes the beam width, the streak size, the burst's layers and the flight time;
// the middle point is raised by the request's second value.
CEffect* magic_arrow(const call_t& c)
{
    const auto value = [&c](int i, float otherwise) {
        return c.value_count > i ? c.values[std::size_t(i)] : otherwise;
    };
    const D3DXVECTOR3 middle = (c.position + c.direction) * 0.5f + D3DXVECTOR3(0, c.request.param2, 0);
    return new CArrow(c.position, middle, c.direction, c.size, value(0, 0.2f * c.size), value(1, 0), 0,
                      int(value(2, 1)), true, value(3, c.request.param));
}

} // namespace arrow_adapters
} // namespace

void InstallArrowCatalogue()
{
    using S = catalogue::slot_t;
    namespace a = arrow_adapters;
    catalogue::slot(S::SpawnEffectId104) = a::railgun;
    catalogue::slot(S::SpawnEffectId74) = a::plain<SpawnEffectId74>;
    catalogue::slot(S::SpawnEffectId75) = a::plain<SpawnEffectId75>;
    catalogue::slot(S::SpawnEffectId76) = a::plain<SpawnEffectId76>;
    catalogue::slot(S::SpawnEffectId69) = a::charged<SpawnEffectId69>;
    catalogue::slot(S::SpawnEffectId70) = a::charged<SpawnEffectId70>;
    catalogue::slot(S::SpawnEffectId71) = a::charged<SpawnEffectId71>;
    catalogue::slot(S::CArrow_Create) = a::magic_arrow;
}

} // namespace efEffect
