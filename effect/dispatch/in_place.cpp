#include "effect/dispatch/in_place.h"

#include "effect/billboard/billboard.h"
#include "effect/core/texture.h"

namespace efEffect {
namespace {

std::array<in_place_behaviour_t, std::size_t(in_place_kind_t::count)>& behaviours()
{
    static std::array<in_place_behaviour_t, std::size_t(in_place_kind_t::count)> table{};
    return table;
}

} // namespace

in_place_behaviour_t& in_place_behaviour(in_place_kind_t kind)
{
    return behaviours()[std::size_t(kind)];
}

void clear_in_place_behaviours()
{
    behaviours().fill({});
}

CInPlaceEffect::CInPlaceEffect(in_place_kind_t kind_, int layer_, double start, bool registered)
    : CEffect(layer_, 1, 1, start, registered ? 1 : 0), kind(kind_)
{
}

bool CInPlaceEffect::Update(double dt)
{
    const auto& b = in_place_behaviour(kind);
    return b.update && b.update(*this, dt);
}

bool CInPlaceEffect::Draw()
{
    const auto& b = in_place_behaviour(kind);
    return b.draw ? b.draw(*this) : true;
}

} // namespace efEffect
