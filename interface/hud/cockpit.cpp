#include "interface/hud/cockpit.h"

#include "core/core.h"
#include "interface/actor/footer.h"
#include "interface/hud/caption_drawer.h"
#include "interface/hud/dp_drawer.h"
#include "interface/hud/hp_drawers.h"
#include "interface/hud/hud_states.h"
#include "interface/hud/player_drawers.h"
#include "interface/implement.h"
#include "interface/radar/radar.h"
#include "interface/screen/screen_effects.h"
#include "menu/widget/frame_box.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace halvex::Interface {

namespace {

// A panel that the valet operations may still touch: alive, not removed, still registered.
std::shared_ptr<vl_drawer_t> usable(const std::weak_ptr<vl_drawer_t>& slot)
{
    auto drawer = slot.lock();
    return drawer && drawer->placed && drawer->attached() ? drawer : nullptr;
}

// The player's HP panel is held by the core's suicider registry too: dropping the cockpit's
// reference alone would leave a replaced panel on screen.
void retire(std::shared_ptr<pc_drawer_t>& drawer)
{
    if (drawer) drawer->remove();
    drawer.reset();
}

// The live panel of the id while it is registered; none for id 0.
std::shared_ptr<vl_drawer_t> find_attached(const std::map<std::int32_t, std::weak_ptr<vl_drawer_t>>& map,
                                           std::int32_t id)
{
    if (id == 0) return nullptr;
    const auto found = map.find(id);
    if (found == map.end()) return nullptr;
    auto drawer = found->second.lock();
    return drawer && drawer->attached() ? drawer : nullptr;
}

} // namespace

valet_relocater_t::valet_relocater_t(std::weak_ptr<cockpit_t> cockpit, bool immediate)
    : cockpit(std::move(cockpit)), immediate(immediate)
{
}

void valet_relocater_t::on_suicide(bool forced)
{
    if (forced || !pending) return;
    pending = false;
    if (auto owner = cockpit.lock()) owner->relocate_valet_drawers(immediate);
}

cockpit_t::cockpit_t(implement_t& implement)
    : implement(&implement), core(&implement.core()), log(core), states(std::make_shared<hud_states_t>())
{
    widget::set_frame_backdrop(true);
    core->draws.add(states);
}

cockpit_t::~cockpit_t()
{
    retire(pc_drawer);
}

void cockpit_t::set_player(std::int32_t kind_id, std::int32_t level, const values_t& current, const values_t& maximum,
                           std::int32_t floor)
{
    retire(pc_drawer);
    pc_drawer = make_pc_drawer(*core, kind_id, level, current.hp, maximum.hp, true);
    mp_drawer.reset();
    mp_drawer = make_mp_drawer(*core, current.mp, maximum.mp, true);
    tp_drawer.reset();
    tp_drawer = make_tp_drawer(*core, current.tp, maximum.tp, true);
    floor_drawer.reset();
    floor_drawer = make_floor_drawer(*core, floor, true);
    for (std::uint8_t which : {0, 1}) {
        caption_drawers[which].reset();
        caption_drawers[which] = make_caption_drawer(*core, which);
    }
}

void cockpit_t::push_caption(const basic_string_t<char>& text1, const basic_string_t<char>& text2,
                             const std::weak_ptr<void>& holder, std::uint8_t which)
{
    if (which == 1 && caption_drawers[0]) {
        for (auto& entry : caption_drawers[0]->entries)
            if (entry.text1.view() == text1.view() && entry.text2.empty()) entry.holder.reset();
    }
    const auto& drawer = caption_drawers[which ? 1 : 0];
    if (!drawer) return;
    if (text1.empty() && text2.empty()) return;
    drawer->entries.push_back({text1, text2, which, holder});
    if (drawer->state == caption_drawer_t::idle || drawer->state == caption_drawer_t::fading_out)
        drawer->state = caption_drawer_t::fading_in;
    drawer->lay_out(drawer->entries.back());
    if (which == 1) drawer->group->set_alpha(1.0);
}

void cockpit_t::set_radar_mode(std::int32_t mode)
{
    Interface::set_radar_mode(radar, *implement, mode);
}

void cockpit_t::add_valet_drawer(std::int32_t kind_id, std::int32_t level, double hp, double max_hp, bool immediate)
{
    if (kind_id == 0) return;
    std::weak_ptr<vl_drawer_t>& slot = valets_by_kind[kind_id];
    if (auto drawer = usable(slot)) {
        if (drawer->level != level) {
            drawer->level = level;
            drawer->refresh_level();
        }
        if (drawer->set_vl_hp(hp, max_hp, immediate)) drawer->refresh_hp(false);
        return;
    }
    slot = make_vl_drawer(*core, kind_id, level, hp, max_hp, true);
    relocate_valets(immediate);
}

void cockpit_t::bind_valet_drawer(std::int32_t unit_id, order_t order, std::int32_t& kind_id, bool immediate)
{
    if (unit_id == 0) return;
    if (kind_id == 0) {
        const auto found = valets_by_unit.find(unit_id);
        if (found == valets_by_unit.end()) return;
        if (auto drawer = found->second.lock()) {
            kind_id = drawer->key_kind_id;
            drawer->order_key = 0xffffffff;
            drawer->order_flag = false;
        }
        valets_by_unit.erase(found);
        relocate_valets(immediate);
        return;
    }
    const auto found = valets_by_kind.find(kind_id);
    if (found == valets_by_kind.end()) return;
    const auto drawer = usable(found->second);
    if (!drawer) {
        valets_by_kind.erase(found);
        return;
    }
    drawer->order_key = order.key;
    drawer->order_flag = order.flag;
    std::weak_ptr<vl_drawer_t>& bound = valets_by_unit[unit_id];
    if (bound.lock() != drawer) {
        bound = drawer;
        relocate_valets(immediate);
    }
}

void cockpit_t::remove_valet_drawer(std::int32_t unit_id, bool immediate)
{
    std::int32_t kind_id = 0;
    bind_valet_drawer(unit_id, {}, kind_id, immediate);
    if (kind_id == 0) return;
    const auto found = valets_by_kind.find(kind_id);
    if (found == valets_by_kind.end()) return;
    if (auto drawer = usable(found->second)) {
        drawer->placed = false;
        drawer->move_to(-300.0f, drawer->position.y, immediate, true);
        std::erase_if(valets_by_unit, [&](const auto& entry) { return entry.second.lock() == drawer; });
    }
    valets_by_kind.erase(found);
    relocate_valets(immediate);
}

std::shared_ptr<vl_drawer_t> cockpit_t::find_kind_valet_drawer(std::int32_t kind_id) const
{
    return find_attached(valets_by_kind, kind_id);
}

std::shared_ptr<vl_drawer_t> cockpit_t::find_valet_drawer(std::int32_t unit_id) const
{
    return find_attached(valets_by_unit, unit_id);
}

void cockpit_t::relocate_valets(bool immediate)
{
    auto pending = relocater.lock();
    if (pending && pending->attached()) {
        if (immediate) pending->immediate = true;
        return;
    }
    auto made = std::make_shared<valet_relocater_t>(weak_from_this(), immediate);
    core->advancers.add(made);
    core->suiciders.add(made);
    relocater = made;
}

void cockpit_t::relocate_valet_drawers(bool immediate)
{
    struct row_t {
        std::uint32_t key;
        bool flag;
        std::int32_t kind_id;
        std::shared_ptr<vl_drawer_t> drawer;
    };
    std::vector<row_t> rows;
    for (const auto& [kind_id, slot] : valets_by_kind)
        if (auto drawer = slot.lock()) rows.push_back({drawer->order_key, drawer->order_flag, kind_id, drawer});
    std::sort(rows.begin(), rows.end(), [](const row_t& a, const row_t& b) {
        return std::tie(a.flag, a.key, a.kind_id) < std::tie(b.flag, b.key, b.kind_id) ||
               (std::tie(a.flag, a.key, a.kind_id) == std::tie(b.flag, b.key, b.kind_id) &&
                std::less<>()(a.drawer.get(), b.drawer.get()));
    });

    auto dp = dp_drawer.lock();
    if (rows.empty()) {
        if (!dp) return;
        if (immediate)
            dp->hide(true);
        else if (dp->hide_delay < 0.0)
            dp->hide_delay = 0.1;
        return;
    }
    if (dp && dp->attached()) {
        // A panel already sliding out after its hide comes back too: otherwise it would leave
        // while valets are listed.
        const bool leaving = dp->move && dp->move->remove_on_arrival;
        if (dp->hide_delay >= 0.0 || leaving) dp->show(immediate);
    } else {
        dp = make_dp_drawer(*core, hud_visibility());
        dp_drawer = dp;
        dp->show(immediate);
    }
    dp->set_value(dp_value, false);
    std::int32_t slot = 1; // row 0 would overlap the DP panel
    for (const row_t& row : rows)
        row.drawer->place(slot++, immediate);
}

void cockpit_t::make_scope(int level, std::weak_ptr<void> holder, bool start_visible)
{
    if (screen_effects) screen_effects->make_scope(level, std::move(holder), start_visible);
}

void cockpit_t::show_loss(bool show, bool immediate)
{
    if (screen_effects) screen_effects->show_loss(show, immediate);
}

void cockpit_t::set_dark(std::int32_t key, float darkness)
{
    if (screen_effects) screen_effects->set_dark(key, darkness);
}

dark_state_t cockpit_t::dark_state() const
{
    return screen_effects ? screen_effects->dark_state() : dark_state_t{};
}

double cockpit_t::hud_visibility() const
{
    return screen_effects ? screen_effects->hud_visibility() : 1.0;
}

void cockpit_t::set_status_alpha(double alpha)
{
    const auto fade = [alpha](has_update_loss_t* drawer) {
        if (!drawer || drawer->visibility == alpha) return;
        drawer->visibility = alpha;
        drawer->apply_visibility();
    };
    fade(pc_drawer.get());
    fade(mp_drawer.get());
    fade(tp_drawer.get());
    fade(dp_drawer.lock().get());
    for (const auto& [kind_id, slot] : valets_by_kind)
        fade(slot.lock().get());
}

void cockpit_t::add_footer_hide_token(const std::shared_ptr<int>& token)
{
    Interface::add_footer_hide_token(*implement, token);
}

std::shared_ptr<cockpit_t> make_cockpit(implement_t& implement)
{
    auto cockpit = std::make_shared<cockpit_t>(implement);
    cockpit->screen_effects =
        std::make_unique<screen_effects_t>(implement.core(), &implement, std::weak_ptr<hud_host_t>(cockpit));
    return cockpit;
}

} // namespace halvex::Interface
