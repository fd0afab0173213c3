#include "battle/data/item.h"

#include "battle/info/records.h"

#include <cstring>
#include <tuple>

namespace halvex::data {
namespace {
constexpr std::uint32_t stored_form_bits = 0x02 | 0x04 | 0x40;
} // namespace

bool is_stackable_type(std::int32_t type)
{
    return type == 6 || type == 10 || type == 11;
}

bool is_equipment_type(std::int32_t type)
{
    return type >= 7 && type <= 9;
}

float item_t::rot() const
{
    float f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

void item_t::set_rot(float rot)
{
    std::memcpy(&value, &rot, sizeof rot);
}

std::int32_t item_t::type() const
{
    return info ? info->type() : 11;
}

bool item_t::operator==(const item_t& o) const
{
    return id == o.id && flags == o.flags && count == o.count && value == o.value && extra[0] == o.extra[0] &&
           extra[1] == o.extra[1];
}

item_t item_t::make(const info::unitinf_t* info, int naming_mode)
{
    item_t item;
    if (!info) return item;
    item.id = info->key();
    item.info = info;
    const bool piece = is_equipment_type(info->type());
    item.flags = piece ? std::uint32_t(equipment) : 0u;
    if (naming_mode == 1 && item.id != 0) item.flags |= name_hidden;
    if (naming_mode >= 2 && item.id != 0)
        item.flags = piece ? std::uint32_t(equipment | name_known) : std::uint32_t(name_known);
    item.count = piece ? 0 : 1;
    return item;
}

bool item_t::is_name_known() const
{
    if (id == 0) return false;
    if (flags & (name_hidden | name_known)) return flags & name_known;
    return info && (info->item_flags() & info::unitinf_t::known_on_sight_bit);
}

std::uint32_t item_t::effective_flags() const
{
    std::uint32_t f = flags;
    if (!(f & (name_hidden | name_known)))
        f |= (id != 0 && info && (info->item_flags() & info::unitinf_t::known_on_sight_bit)) ? name_known : name_hidden;
    return f & ~stored_form_bits;
}

int item_t::slot_count() const
{
    return info && (info->item_flags() & info::unitinf_t::two_appends_bit) ? 2 : 1;
}

std::int32_t item_t::append_count() const
{
    if (!is_equipment()) return 0;
    std::int32_t n = 0;
    for (int s = 0; s < slot_count(); ++s)
        n += extra[s] > 0;
    return n;
}

bool item_t::has_append(std::int32_t v) const
{
    if (!is_equipment()) return false;
    for (int s = 0; s < slot_count(); ++s)
        if (extra[s] == v) return true;
    return false;
}

std::int32_t item_t::append_total() const
{
    return append_count() + ((flags & extra_append) ? 1 : 0);
}

std::int32_t item_t::unlock_flags() const
{
    if (info && is_stackable_type(info->type()) && info->sub_kind() != 0) return info->unlock_bits();
    return std::int32_t(0x80000000u);
}

std::int32_t item_stack_init(const info::unitinf_t* info)
{
    return info && is_stackable_type(info->type()) ? info->initial_stack() : 1;
}

std::int32_t item_stack_limit(const info::unitinf_t* info)
{
    return info && is_stackable_type(info->type()) ? info->limit_or_class() : 1;
}

bool item_t::same_item(const item_t& a, const item_t& b)
{
    if (a.id != b.id || a.effective_flags() != b.effective_flags()) return false;
    if (!a.is_equipment()) return true;
    return a.value == b.value && a.extra[0] == b.extra[0] && a.extra[1] == b.extra[1];
}

bool item_t::same_item_exact(const item_t& a, const item_t& b)
{
    if (!same_item(a, b)) return false;
    if (a.is_equipment()) return a.count == b.count;
    return a.count == b.count && a.rot() == b.rot();
}

bool item_t::less(const item_t& a, const item_t& b)
{
    if (a.id != b.id) return a.id < b.id;
    const std::uint32_t fa = a.effective_flags(), fb = b.effective_flags();
    if (fa != fb) return fa < fb;
    if (a.is_equipment() != b.is_equipment()) return !a.is_equipment();
    if (!a.is_equipment()) {
        if (a.count != b.count) return a.count < b.count;
        return a.rot() < b.rot();
    }
    return std::tuple(a.level(), a.extra[0], a.extra[1], a.count) <
           std::tuple(b.level(), b.extra[0], b.extra[1], b.count);
}

} // namespace halvex::data
