#include "effect/dispatch/hit_colours.h"

#include <array>

namespace {

using colour_set_t = std::array<D3DCOLOR, 4>;
// Kinds 1..6, then the default set.
using colour_table_t = std::array<colour_set_t, 7>;

constexpr colour_table_t flash_sets{{
    {0xb4c83232, 0xffc83232, 0xa0c85032, 0xf0c83232},
    {0xb43232c8, 0xff3232c8, 0xa06464c8, 0xf03232c8},
    {0x7864f064, 0xc864f064, 0x8c32c832, 0xf064f064},
    {0x64969632, 0xc8969632, 0x8cc86432, 0xf0969632},
    {0xa0643296, 0xf0643296, 0x8cc86496, 0xf0643296},
    {0x6ec86432, 0xdcc86432, 0x8c502814, 0xf0502814},
    {0x8c6464c8, 0xc86464c8, 0xb43232c8, 0xc86464c8},
}};

constexpr colour_table_t glow_sets{{
    {0xb4c83232, 0xffc83232, 0xdcc85032, 0xf0c83232},
    {0xb43232c8, 0xff3232c8, 0xc86464c8, 0xf03232c8},
    {0x7864f064, 0xc864f064, 0xc832c832, 0xf064f064},
    {0x64969632, 0xc8969632, 0xc8c86432, 0xf0969632},
    {0xa0643296, 0xdc643296, 0xdcc86496, 0xf0643296},
    {0x6ec86432, 0xdcc86432, 0x8c502814, 0xf0502814},
    {0x8cc86432, 0xc8c86432, 0xdcc85032, 0xf0c85032},
}};

constexpr colour_table_t glow_soft_sets{{
    {0xb4c83232, 0x78c83232, 0xdcc85032, 0xf0c83232},
    {0xb43232c8, 0x783232c8, 0xc86464c8, 0xf03232c8},
    {0x7864f064, 0x5a64f064, 0xc832c832, 0xf064f064},
    {0x64969632, 0x5a969632, 0xc8c86432, 0xf0969632},
    {0xa0643296, 0x6e643296, 0xdcc86496, 0xf0643296},
    {0x6ec86432, 0x64c86432, 0xdc502814, 0xf0502814},
    {0x8cc86432, 0x506464c8, 0xdcc85032, 0xf0c85032},
}};

void write_set(const colour_table_t& table, int kind, D3DCOLOR* c1, D3DCOLOR* c2, D3DCOLOR* c3, D3DCOLOR* c4)
{
    const colour_set_t& set = table[kind >= 1 && kind <= 6 ? std::size_t(kind - 1) : 6];
    if (c1) *c1 = set[0];
    if (c2) *c2 = set[1];
    if (c3) *c3 = set[2];
    if (c4) *c4 = set[3];
}

} // namespace

void HitColorsFlash(int kind, D3DCOLOR* c1, D3DCOLOR* c2, D3DCOLOR* c3, D3DCOLOR* c4)
{
    write_set(flash_sets, kind, c1, c2, c3, c4);
}

void HitColorsGlow(int kind, D3DCOLOR* c1, D3DCOLOR* c2, D3DCOLOR* c3, D3DCOLOR* c4)
{
    write_set(glow_sets, kind, c1, c2, c3, c4);
}

void HitColorsGlowSoft(int kind, D3DCOLOR* c1, D3DCOLOR* c2, D3DCOLOR* c3, D3DCOLOR* c4)
{
    write_set(glow_soft_sets, kind, c1, c2, c3, c4);
}
