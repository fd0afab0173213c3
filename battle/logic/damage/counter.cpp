#include "battle/logic/damage/counter.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_actions.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/params.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/damage/damage.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <memory>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t counter_passive = 46;
constexpr std::int32_t condition_kind = 4;

std::int32_t race_key(const unit::unit_t& u)
{
    return u.current_race ? u.current_race->key() : 0;
}

// A counter's announcement line that the counter can hide later: the line keeps the shown flag
// alive and refers to it, so the flag the counter clears is the one the log reads.
std::shared_ptr<bool> announce_counter(act::action_t& act, std::int32_t text_id, const unit::unit_t& named)
{
    auto shown = std::make_shared<bool>(true);
    const act::text_t line = log_line_t(bt_text_plain(text_id)).add_race_name(race_key(named)).to_string();
    auto so = std::make_unique<act::show_log_t<4>>(act::text_t(line), std::weak_ptr<void>(shown));
    so->handle = shown;
    act.add_suborder(std::move(so));
    return shown;
}

} // namespace

void counter_attack(action_t& attack, act::subject_t& subject, fighter_t& receiver, std::uint8_t shot_flag,
                    double damage)
{
    (void)subject;
    (void)shot_flag;
    if (!attack.effect || !attack.act || !attack.user || !attack.user->unit || !receiver.unit) return;
    const attack_params_t p(*attack.effect);
    if (!(p.flags_a & attack_params_t::cat_a) || (p.flags_b & attack_params_t::no_counter)) return;
    if (attack.carrier || (attack.use && attack.use->flag_a)) return;
    fighter_t& user = *attack.user;
    unit::unit_t& user_unit = *user.unit;
    if (const ai_t* ai = ai_of(user_unit); ai && ai->rank >= 1) return;
    act::action_t& act = *attack.act;

    passive_view_t view{nullptr, receiver.unit.get()};
    for (const auto& [entry, count] : view.entries(counter_passive)) {
        const std::int32_t race_filter = entry->arg(1);
        if (race_filter != 0 && race_filter != race_of(user_unit)) continue;
        if (!entry->counter_without_damage() && !(damage > 0.0)) continue;
        const info::skillinf_t* row = find_skillinf_by_key(entry->arg(0));
        if (!row) continue;

        const std::int32_t text_id = entry->arg(2);
        std::shared_ptr<bool> line_u, line_r;
        if (text_id != 0) {
            line_u = announce_counter(act, text_id, user_unit);
            line_r = announce_counter(act, text_id, *receiver.unit);
        }
        const std::int32_t display = row->display_id();
        const bool named = display != 0 && (std::uint32_t(display) >> 24) != 0x23;
        const std::vector<const info::skillinf_t*> rows = effect_list(*row);

        bool struck = false, any_attack_row = false;
        for (const info::skillinf_t* r : rows) {
            if (r->kind() != row_bits::attack_kind) continue;
            any_attack_row = true;
            const double hp = user.hp_clamped();
            std::uint8_t shot = 0;
            const double d = compute_damage(
                {receiver, view, user, *r, hp, nullptr, nullptr, nullptr, nullptr, nullptr, false, false}, shot);
            const double after = hp - d;
            store_param(user, param::hp, after);
            show_hp_change(act.user, user, hp, after, -d);
            if (d > 0.0)
                if (ai_t* ai = ai_of(*receiver.unit)) ai->attack_bits |= std::uint32_t(user_unit.flags);
            if (entry->counter_claims_kill() && after < 1.0) user.killer_ref = receiver.unit;
            if (entry->counter_logs() && act.user.hp_ex) {
                const std::int32_t n = act.user.hp_ex->shown();
                const std::int32_t shown_n = n == INT32_MIN ? INT32_MAX : std::abs(n);
                log_line_t line;
                if (named && !bt_text_get(1, row->key()).empty() && n <= 0)
                    line = log_line_t(bt_text_plain(219))
                               .add_race_name(race_key(user_unit))
                               .add_number(shown_n)
                               .add_skill(row->key());
                else
                    line = log_line_t(bt_text_plain(n > 0 ? 26 : 23))
                               .add_race_name(race_key(user_unit))
                               .add_number(shown_n)
                               .add_colour(L"[]");
                act::add_show_log_4_copy(act, line.to_string());
            }
            if (d > 0.0 && act.user.info && act.user.info->speaks_reactions() && user_unit.hp() < 1.0)
                act.user.ids.push_back(16);
            struck = true;
        }
        if (struck && line_u) *line_u = false;

        // Condition rows go to the user through condition actions. A no-effect report on a
        // user already announced swaps the announcement for a line naming the receiver.
        bool applied = false, fired = false;
        for (const info::skillinf_t* r : rows) {
            if (r->kind() != condition_kind) continue;
            use_t row_use(r);
            condition_t give(&act, &receiver, attack.use_set, &row_use, r, nullptr);
            std::int32_t outcome = 0;
            const auto swap_lines = [&] {
                if (!line_u || !line_r || !*line_u || !*line_r) return;
                line_u.reset();
                line_r = announce_counter(act, text_id, *receiver.unit);
                fired = true;
            };
            if (give.deliver(act.user, outcome, user, struck || !any_attack_row, swap_lines)) applied = true;
        }
        if (applied) {
            if (fired && line_r && (!line_u || *line_u))
                *line_r = false;
            else if (line_u)
                *line_u = false;
        }

        if (struck && named) {
            auto effect = std::make_unique<act::singly_so>();
            effect->singly_id = display;
            effect->from_unit = effect->to_unit = act::unit_id_t(user_unit.id);
            effect->from_area = effect->to_area = user_unit.area();
            effect->offset = 0.0;
            act.add_suborder(std::move(effect));
        }
    }
}

} // namespace halvex::battle::logic
