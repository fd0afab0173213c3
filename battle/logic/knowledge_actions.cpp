#include "battle/logic/knowledge_actions.h"

#include "base/random.h"
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/info/records.h"
#include "battle/logic/conditions.h"
#include "battle/logic/drops.h"
#include "battle/logic/unit_sides.h"
#include "battle/logic/use.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <vector>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t forgot_line = 136, suppressed_code = 13;
constexpr std::size_t kind_flags_at = 68;
constexpr std::uint8_t known_on_sight = 0x01;

bool immovable(const unit::unit_t& u)
{
    return info_byte(u, unit_info_bits::at) & unit_info_bits::exempt;
}

void forget(data::item_t& item)
{
    item.flags = (item.flags & ~std::uint32_t(data::item_t::name_known)) | data::item_t::name_hidden;
}

std::size_t identified_count(const std::vector<data::item_t>& items)
{
    return std::size_t(
        std::count_if(items.begin(), items.end(), [](const data::item_t& i) { return item_identified(i); }));
}

void shuffle_on(std::vector<data::item_t>& items)
{
    std::uint32_t& state = stream_state(shuffle_stream);
    xorshift32_t g{state};
    shuffle_from_second(items.begin(), items.end(), g);
    state = g.state;
}

} // namespace

bool item_identified(const data::item_t& item, bool ignore_name)
{
    if (!item.info || (item.info->u8(kind_flags_at) & known_on_sight)) return false;
    if ((item.is_equipment() && item.count != 0) || item.id == 0) return false;
    return ignore_name || (item.flags & data::item_t::name_known);
}

bool rev_log_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (subject.hit_state < 2 || !target.unit || !target.unit->has_hp() || immovable(*target.unit)) return false;
    const stratum::floor_t* floor = system ? system->floor_holder.floor : nullptr;
    if (dynamic_cast<unit::npc_unit_t*>(target.unit.get()) && floor)
        if (ai_t* ai = ai_of(*target.unit)) {
            const unit::rect_t area = target.unit->area();
            invert_cell_memory(*ai, area[0], area[1], *floor);
        }
    return true;
}

bool forget_item_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || subject.hit_state < 2 || !target.unit) return false;
    unit::unit_t& u = *target.unit;
    if (!(ally_byte(u) & 0x01) || !u.has_hp() || immovable(u)) return false;
    std::vector<data::item_t>& items = data::game_records().items.edit().items;
    stream_state(shuffle_stream); // the run record is written back with the bag
    if (effect->param(2) != 0) shuffle_on(items);

    std::vector<std::size_t> known;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (item_identified(items[i])) known.push_back(i);
    if (known.size() < 3) {
        for (data::item_t& item : items)
            if (item_identified(item, true)) forget(item);
    } else {
        std::uint32_t& state = stream_state(shuffle_stream);
        xorshift32_t g{state};
        shuffle_from_second(known.begin(), known.end(), g);
        state = g.state;
        const std::int32_t n = effect_count(*effect);
        const std::size_t keep = n < 0 ? known.size() / 2 : known.size() - std::min(known.size(), std::size_t(n));
        for (std::size_t at : known) {
            forget(items[at]);
            if (identified_count(items) <= keep) break;
        }
    }
    data::invalidate_inventory();

    if (effect->param(2) == 0) mark_item_code(*this, subject);
    u.reset_caches();
    if (act) act::add_show_log_4_copy(*act, log_line_t(bt_text_plain(forgot_line)).to_string());
    if (use && use->flag_a) subject.ids.push_back(suppressed_code);
    return true;
}

std::int32_t forget_item_evaluate(const unit::unit_t& target)
{
    if (immovable(target) || !(ally_byte(target) & 0x01)) return 2;
    return identified_count(data::game_records().items.ensure_decoded().items) > 0 ? 0 : 2;
}

} // namespace halvex::battle::logic
