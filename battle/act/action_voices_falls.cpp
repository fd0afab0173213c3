// The units an action felled and the voices its units say: who fell and in what order, the log
// line and the pose of each fall, and the voice codes each unit record carries.
#include "base/random.h"
#include "battle/act/orders.h"
#include "battle/act/presentation_steps.h"
#include "battle/act/record_line.h"
#include "battle/act/suborders.h"
#include "battle/act/timeline.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/text/bt_text_table.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>
#include <vector>

namespace halvex::battle::act::presentation {

namespace {

constexpr std::int32_t dead_motion = 5;
constexpr std::int32_t vanished = INT_MIN;
// The kind whose fall plays a sound and an effect of its own.
constexpr std::int32_t sounding_kind = 1011;
constexpr std::int32_t sounding_effect = 45;
constexpr int sound_text_id = 396; // group 0
constexpr int companion_fall_text = 139, strong_fall_text = 140, plain_fall_text = 141, object_fall_text = 184,
              felled_by_text = 301;
constexpr std::int32_t voice_player_fell_companion = 2;
constexpr wchar_t player_side_colour[] = L"[80ffff]";
constexpr wchar_t other_side_colour[] = L"[ff8000]";

bool low_byte(std::int32_t flags)
{
    return (flags & 0xFF) != 0;
}

// Every crash record of the subjects, in subject order: the subject's own, then per pile-up
// link its own and its timing one.
std::vector<const collision_t*> crash_records(const action_t& action)
{
    std::vector<const collision_t*> out;
    for (const subject_t& s : action.subjects) {
        if (s.detail) out.push_back(s.detail.get());
        for (const pileup_t* link = s.next.get(); link; link = link->next.get()) {
            if (link->detail) out.push_back(link->detail.get());
            if (link->own) out.push_back(link->own.get());
        }
    }
    return out;
}

// A crash record names only the unit's id: its kind comes from any record of the action
// that shows the same unit.
const detail::pre_unit_t* identity_of(const action_t& action, unit_id_t id)
{
    if (action.user.unit_id == id) return &action.user;
    for (const subject_t& s : action.subjects) {
        if (s.unit_id == id) return &s;
        for (const pileup_t* link = s.next.get(); link; link = link->next.get())
            if (link->unit_id == id) return link;
    }
    return nullptr;
}

action_t::fallen_t from_unit(const unit_t& u)
{
    return {.source = &u,
            .unit_id = u.unit_id,
            .kind_id = u.kind_id,
            .info = u.info,
            .area2 = u.area2,
            .party_flags = u.party_flags,
            .down = u.defeat_mark,
            .dead_reason = u.defeat_kind,
            .late_fall = u.removal_kind,
            .involved = false,
            .killer = nullptr};
}

std::wstring name_of(std::int32_t kind_id)
{
    return bt_text_get(1, kind_id).to_wstring();
}

std::string companion_text(std::int32_t kind_id)
{
    return log_line_t(bt_text_plain(companion_fall_text)).add_name(kind_id, player_side_colour).to_string().str();
}

} // namespace

bool skill_bit(const info::skillinf_t& skill, int bit)
{
    const std::uint64_t word = std::uint64_t(skill.flags2()) | (std::uint64_t(skill.flags()) << 32);
    return (word >> bit) & 1u;
}

void collect_fallen(action_t& action)
{
    action.fallen.reserve(action.fallen.size() + action.subjects.size() + 1);
    const std::vector<const collision_t*> crashes = crash_records(action);
    std::set<unit_id_t> named;
    for (const collision_t* c : crashes)
        named.insert(unit_id_t(c->unit_id));
    std::set<unit_id_t> listed;
    const user_t& user = action.user;
    if (user.defeat_mark != 0) listed.insert(user.unit_id);
    for (const subject_t& s : action.subjects) {
        if (s.defeat_mark == 0 && !(s.removal_kind > 0)) continue;
        action_t::fallen_t f = from_unit(s);
        f.involved = named.contains(s.unit_id) || s.detail || s.next;
        action.fallen.push_back(std::move(f));
        listed.insert(s.unit_id);
    }
    for (const collision_t* c : crashes) {
        const unit_id_t id = unit_id_t(c->unit_id);
        if (c->dead == 0 || !listed.insert(id).second) continue;
        action_t::fallen_t f;
        f.unit_id = id;
        if (const detail::pre_unit_t* known = identity_of(action, id)) {
            f.kind_id = known->kind_id;
            f.info = known->info;
        }
        f.area2 = c->area_now;
        f.party_flags = std::int32_t(c->party_flags);
        f.down = c->dead;
        f.involved = true;
        action.fallen.push_back(std::move(f));
    }
    if (user.defeat_mark != 0) {
        action_t::fallen_t f = from_unit(user);
        f.killer = action.defeater;
        action.fallen.push_back(std::move(f));
    }
}

std::string fall_text(const action_t& action, const action_t::fallen_t& fallen)
{
    if (fallen.info && fallen.info->inert())
        return log_line_t(bt_text_plain(object_fall_text))
            .add_name(fallen.kind_id, other_side_colour)
            .to_string()
            .str();
    if (fallen.dead_reason == 2) {
        const unit_t& by = fallen.killer ? *fallen.killer : static_cast<const unit_t&>(action.user);
        return log_line_t(bt_text_plain(felled_by_text))
            .add_name(fallen.kind_id, other_side_colour)
            .add_colour(low_byte(by.party_flags) ? player_side_colour : other_side_colour)
            .fill(log_line_t::text_kind, name_of(by.kind_id))
            .to_string()
            .str();
    }
    const int id = fallen.dead_reason < 3 ? plain_fall_text : strong_fall_text;
    return log_line_t(bt_text_plain(id)).add_name(fallen.kind_id, other_side_colour).to_string().str();
}

void present_fallen(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing,
                    const action_t& action)
{
    if (action.fallen.empty()) return;
    const double end = std::max({timing.at(9), timing.at(4), timing.at(7)});
    node_ptr l7 = timelines.side.node_at(timing.at(7));
    node_ptr l9 = timelines.side.node_at(timing.at(9));
    node_ptr q = timelines.main.node_at(end);
    // The fallen player keeps its dead pose for as long as its actor exists.
    for (const action_t::fallen_t& f : action.fallen) {
        if (!(f.party_flags & 1)) continue;
        const auto pose = std::make_shared<int>(0);
        node_ptr& log_node = f.involved ? l9 : l7;
        log_node = push_command(iface, log_node, iface.dynamic_log(action.sequence, companion_text(f.kind_id)));
        const node_ptr posed = push_command(iface, q, iface.set_motion(view_id(f.unit_id), dead_motion, pose, {}));
        q = push_command(iface, posed, iface.attach_to_actor(view_id(f.unit_id), pose));
    }
    bool companion_down = false;
    for (const action_t::fallen_t& f : action.fallen) {
        if (f.party_flags & 1) continue;
        if (f.down == 1 && (f.party_flags & 0xFF00) != 0) companion_down = true;
        const auto pose = std::make_shared<int>(0);
        node_ptr node = l7;
        bool vanish = false;
        if (f.late_fall != 0) {
            // A late fall shows on the user's sequence, without a line.
            node = timelines.main.node_at(timing.at(7));
        } else if (f.down == vanished) {
            vanish = true;
        } else if (!(f.info && f.info->fixed_hp())) {
            node_ptr& log_node = f.involved ? l9 : l7;
            // A text missing from the table (already reported by the table) gives no empty line.
            const std::string text = low_byte(f.party_flags) ? companion_text(f.kind_id) : fall_text(action, f);
            if (!text.empty()) log_node = push_command(iface, log_node, iface.dynamic_log(action.sequence, text));
            if (f.kind_id == sounding_kind) {
                push_command(iface, node,
                             iface.play_se(bt_text_get(0, sound_text_id).str(),
                                           bt_config_get_float(bt_setting::death_sound_volume, 1.0f)));
                if (f.source) {
                    const stratum::grid_rect_t at = rect_of(f.source->area);
                    push_command(iface, push_wait_time(iface, node, 0.1),
                                 iface.play_effect_info(sounding_effect, at, view_id(f.source->unit_id), at));
                }
            }
        }
        present_fall(iface, node,
                     {.unit = f.unit_id,
                      .kind_id = f.kind_id,
                      .area = f.area2,
                      .skip_call = low_byte(f.party_flags) != 0,
                      .kill_result = (f.party_flags & 0x400) != 0,
                      .quiet = vanish,
                      .pose = pose,
                      .fall_mode = f.late_fall,
                      .flags = {f.info && (f.info->behaviour_flags() & info::unitinf_t::fall_wait_bit),
                                f.info && (f.info->stat_flags() & info::unitinf_t::fall_no_extra_wait_bit)}});
    }
    const user_t& user = action.user;
    if (companion_down && (user.party_flags & 1) && user.info && user.info->speaks_reactions() && !user.held)
        push_command(iface, timelines.side.node_at(timing.at(9)),
                     iface.speak({{user.kind_id, 0, voice_player_fell_companion}}, {}));
}

namespace {

// Says the code at `at` when the list holds it, and takes it out.
void say_once(Interface::interface_t& iface, timeline_pair_t& timelines, const pre_unit_t& r,
              std::vector<std::int32_t>& voices, std::int32_t code, double at)
{
    const auto found = std::find(voices.begin(), voices.end(), code);
    if (found == voices.end()) return;
    voices.erase(found);
    push_command(iface, timelines.side.node_at(at), iface.speak({{r.kind_id, 0, code}}, r.marks));
}

void unit_voices(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing,
                 const action_t& action, pre_unit_t& r, double offset)
{
    if (r.held || !(r.info && r.info->speaks_reactions())) return;
    std::vector<std::int32_t> voices = std::exchange(r.ids, {});
    std::vector<std::int32_t> choices = std::exchange(r.more, {});
    std::sort(choices.begin(), choices.end());
    choices.erase(std::unique(choices.begin(), choices.end()), choices.end());
    if (!choices.empty() && choices.front() == 0) choices.erase(choices.begin());
    if (!choices.empty()) voices.push_back(choices[global_xorshift_next() % choices.size()]);
    std::sort(voices.begin(), voices.end());
    voices.erase(std::unique(voices.begin(), voices.end()), voices.end());
    if (voices.empty()) return;
    // The second of each pair says nothing new once the first is said.
    for (const auto& [first, second] : {std::pair{33, 34}, std::pair{15, 16}, std::pair{15, 17}, std::pair{16, 17}}) {
        const bool both = std::binary_search(voices.begin(), voices.end(), first) &&
                          std::binary_search(voices.begin(), voices.end(), second);
        if (both) voices.erase(std::find(voices.begin(), voices.end(), second));
    }
    if (action.use_flags & 0x01) {
        say_once(iface, timelines, r, voices, 12, offset + timing.at(2));
        say_once(iface, timelines, r, voices, 13, offset + timing.at(2));
    }
    if (action.use_flags & 0x02) {
        say_once(iface, timelines, r, voices, 33, timing.at(9));
        say_once(iface, timelines, r, voices, 34, timing.at(9));
    }
    const node_ptr at = timelines.side.node_at(timing.at(4));
    for (const std::int32_t code : voices)
        push_command(iface, at, iface.speak({{r.kind_id, 0, code}}, r.marks));
}

} // namespace

void present_unit_voices(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing,
                         action_t& action)
{
    for (subject_t& s : action.subjects) {
        unit_voices(iface, timelines, timing, action, s, 0.0);
        for (pileup_t* link = s.next.get(); link; link = link->next.get())
            unit_voices(iface, timelines, timing, action, *link, link->crash_time);
    }
    unit_voices(iface, timelines, timing, action, action.user, 0.0);
}

} // namespace halvex::battle::act::presentation
