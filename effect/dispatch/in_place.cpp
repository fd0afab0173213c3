#include "effect/dispatch/in_place.h"

namespace efEffect {

CInPlaceEffect::CInPlaceEffect(in_place_kind_t kind_, int layer_, double start, bool registered)
    : CEffect(layer_, 1, 1, start, registered ? 1 : 0), kind(kind_)
{
}

} // namespace efEffect
