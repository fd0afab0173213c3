#include "battle/logic/effects/zone_actions.h"

#include "base/clock.h"
#include "base/seams.h"
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item.h"
#include "battle/data/reset.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/core/params.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/valet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>

namespace halvex::battle::logic {

namespace {

// The smallest HP above 1, and the smallest change a sacrifice reports.
constexpr double sacrifice_hp = 1.0000000000000002;
constexpr double least_loss = std::numeric_limits<double>::min();
constexpr std::int32_t sacrifice_line = 28, player_sacrificed_line = 129, absorbed_line = 26;
constexpr std::int32_t zone_placed_line = 128;
constexpr std::uint32_t sacrificed_variable = 25;
constexpr std::int32_t pile_up_cue = 12;
constexpr std::int32_t damage_dealt = INT_MIN;
constexpr double fragment_lifetime = 30.0; // seconds an unmatched fragment is kept
constexpr const wchar_t* item_colour = L"[ffff40]";

bool exempt_target(const unit::unit_t& u)
{
    return current_info(u).inert();
}

void log_named_line(act::action_t& act, std::int32_t text_id, const unit::unit_t& u)
{
    log_line_t line(bt_text_plain(text_id));
    unit_log_name(line, u);
    act::add_show_log_4_copy(act, line.add_colour(L"[]").to_string());
}

struct fragment_store_t {
    std::multimap<double, message_fragment_t> fragments; // by the time they were made
    fragment_clock_t* clock = nullptr;
    double now() const { return clock ? clock->now() : now_seconds(); }
};
fragment_store_t& fragment_store()
{
    static fragment_store_t s;
    return s;
}

// A valet is known to the game by its valet id; any other unit by its unit id.
std::uint32_t unit_game_id(const unit::unit_t& u)
{
    if (const auto* valet = dynamic_cast<const unit::valet_unit_t*>(&u)) return std::uint32_t(valet->valet_id);
    return std::uint32_t(u.id);
}

bool unit_key_matches(std::uint32_t key, const unit::unit_t& u)
{
    switch (key >> 24) {
    case 0x00: return u.race && std::uint32_t(u.race->key()) == key;
    case 0x20: return unit_game_id(u) == key;
    default: return false;
    }
}

bool use_key_matches(std::uint32_t key, const use_t* use, const info::skillinf_t* effect)
{
    const std::uint32_t category = key >> 24;
    if (category >= 2 && category <= 8) return use && std::uint32_t(use->item_id) == key;
    if (category == 0x10) return effect && std::uint32_t(effect->id()) == key;
    return false;
}

} // namespace

bool sacrifice_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || !act || subject.hit_state < 2 || !target.unit || !target.unit->has_hp() ||
        exempt_target(*target.unit))
        return false;
    unit::unit_t& u = *target.unit;
    const double before = target.hp_clamped();
    store_param(target, param::hp, sacrifice_hp);
    const double lost = std::max(before - sacrifice_hp, least_loss);
    act::make_hp_ex(subject, -lost, before, sacrifice_hp, target.max_hp, u.is_in_pinch() ? 1 : 0);

    log_line_t line(bt_text_plain(sacrifice_line));
    unit_log_name(line, u);
    // Whatever the HP was, the line shows the 1 left.
    act::add_show_log_4_copy(*act, line.add_number(1).to_string());

    const bool asks_for_cues = subject.info && subject.info->speaks_reactions();
    if (asks_for_cues && (act->use_flags & 0x01) && !effect->flag2(info::skillinf_t::no_cue_bit))
        subject.ids.push_back(pile_up_cue);

    if (ally_byte(u) & 0x01) {
        if (system) system->field_effects.mirrored = -1;
        data::set_signed_variable(sacrificed_variable, 1);
        log_line_t player_line(bt_text_plain(player_sacrificed_line));
        unit_log_name(player_line, u);
        act::add_show_log_4_copy(*act, player_line.to_string());
    }
    return true;
}

bool add_zone_t::is_hit(fighter_t& target)
{
    if (!system || !user || !user->unit || !target.unit) return false;
    if (system->lowers.any_in_rect(user->unit->area())) return false;
    const auto [it, added] = hit_cache.try_emplace(target.unit.get(), 0);
    return it->second == 0;
}

bool add_zone_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || !act || !system || !user || !user->unit) return false;
    const unit::unit_t& by = *user->unit;
    const unit::rect_t area = by.area();
    if (subject.hit_state >= 2 && is_hit(target)) {
        if (const info::unitinf_t* info = info_table_find(effect->param(0))) {
            // The object's actor stays hidden until the suborder holding the token plays.
            auto token = std::make_shared<std::int32_t>(0);
            if (system->add_floor_object(info, {area[0], area[1]}, 0, 0, token, false).object) {
                act->add_suborder(act::make_discard_object_3(std::move(token)));
                log_named_line(*act, zone_placed_line, by);
                return true;
            }
        }
    }
    system->lowers.any_in_rect_if(area, zone_blocker_line_t{*act});
    return false;
}

bool req_step_t::apply(act::subject_t&, fighter_t& target)
{
    // The steal, take and appraise actions keep their two taken flags in `result_g`.
    if (target.result_g != 0 && user && system && !system->awards().any_marked_enemy_alive())
        user->step_requested = true;
    return true;
}

bool absorb_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!effect || !act || !user || !user->unit || !target.unit || exempt_target(*target.unit)) return false;
    const std::int32_t counts = effect->param(0);
    if (!(counts & 0x02) && subject.hit_state < 2) return false;
    if (!(counts & 0x01) && !target.unit->has_hp()) return false;

    double amount = 0.0;
    if (effect->param(1) == damage_dealt) {
        if (!(target.dealt > 0.0)) return false;
        amount = double(effect->fparam(0)) * target.dealt;
    } else {
        amount = double(effect->fparam(0)) * action_param(target, effect->param(1), 0.0) + double(effect->fparam(1));
    }
    // At least 1 HP; a formula that is not a number gives 1 as well.
    const double a = std::isnan(amount) ? 1.0 : std::max(1.0, std::floor(amount));

    const double old_hp = user->hp_clamped();
    double new_hp = old_hp + a;
    // Absorbing stops at the maximum, as every recovery does (an HP above it is left alone).
    new_hp = std::min(new_hp, std::max(old_hp, user->max_hp));
    const double gained = new_hp - old_hp;
    store_param(*user, param::hp, new_hp);
    show_hp_change(act->user, *user, old_hp, new_hp, gained);
    act->user.amount += gained;
    absorbed += gained;
    return true;
}

void absorb_t::after_compute(const targets_t&, std::int32_t)
{
    if (!(absorbed > 0.0)) return;
    if (act && act->user.hp_ex && user && user->unit) {
        log_line_t line(bt_text_plain(absorbed_line));
        unit_log_name(line, *user->unit);
        const double shown = std::min(std::trunc(absorbed), double(INT_MAX));
        act::add_show_log_4_copy(*act, line.add_number(std::int32_t(shown)).add_colour(L"[]").to_string());
    }
    absorbed = 0.0;
}

bool message_t::before_compute(const targets_t&)
{
    if (!effect || !act || effect->param(0) == 0 || !user || !user->unit) return true;
    log_line_t line(bt_text_plain(effect->param(0)));
    fragment_store_t& s = fragment_store();
    const double cutoff = s.now() - fragment_lifetime;
    for (auto it = s.fragments.begin(); it != s.fragments.end();) {
        const message_fragment_t& f = it->second;
        if (unit_key_matches(f.unit_key, *user->unit) && use_key_matches(f.use_key, use, effect)) {
            line.fill(f.tag_kind, f.text.to_wstring(), f.colour);
            it = s.fragments.erase(it);
        } else if (it->first <= cutoff) {
            it = s.fragments.erase(it);
        } else {
            ++it;
        }
    }
    unit_log_name(line, *user->unit);
    bt_text_t text = line.to_string();
    act::add_show_log_5(*act, text);
    return true;
}

void remember_item_fragment(std::uint32_t unit_key, std::uint32_t use_key, const data::item_t& item)
{
    if (!item.info) return;
    const bt_text_t name = data::format_item_name(item, {0, 5, 10, 3, 8, true, true, false});
    remember_fragment({unit_key, use_key, log_line_t::item, item_colour, name});
}

void remember_fragment(message_fragment_t fragment)
{
    fragment_store_t& s = fragment_store();
    // Fragments of the same second keep the order they came in.
    s.fragments.emplace_hint(s.fragments.end(), s.now(), std::move(fragment));
}

std::vector<message_fragment_t> message_fragments()
{
    std::vector<message_fragment_t> out;
    for (const auto& [time, fragment] : fragment_store().fragments)
        out.push_back(fragment);
    return out;
}

void forget_message_fragments()
{
    fragment_store().fragments.clear();
}

void set_fragment_clock(fragment_clock_t* clock)
{
    seams::note("set_fragment_clock", clock);
    fragment_store().clock = clock;
}

void register_fragment_reset()
{
    data::set_reset_hook(data::reset_hook::message_fragments, forget_message_fragments);
}

} // namespace halvex::battle::logic
