#include "interface/actor/marker.h"

#include "base/log.h"
#include "battle/floor/floor.h"
#include "battle/system/battle_state.h"
#include "battle/system/marked_ids.h"
#include "core/core.h"
#include "hvlib/hvdl/read.h"
#include "interface/actor/actor.h"
#include "interface/actor/fader.h"
#include "interface/implement.h"

#include <utility>

namespace halvex::Interface {

namespace {

// Expired tokens leave from the back, up to the newest live one.
void prune_back(std::vector<std::weak_ptr<void>>& tokens)
{
    while (!tokens.empty() && tokens.back().expired())
        tokens.pop_back();
}

// The category bit of `display_flags` that reveals a display class; 0 for none.
std::int32_t category_bit(std::int32_t display_class)
{
    switch (display_class) {
    case 1: return 1 << 2;
    case 2: return 1 << 5;
    case 3: return 1 << 4;
    case 4: return 1 << 3;
    case 5:
    case 6: return 1 << 6;
    default: return display_class >= 7 && display_class <= 12 ? 1 << 1 : 0;
    }
}

class marks_t final : public marked_ids_t {
public:
    std::vector<std::uint8_t> save_marks(interface_t* facade) override
    {
        return facade && facade->implement ? facade->implement->save_marks() : marked_ids_t::save_marks(facade);
    }
    std::set<std::int32_t> restore_marks(interface_t* facade, const hvdl_node_t& record) override
    {
        if (!facade || !facade->implement) return {};
        return facade->implement->restore_marks(record);
    }
};

marks_t marks;

} // namespace

// Retries the marker's update once its hide tokens are gone, on any sub-step.
class marker_t::watcher_t : public suicider::node_t, public advancer::node_t, public noncopyable {
public:
    watcher_t(const std::shared_ptr<actor_t>& actor, marker_t* marker, implement_t* implement)
        : actor(actor), marker(marker), implement(implement)
    {
    }

    void advance(const advancer::input_gate_t&) override
    {
        const auto owner = actor.lock();
        if (!owner) {
            kill();
            return;
        }
        prune_back(marker->hide_tokens);
        if (!marker->hide_tokens.empty()) return;
        const bool deferred = std::exchange(marker_defer(), false);
        marker->update(*implement);
        marker_defer() = deferred;
        kill();
    }

    std::weak_ptr<actor_t> actor;
    marker_t* marker;
    implement_t* implement;
};

bool& marker_defer()
{
    static bool defer = false;
    return defer;
}

bool& marker_blind()
{
    static bool blind = false;
    return blind;
}

void marker_t::update(implement_t& implement)
{
    if (display_class == 0 || marker_blind()) {
        shown = false;
        return;
    }
    if (display_class == 13 || registered) {
        shown = true;
        return;
    }
    if (watched) {
        if (!marker_defer()) {
            prune_back(hide_tokens);
            shown = hide_tokens.empty();
            if (shown) {
                if (display_class >= 1 && display_class <= 6) {
                    registered = true;
                    implement.discovered.edit().insert(self_key.first);
                }
                return;
            }
        }
        if (const auto actor = self_key.second.lock(); actor && watcher.expired()) {
            auto made = std::make_shared<watcher_t>(actor, this, &implement);
            implement.core().advancers.add(made);
            implement.core().suiciders.add(made);
            watcher = made;
        }
    }
    shown = implement.display_flags != 0 && (implement.display_flags & category_bit(display_class)) != 0;
}

void marker_t::forget(implement_t& implement)
{
    shown = false;
    if (display_class == 13) {
        registered = true;
        return;
    }
    if (!registered) return;
    registered = false;
    implement.forget_discovered(self_key.first);
}

void actor_t::add_marker_hide(const std::shared_ptr<void>& token)
{
    if (!token) return;
    prune_back(marker.hide_tokens);
    marker.hide_tokens.push_back(token);
    marker.update(*implement);
}

std::pair<std::shared_ptr<core::vec3_t>, core::vec3_t> actor_t::marker_position()
{
    while (!hug_positions.empty()) {
        if (auto live = hug_positions.back().lock()) {
            const core::vec3_t at = *live;
            return {std::move(live), at};
        }
        hug_positions.pop_back();
    }
    return {nullptr, drawn_position_};
}

void implement_t::mark_units(const std::set<std::int32_t>& unit_ids)
{
    for (const auto& [id, actor] : actors) {
        if (!actor) continue;
        actor->marker.watched = unit_ids.count(id) != 0;
        actor->marker.update(*this);
    }
}

bool implement_t::is_fading(std::int32_t unit_id) const
{
    const actor_ptr actor = find_actor(unit_id);
    return actor && actor->fader && actor->fader->is_active();
}

void implement_t::update_markers(bool force)
{
    for (const auto& [id, actor] : actors)
        if (actor) actor->marker.update(*this);
    const bool reveal = (display_flags & 1) != 0;
    if (reveal == applied_reveal) return;
    applied_reveal = reveal;
    stratum::floor_t* floor = floor_holder ? floor_holder->floor : nullptr;
    if (!floor || !floor->map) return;
    if (reveal || force)
        floor->mark_all_cells();
    else
        floor->clear_revealed_cells();
    floor->map->UpdateRadarMap();
}

void implement_t::reset_marks(const std::set<std::int32_t>& unit_ids)
{
    discovered.reset();
    mark_units(unit_ids);
}

std::vector<std::uint8_t> implement_t::save_marks()
{
    return discovered.ensure_encoded();
}

std::set<std::int32_t> implement_t::restore_marks(const hvdl_node_t& record)
{
    const auto bytes = hvdl_read_binary(record[battle::battle_keys().marker]);
    if (!bytes) log_printf("map markers: the saved battle has no readable \"marker\"; no unit is marked\n");
    discovered.load_stored(bytes ? *bytes : std::span<const std::uint8_t>());
    std::set<std::int32_t> saved = std::move(discovered.ensure_decoded());
    discovered.reset();
    return saved;
}

void marked_id_codec_t::read(const hvdl_node_t& root, std::set<std::int32_t>& ids)
{
    ids.clear();
    if (!root.is_array()) {
        log_printf("map markers: the saved \"marker\" is not an array; no unit is marked\n");
        return;
    }
    if (root.size() > max_ids) {
        log_printf("map markers: the saved \"marker\" holds %zu ids, more than %zu; no unit is marked\n", root.size(),
                   max_ids);
        return;
    }
    for (std::size_t i = 0; i < root.size(); ++i) {
        const auto id = hvdl_read_i32(root[i]);
        if (!id) {
            log_printf("map markers: entry %zu of the saved \"marker\" is not an id; no unit is marked\n", i);
            ids.clear();
            return;
        }
        ids.insert(*id);
    }
}

void marked_id_codec_t::write(hvdl_writer_t::scope_t& root, const std::set<std::int32_t>& ids)
{
    for (const std::int32_t id : ids)
        root.put_int(id);
}

void install_marks()
{
    install_marked_ids(&marks);
}

} // namespace halvex::Interface
