#pragma once
// Copies of the billboards effects made, for the benchmarks that make the same billboards by a
// plain loop beside the effects.
#include "effect/billboard/billboard.h"
#include "effect/billboard/kinds.h"
#include "graphics/texture/texture.h"

#include <typeinfo>

namespace bench {

// A copy of the billboard of its own kind, holding its own reference to the texture, owned by
// nobody yet; null for a kind this list does not know.
template <class... Kinds> inline CBillboard* copy_of_kind(const CBillboard& b)
{
    CBillboard* c = nullptr;
    ((c = c ? c : typeid(b) == typeid(Kinds) ? new Kinds(static_cast<const Kinds&>(b)) : nullptr), ...);
    return c;
}

inline CBillboard* copy_of(const CBillboard& b)
{
    CBillboard* c = copy_of_kind<CBillboard, CPrimitive, CPRSprite, CBBSprite, CBBAfter, C2DPlane, CTriangle>(b);
    if (!c) return nullptr;
    // Not yet animated, as when its effect made it: its first frame does not age it.
    c->flags &= ~(CBillboard::flag_held | CBillboard::flag_kept | CBillboard::flag_animated);
    if (c->texture) c->texture->AddRef();
    return c;
}

} // namespace bench
