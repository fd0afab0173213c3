#include "battle/info/record_predicates.h"

#include "battle/info/tables.h"

namespace halvex::info {

bool effect_is_hostile(const skillinf_t& effect)
{
    switch (effect.kind()) {
    case 2:
    case 9:
    case 11:
    case 18:
    case 34: return true;
    case 4: {
        const conditioninf_t* c = find_conditioninf(effect.param(0));
        return c && (c->flags51() & conditioninf_t::turns_target_bit);
    }
    case 8: return effect.param(0) < 0 || effect.param(1) < 0 || effect.param(2) < 0;
    default: return false;
    }
}

bool target_filter_accepts(std::uint8_t f, std::uint8_t t0, std::uint8_t t1)
{
    if (!(f & 0x7E)) return true;
    bool any = false;
    if (f & 0x02) any |= (t0 & 1) != 0;
    if (f & 0x04) any |= (t0 & 2) != 0;
    if (f & 0x08) any |= (t1 & 1) != 0;
    if (f & 0x10) any |= (t1 & 2) != 0;
    if (f & 0x20) any |= (t1 & 4) != 0 || (t0 & 0x0C) != 0;
    return (f & 1) ? any : !any;
}

int flag_class(const std::uint8_t* flag_bytes)
{
    const std::uint8_t b = flag_bytes[1];
    if (b & 2) return 2;
    return b ? 1 : 0;
}

int item_place_class(const unitinf_t& info)
{
    const std::int32_t type = info.type();
    const std::uint8_t flags = info.weapon_kind_bits();
    const std::uint32_t kind = std::uint32_t(info.generic_id());
    if (type == 6) return 6;
    if (type == 7)
        for (int bit = 0; bit < 5; ++bit)
            if (flags >> bit & 1) return 1 + bit;
    if (type == 8) return 7;
    if (type == 9) return 8;
    if (kind >= 0x21000020u && kind <= 0x21000024u) return int(kind - 0x21000020u) + 1;
    if (kind == 0x21000030u) return 7;
    if (kind == 0x21000040u || kind == 0x21000080u || kind == 0x21000081u) return 8;
    if (kind == 0x21000050u) return 6;
    if (kind >= 0x21000060u && kind <= 0x21000063u) return int(kind - 0x21000060u) + 9;
    return 13;
}

} // namespace halvex::info
