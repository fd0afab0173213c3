#include "sprite/puppet/implement.h"

#include "core/core.h"
#include "graphics/state/scopes.h"
#include "sprite/puppet/locater.h"
#include "sprite/puppet/shadow.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace halvex::puppet {
namespace {

constexpr float nanf = std::numeric_limits<float>::quiet_NaN();

// A new shared value entered in the list (made on first use).
template <class T> std::shared_ptr<T> add_value(std::optional<value_list_t<T>>& list, const T& value)
{
    auto v = std::make_shared<T>(value);
    if (!list) list.emplace();
    list->refs.push_back(v);
    list->bump();
    return v;
}

} // namespace

implement_t::implement_t(core::core_t* core_, int kind_, const name_t& name, float scale_, bool fast_turn,
                         std::unique_ptr<holder_t> holder_)
    : advancer::node_t(advance_order), core(core_), kind(kind_), holder(std::move(holder_)), scale(scale_),
      anime_pull(nanf), draw_depth(nanf)
{
    depth_key = 1.0f;
    table = shared_t::acquire();
    record = &table->find_or_add(kind, name);
    if (!holder) holder = make_holder(kind, name.str(), fast_turn, record->model, record->flat, this);
}

implement_t::implement_t(core::core_t* core_, int effect_id, std::unique_ptr<holder_t> holder_)
    : advancer::node_t(advance_order), core(core_), kind('E'), anime_pull(nanf), draw_depth(nanf)
{
    depth_key = 1.0f;
    invert_revision = 0;
    table = shared_t::acquire();
    record = &table->find_or_add(kind, name_t::format(".EFFECT_%d", effect_id));
    holder = std::move(holder_);
}

implement_t::implement_t(const implement_t& s, std::unique_ptr<holder_t> holder_)
    : advancer::node_t(0), core(s.core), kind(s.kind), table(s.table), record(s.record), holder(std::move(holder_)),
      passives(s.passives), tint(s.tint), brightness(s.brightness), opacity(s.opacity), tints(s.tints),
      brightnesses(s.brightnesses), opacities(s.opacities), alpha(s.alpha), invert_revision(0), offset(s.offset),
      position(s.position), world(s.world), scale(s.scale), horizontal_factor(s.horizontal_factor),
      vertical_factor(s.vertical_factor), sx(s.sx), sy(s.sy), final_pull(s.final_pull),
      pull_overrides(s.pull_overrides), pull_offsets(s.pull_offsets), motion_pull(s.motion_pull),
      default_pull(s.default_pull), anime_pull(s.anime_pull), extra_pull(s.extra_pull), draw_depth(s.draw_depth),
      basic(s.basic), stand(s.stand)
{
    depth_key = s.depth_key;
}

implement_t::~implement_t()
{
    basic.reset();
    stand.reset();
    snapshot.reset();
    clock.reset();
    follow_up.reset();
    shadow.reset();
    holder.reset();
    invert_restorer.reset();
}

void implement_t::request_builtin_passives()
{
    basic = std::static_pointer_cast<passive_t>(find_or_add_passive("BASIC", nullptr, INT_MIN, true));
    stand = std::static_pointer_cast<passive_t>(find_or_add_passive("STAND", nullptr, INT_MIN + 1, true));
}

void implement_t::register_in_core()
{
    if (!core) return;
    core->advancers.add(shared_from_this());
    if (const auto& hook = core->hook_3d()) hook->render_container.add(shared_from_this());
}

// ---- motions ------------------------------------------------------------------------------

implement_t::anime_inf_t& implement_t::find_anime(const name_t& name, int mode)
{
    puppet_inf_t& r = *record;
    anime_inf_t* motion = nullptr;
    if (const auto it = r.motions.find(name); it != r.motions.end()) motion = it->second.get();
    if (!motion || (!motion->compiled() && !motion->has_raw_parts())) {
        // The kind's default puppet lends its part list.
        puppet_inf_t* fallback = table->find(kind, name_t());
        if (fallback && fallback != record) {
            const auto it = fallback->motions.find(name);
            if (it != fallback->motions.end() && !it->second->compiled() && it->second->has_raw_parts()) {
                anime_ptr& slot = r.motions[name];
                if (!slot) slot = std::make_shared<anime_inf_t>();
                if (slot->raw) slot->raw->parts = it->second->raw->parts;
                motion = slot.get();
            }
        }
    }
    if (!motion) {
        anime_ptr& slot = r.synthesized[mode & 1][name];
        if (!slot) {
            slot = std::make_shared<anime_inf_t>();
            anime_part_t part;
            part.name = name;
            if (mode == 0) {
                part.flags = anime_part_t::has_count | anime_part_t::has_name;
                part.set_count(1);
            } else {
                part.flags = anime_part_t::has_name;
            }
            slot->raw->parts = std::make_shared<std::vector<anime_part_t>>(1, part);
        }
        motion = slot.get();
    }
    compile_motion(*motion, [this](const anime_part_t& part, int count) { return part_duration(part, count); });
    return *motion;
}

double implement_t::part_duration(const anime_part_t& part, int n)
{
    return part_play_time(part, n, holder->variant_length(part.name.str()));
}

std::shared_ptr<void> implement_t::find_or_add_passive(const name_t& name, std::shared_ptr<void> attachment,
                                                       std::int32_t priority, bool flag)
{
    if (name.empty()) return std::make_shared<int>(0);
    for (const auto& ref : passives) {
        const auto p = ref.lock();
        if (p && p->random_phase == flag && p->priority == priority && p->name == name) return p;
    }
    auto p = std::make_shared<passive_t>();
    p->name = name;
    p->attachment = std::move(attachment);
    p->priority = priority;
    p->random_phase = flag;
    p->restart = flag;
    passives.push_front(p);
    resort = true;
    if (!clock || !clock->one_shot) select_motion(false);
    return p;
}

void implement_t::install_clock(std::unique_ptr<anime_clock_t> next)
{
    clock = std::move(next);
    ++clock_serial;
}

void implement_t::select_motion(bool force)
{
    if (clock) clock->one_shot = false;
    if (resort) {
        resort = false;
        const auto key = [](const std::weak_ptr<passive_t>& ref) {
            const auto p = ref.lock();
            return p ? std::int64_t(p->priority) : std::int64_t(INT_MIN) - 1;
        };
        std::stable_sort(passives.begin(), passives.end(),
                         [&](const auto& a, const auto& b) { return key(a) > key(b); });
    }
    const auto prev = passive.lock();
    bool replaced = false;
    std::size_t i = 0;
    while (i < passives.size()) {
        const auto p = passives[i].lock();
        if (!p) {
            passives.erase(passives.begin() + std::ptrdiff_t(i));
            continue;
        }
        // Once a failed start replaced the clock, the previous passive must start again.
        if (prev && !force && !replaced &&
            (p == prev ||
             (p->restart == prev->restart && p->priority == prev->priority && p->random_phase == prev->random_phase &&
              p->name == prev->name && !p->attachment && !prev->attachment)))
            return;
        anime_inf_t& motion = find_anime(p->name, 1);
        install_clock(std::make_unique<anime_clock_t>(motion, false, p->random_phase, p->restart, p,
                                                      std::numeric_limits<double>::quiet_NaN()));
        replaced = true;
        if (start_motion(motion)) {
            passive = p;
            return;
        }
        // Callbacks may have added passives meanwhile: find p again.
        const auto at =
            std::find_if(passives.begin(), passives.end(), [&](const auto& ref) { return ref.lock() == p; });
        if (at == passives.end()) continue;
        i = std::size_t(at - passives.begin());
        passives.erase(at);
    }
    clock.reset();
    ++clock_serial;
    holder->stop();
    passive.reset();
}

bool implement_t::start_motion(anime_inf_t& motion)
{
    set_motion_pull(motion.pull);
    if (clock && clock->one_shot) {
        follow_up.reset();
        if (!motion.follow_up.empty()) {
            if (auto h = find_or_add_passive(motion.follow_up, nullptr, 0, false))
                follow_up = std::make_unique<follow_up_t>(follow_up_t{std::move(h), 0.1});
        }
    }
    if (!clock) return false;
    ++starting_;
    const bool result = clock->advance(*this, 0.0);
    --starting_;
    return result;
}

std::pair<bool, const timing_t*> implement_t::play_motion(const name_t& name, double minimum_length)
{
    anime_inf_t& motion = find_anime(name, 0);
    install_clock(std::make_unique<anime_clock_t>(motion, true, false, false, std::weak_ptr<void>(), minimum_length));
    const bool ok = start_motion(motion);
    if (ok) {
        // The passive's motion starts over once the one-shot ends.
        if (clock && clock->one_shot) passive.reset();
    } else {
        select_motion(false);
    }
    return {ok, &motion.timing};
}

std::shared_ptr<implement_t::passive_t> implement_t::current_passive() const
{
    if (clock) return std::static_pointer_cast<passive_t>(clock->source.lock());
    return passive.lock();
}

bool implement_t::on_part(const anime_part_t* part)
{
    if (!part) {
        if (!clock) return false;
        if (clock->one_shot) {
            select_motion(false);
        } else if (starting_ > 0) {
            // Ended while starting: the start reports failure; restarting now would recurse.
        } else if (clock->restart) {
            select_motion(true);
        } else {
            clock.reset(); // the calling clock touches nothing after this call
            ++clock_serial;
            holder->stop();
        }
        return false;
    }
    const std::string name = part->name.str();
    if (!(part->flags & anime_part_t::has_name)) {
        holder->stop();
        return true;
    }
    const double offset = (part->flags & anime_part_t::has_offset) ? part->offset : 0.0;
    if (part->flags & anime_part_t::has_count) return holder->play_times(name, offset, part->count());
    if (part->flags & anime_part_t::has_offset) return holder->play_looped_from(name, offset);
    return holder->play_looped(name, clock && clock->random_phase);
}

void implement_t::set_motion_pull(float value)
{
    anime_pull = value;
    const float effective = std::isnan(value) ? default_pull : value;
    if (effective != motion_pull) {
        motion_pull = effective;
        update_pull();
    }
}

void implement_t::update_pull()
{
    float base = motion_pull;
    if (pull_overrides) {
        bool any = false;
        float best = 0;
        std::erase_if(*pull_overrides, [](const auto& r) { return r.expired(); });
        for (const auto& r : *pull_overrides) {
            const auto v = r.lock();
            if (!v || std::isnan(*v)) continue;
            best = any ? std::max(best, std::max(*v, 0.0f)) : std::max(*v, 0.0f);
            any = true;
        }
        if (pull_overrides->empty()) pull_overrides.reset();
        if (any) base = best;
    }
    float sum = 0;
    if (pull_offsets) {
        std::erase_if(*pull_offsets, [](const auto& r) { return r.expired(); });
        for (const auto& r : *pull_offsets)
            if (const auto v = r.lock(); v && !std::isnan(*v)) sum += *v;
        if (pull_offsets->empty()) pull_offsets.reset();
    }
    final_pull = std::max(0.0f, base + sum);
}

void implement_t::set_default_pull(float a, float b)
{
    extra_pull = std::isnan(b) ? 0.0f : b;
    if (!std::isnan(a)) default_pull = a;
    set_motion_pull(anime_pull);
}

void implement_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    const double dt = gate.dt;
    update_pull();
    if (follow_up && (!clock || !clock->one_shot)) {
        follow_up->remaining -= dt;
        if (follow_up->remaining <= 0) follow_up.reset();
    }
    if (holder->needs_fine_steps() && dt > 0.02) {
        const int n = std::max(1, int(std::ceil(dt / 0.02)));
        for (int i = 0; i < n; ++i)
            step(dt / n);
    } else {
        step(dt);
    }
}

void implement_t::step(double dt)
{
    if (clock) clock->advance(*this, dt);
    if (!resort && !(clock && clock->one_shot) && !passives.empty() && passives.front().expired()) select_motion(false);
    holder->advance(dt);
}

// ---- shared values ------------------------------------------------------------------------

std::shared_ptr<double> implement_t::add_opacity(double value)
{
    return add_value(opacities, value);
}

std::shared_ptr<float> implement_t::add_brightness(float value)
{
    return add_value(brightnesses, value);
}

std::shared_ptr<D3DXCOLOR> implement_t::add_tint(const D3DXCOLOR& value)
{
    return add_value(tints, value);
}

void implement_t::push_invert(const std::shared_ptr<bool>& value)
{
    while (!inverts.empty() && inverts.back().expired())
        inverts.pop_back();
    if (!value) return;
    inverts.push_back(value);
    if (++invert_revision == 0) invert_revision = 1;
}

std::vector<std::shared_ptr<bool>> implement_t::invert_list() const
{
    std::vector<std::shared_ptr<bool>> out;
    for (const auto& r : inverts)
        if (auto v = r.lock()) out.push_back(std::move(v));
    return out;
}

void implement_t::adopt_inverts(const std::vector<std::shared_ptr<bool>>& values, bool deduplicate)
{
    while (!inverts.empty() && inverts.back().expired())
        inverts.pop_back();
    bool appended = false;
    for (const auto& v : values) {
        if (!v) continue;
        inverts.push_back(v);
        appended = true;
    }
    if (appended && ++invert_revision == 0) invert_revision = 1;
    if (!deduplicate) return;
    std::vector<std::weak_ptr<bool>> kept;
    std::vector<const bool*> seen;
    for (const auto& r : inverts) {
        const auto v = r.lock();
        if (!v || std::find(seen.begin(), seen.end(), v.get()) != seen.end()) continue;
        seen.push_back(v.get());
        kept.push_back(r);
    }
    inverts = std::move(kept);
}

bool implement_t::check_invert() const
{
    while (!inverts.empty()) {
        if (const auto v = inverts.back().lock()) return *v;
        inverts.pop_back();
    }
    return false;
}

// ---- points -------------------------------------------------------------------------------

std::unique_ptr<locater_t> implement_t::make_locater(const name_t& name)
{
    if (name.empty() || !holder) return nullptr;
    return holder->make_locater(std::weak_ptr<void>(weak_from_this()), name.str());
}

std::unique_ptr<locater_t> implement_t::make_locater_at(int index)
{
    if (index < 0 || std::size_t(index) >= record->points.size()) return nullptr;
    return make_locater(record->points[std::size_t(index)]);
}

void implement_t::set_shadow(const D3DXVECTOR3& offset_, float k, float strength)
{
    if (!(k > 0) || !core) {
        shadow.reset();
        return;
    }
    std::vector<std::unique_ptr<locater_t>> points;
    if (!record->shadow_points.empty() && !record->points.empty()) {
        for (std::uint32_t index : record->shadow_points) {
            if (index >= record->points.size()) continue;
            if (auto l = make_locater(record->points[index])) points.push_back(std::move(l));
        }
    }
    shadow = std::make_shared<shadow_t>(*core, offset_, std::move(points), strength, k);
}

} // namespace halvex::puppet
