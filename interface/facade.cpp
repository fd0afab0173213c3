#include "interface/facade.h"

#include "battle/system/camera_holder.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "core/driver/kept_memory.h"
#include "core/effect_port.h"
#include "core/has_3d.h"
#include "interface/actor/hug.h"
#include "interface/callbacks.h"
#include "interface/camera/camera.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/popups.h"
#include "interface/hud/world_stop.h"
#include "interface/implement.h"
#include "interface/move/speech.h"
#include "interface/move/swap.h"
#include "interface/move/vertical_move.h"
#include "interface/screen/screen_effects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <sstream>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace halvex::Interface {

namespace {

struct facade_maker_t : interface_maker_t {
    std::unique_ptr<interface_t> make() override { return std::make_unique<implement_facade_t>(); }
};

facade_maker_t facade_maker;

// A line for the cockpit's log, held as the log's own string (which the log then pools without
// a copy) in a command of its own rather than in a function.
class log_line_command_t final : public callback_t {
public:
    log_line_command_t(implement_t* implement, std::uint64_t serial, const std::string& text,
                       std::shared_ptr<void> holder, bool cancel)
        : callback_t(implement, nullptr), serial_(serial), line_(line_of(implement, text)), holder_(std::move(holder)),
          kept_(holder_), cancel_(cancel)
    {
    }

protected:
    void action() override
    {
        // Let go of the holder once shown, as a played function does.
        const std::shared_ptr<void> holder = std::move(holder_);
        if (cancel_ && kept_.expired()) return;
        if (implement && implement->cockpit) implement->cockpit->add_dynamic_log(serial_, line_, holder);
    }

private:
    // A text the log already pools is shared from there rather than copied.
    static basic_string_t<char> line_of(implement_t* implement, const std::string& text)
    {
        return implement && implement->cockpit ? implement->cockpit->log.pooled_or_copy(text)
                                               : basic_string_t<char>(text);
    }

    std::uint64_t serial_;
    basic_string_t<char> line_;
    std::shared_ptr<void> holder_;
    std::weak_ptr<void> kept_;
    bool cancel_;
};

screen_effects_t* screen_effects_of(implement_t& implement)
{
    return implement.cockpit ? implement.cockpit->screen_effects.get() : nullptr;
}

} // namespace

node_ptr implement_facade_t::played(std::function<void()> function)
{
    if (!implement) {
        auto own = std::make_shared<facade_node_t>();
        own->function = std::move(function);
        return own;
    }
    // A finished command may stay a leaf of its container: let go of what the function holds.
    return implement->call_once(std::move(function));
}

// The floor's name shows as a caption while the token lives. The caption holds it weakly: a
// node stays in its container, and holding the token there would keep the caption up for good.
node_ptr implement_facade_t::show_scope(const std::string& name, std::shared_ptr<void> token)
{
    if (!implement) {
        auto own = std::make_shared<facade_node_t>();
        own->token = std::move(token);
        return own;
    }
    return played(on_implement([name, holder = std::weak_ptr<void>(token)](implement_t& at) {
        if (at.cockpit) at.cockpit->push_caption(basic_string_t<char>(name), {}, holder, 0);
    }));
}

// Without an implement a wait finishes when it plays; with one it lasts its seconds of the
// advancing game.
node_ptr implement_facade_t::wait_time(double seconds)
{
    if (implement) return implement->wait_time(seconds);
    auto own = std::make_shared<facade_node_t>();
    own->seconds = seconds;
    return own;
}

node_ptr implement_facade_t::release_later(std::shared_ptr<void> token)
{
    if (implement) return implement->release_later(std::move(token));
    auto own = std::make_shared<facade_node_t>();
    own->token = std::move(token);
    own->releases = true;
    return own;
}

// The overlays take 1 for on; any other value switches them off.
node_ptr implement_facade_t::show_alert(int on)
{
    return played(on_implement([on](implement_t& at) {
        if (auto* effects = screen_effects_of(at)) effects->show_alert(on == 1);
    }));
}

node_ptr implement_facade_t::show_anacoustic(int on)
{
    return played(on_implement([on](implement_t& at) {
        if (auto* effects = screen_effects_of(at)) effects->show_anacoustic(on == 1);
    }));
}

node_ptr implement_facade_t::show_poison_rain(int on)
{
    return played(on_implement([on](implement_t& at) { Interface::show_poison_rain(at.core(), on == 1); }));
}

node_ptr implement_facade_t::show_miasma(std::int32_t level, bool immediate)
{
    return played(on_implement([level, immediate](implement_t& at) {
        if (auto* effects = screen_effects_of(at)) effects->show_miasma(level, immediate);
    }));
}

node_ptr implement_facade_t::make_radar(std::int32_t value)
{
    return played(on_implement([value](implement_t& at) {
        if (at.cockpit) at.cockpit->set_radar_mode(value);
    }));
}

// The drive is made when the node plays, behind what was pushed before it, and calls back
// once the primary container has no live command left.
node_ptr implement_facade_t::wait_drive(std::function<void()> callback)
{
    if (!implement) return played(std::move(callback));
    return played([at = std::weak_ptr<implement_t>(implement_owner), callback = std::move(callback)] {
        if (const auto i = at.lock()) i->wait_drive(callback);
    });
}

node_ptr implement_facade_t::create_actor(const std::shared_ptr<unit_actor_init_t>& init)
{
    if (!init) return nullptr;
    return played([implement = implement, init] {
        if (implement) implement->create_actor(init.get());
    });
}

// The valet's panel at the unit's level and in its place in the party's chain.
node_ptr implement_facade_t::add_valet(std::int32_t unit_id, std::int32_t info_id, double hp, double max_hp)
{
    return played(on_implement([=](implement_t& at) {
        cockpit_t* cockpit = at.cockpit.get();
        if (!cockpit) return;
        std::int32_t level = 1;
        cockpit_t::order_t order;
        if (at.owner) {
            auto& system = *at.owner;
            if (const auto unit = system.units.find(unit_id); unit != system.units.end() && unit->second)
                level = unit->second->level();
            if (const auto key = system.party().key_of(unit_id)) order = {std::uint32_t(key->order), key->sub != 0};
        }
        std::int32_t kind_id = info_id;
        cockpit->add_valet_drawer(kind_id, level, hp, max_hp, false);
        cockpit->bind_valet_drawer(unit_id, order, kind_id, false);
    }));
}

node_ptr implement_facade_t::set_conditions(std::int32_t unit_id, const std::vector<std::int32_t>& icons,
                                            const std::vector<std::pair<std::int32_t, float>>& auras)
{
    return typed([&](implement_t& at) { return make_set_conditions_callback(at, unit_id, icons, auras); });
}

node_ptr implement_facade_t::hp_gauge(std::int32_t unit_id, bool pinch, double hp, double max_hp)
{
    return typed([&](implement_t& at) { return make_hp_gauge_callback(at, unit_id, pinch, hp, max_hp); });
}

// The actor fades in from where its fade stands.
node_ptr implement_facade_t::fade_in(std::int32_t unit_id, bool)
{
    return typed([&](implement_t& at) { return make_fadein_callback(at, unit_id, true, false); });
}

node_ptr implement_facade_t::set_footer_text(std::int32_t unit_id, const std::string& text)
{
    return typed(
        [&](implement_t& at) { return make_set_footer_text_callback(at, unit_id, basic_string_t<char>(text)); });
}

node_ptr implement_facade_t::play_se(const std::string& name, float volume)
{
    return implement ? node_ptr(implement->play_se(name, volume)) : std::make_shared<facade_node_t>();
}

// The token lives until the node plays, after what was pushed before it.
node_ptr implement_facade_t::attach_token(std::int32_t, std::shared_ptr<void> token)
{
    if (!implement) {
        auto own = plain_node();
        own->token = std::move(token);
        return own;
    }
    return implement->call([token = std::move(token)]() mutable { token.reset(); });
}

// A wait on the token joins the primary container's leaves when the node plays, so what joins
// them waits until the token has gone.
node_ptr implement_facade_t::wait_token(std::shared_ptr<void> token)
{
    if (!implement) {
        auto own = plain_node();
        own->token = std::move(token);
        return own;
    }
    return implement->call([at = implement, token = std::move(token)]() mutable {
        const auto held = std::move(token);
        if (held) at->primary_container()->push(at->wait_watch(held));
    });
}

// The battle's own watches wait for nothing: the facade keeps what they hand over for as long as
// it lasts.
node_ptr implement_facade_t::watch_token(std::shared_ptr<void> token)
{
    return watch_unit(0, std::move(token));
}

node_ptr implement_facade_t::watch_unit(std::int32_t, std::shared_ptr<void> token)
{
    if (!implement) {
        auto own = plain_node();
        own->token = std::move(token);
        return own;
    }
    if (token) kept_.push_back(std::move(token));
    return nothing();
}

node_ptr implement_facade_t::call(std::int32_t, std::function<void()> function)
{
    return played(std::move(function));
}

// The node holds the token weakly and plays nothing.
node_ptr implement_facade_t::token_callback(std::weak_ptr<void> token)
{
    return played([token = std::move(token)] {});
}

// The named event joins the battle's script-event queue when played; without a queue its
// functions run at once.
node_ptr implement_facade_t::queue_script_event(const std::string& name, std::function<void()> first,
                                                std::function<void()> second)
{
    return played([queue = script_events, name, first = std::move(first), second = std::move(second)] {
        if (queue) {
            queue->push_back({{}, name, first, second});
            return;
        }
        if (first) first();
        if (second) second();
    });
}

// When played the holder is asked for the object, whose keeper then waits in the secondary lane
// for the token and lets go.
node_ptr implement_facade_t::hold_for_actor(std::int32_t unit_id, actor_holder_t holder, std::shared_ptr<int> token)
{
    return played([this, unit_id, holder = std::move(holder), watched = std::weak_ptr<int>(token)] {
        std::shared_ptr<void> object = holder ? holder(unit_id) : nullptr;
        if (!object) return;
        secondary_lane().push(wait_watch(watched))->push(release_later(std::move(object)));
    });
}

// The caption holds the menu weakly; it shows nothing yet.
node_ptr implement_facade_t::show_hole(const std::string&, std::weak_ptr<void> menu)
{
    return played([menu = std::move(menu)] {});
}

// What the presentation does not show yet: marks of order, the turn counter, the main node's
// overlays, the preloading of puppets, the trap's own effects and the boxes' stand-ins, each a
// command that plays nothing.
node_ptr implement_facade_t::join_leaves()
{
    return nothing();
}

node_ptr implement_facade_t::after_actor(std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::preload_puppet(std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::trap_hit(std::int32_t, std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::play_single_effect(std::int32_t, std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::show_turn(std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::grid_overlay(grid_overlay_t, stratum::grid_rect_t)
{
    return nothing();
}

node_ptr implement_facade_t::grid_dir(stratum::grid_rect_t, std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::pointer_mark(std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::clear_actor_flags()
{
    return nothing();
}

node_ptr implement_facade_t::play_effect_on_cells(std::int32_t, stratum::grid_rect_t, std::int32_t,
                                                  std::vector<stratum::grid_point_t>)
{
    return nothing();
}

node_ptr implement_facade_t::stand_in_box(stand_in_box_t, const std::string&)
{
    return nothing();
}

node_ptr implement_facade_t::stand_in_log(std::int32_t)
{
    return nothing();
}

node_ptr implement_facade_t::stand_in_log_newest()
{
    return nothing();
}

node_ptr implement_facade_t::dynamic_log(std::uint64_t serial, const std::string& text)
{
    return dynamic_log2(serial, text, nullptr, false);
}

// The line keeps the holder while it shows; a cancelled line whose holder went before it
// played shows nothing.
node_ptr implement_facade_t::dynamic_log2(std::uint64_t serial, const std::string& text, std::shared_ptr<void> holder,
                                          bool cancel)
{
    // Without an implement nothing shows; the node holds the holder until it plays.
    if (!implement) return played([holder = std::move(holder)] {});
    return driver::make_kept<log_line_command_t>(implement, serial, text, std::move(holder), cancel);
}

std::pair<float, float> implement_facade_t::actor_extent(std::int32_t unit_id, float extra_height) const
{
    return implement ? implement->actor_extent(unit_id, extra_height)
                     : interface_t::actor_extent(unit_id, extra_height);
}

std::optional<stratum::grid_point_t> implement_facade_t::actor_cell(std::int32_t unit_id) const
{
    return implement ? implement->actor_cell(unit_id) : std::nullopt;
}

bool implement_facade_t::on_screen(const D3DXVECTOR3& point) const
{
    const auto& camera = core::current_camera();
    const D3DVIEWPORT9& view = camera.viewport;
    if (view.Width == 0 || view.Height == 0) return false;
    const graphic::matrix_t identity = graphic::identity_matrix();
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &point, &view, &camera.view_projection, &identity, &identity);
    return screen.x >= float(view.X) && screen.x < float(view.X + view.Width) && screen.y >= float(view.Y) &&
           screen.y < float(view.Y + view.Height);
}

std::string implement_facade_t::debug_listing() const
{
    if (!implement) return {};
    std::ostringstream out;
    out << "Interface: " << implement->actors.size() << " actors\r\n";
    for (const auto& [unit_id, actor] : implement->actors) {
        out << " actor " << unit_id;
        if (const auto cell = implement->actor_cell(unit_id)) out << " cell (" << cell->x << ", " << cell->z << ")";
        out << "\r\n";
    }
    return out.str();
}

double implement_facade_t::motion_length(std::int32_t unit_id, const std::string& motion) const
{
    return implement ? implement->motion_length(unit_id, motion) : 0.0;
}

puppet::timing_t implement_facade_t::motion_timing(std::int32_t unit_id, const std::string& motion) const
{
    return implement ? implement->motion_timing(unit_id, motion) : puppet::timing_t{};
}

puppet::timing_t implement_facade_t::kind_motion_timing(std::int32_t kind_id, const std::string& motion) const
{
    return implement ? implement->kind_motion_timing(kind_id, motion) : puppet::timing_t{};
}

node_ptr implement_facade_t::pop_number(stratum::grid_point_t cell, std::int32_t unit_id, double value, bool flag)
{
    if (!implement) return plain();
    return implement->pop_number(cell, unit_id, value, flag);
}

node_ptr implement_facade_t::pop_number_at(stratum::float_point_t point, std::int32_t unit_id, double value, bool flag)
{
    if (!implement) return plain();
    return implement->pop_number_at(point, unit_id, value, flag);
}

node_ptr implement_facade_t::pop_image(std::uint32_t id, stratum::grid_point_t cell)
{
    return played(on_implement([id, cell](implement_t& at) { Interface::pop_image(at, id, cell); }));
}

node_ptr implement_facade_t::pop_plain_image(stratum::grid_point_t cell)
{
    return played(on_implement([cell](implement_t& at) { Interface::pop_plain_image(at, cell); }));
}

node_ptr implement_facade_t::pop_item(std::int32_t kind_id, stratum::grid_point_t cell, bool burn, std::int32_t unit_id)
{
    return played(on_implement([=](implement_t& at) { Interface::pop_item(at, kind_id, cell, burn, unit_id); }));
}

node_ptr implement_facade_t::pop_unit(std::int32_t kind_id, stratum::grid_point_t cell)
{
    return played(on_implement([kind_id, cell](implement_t& at) { Interface::pop_unit(at, kind_id, cell); }));
}

node_ptr implement_facade_t::pop_exclamation(stratum::grid_point_t cell)
{
    return played(on_implement([cell](implement_t& at) {
        if (at.cockpit) at.cockpit->pop_exclamation(cell);
    }));
}

node_ptr implement_facade_t::the_world(std::function<void(std::shared_ptr<void> holder)> keep)
{
    if (!implement) return std::make_shared<facade_node_t>();
    return Interface::the_world(*implement, std::move(keep));
}

driver::predicate_t implement_facade_t::is_actors(std::vector<std::int32_t> unit_ids) const
{
    std::erase(unit_ids, 0);
    // The implement's commands, then the facade's own ones (as `interface_t::is_actors` takes
    // them), over one list of the units: a join makes this for every action it plays.
    return [commands = is_actors_t(std::move(unit_ids))](const driver::node_t& node) {
        if (commands(node)) return true;
        if (typeid(node) != typeid(facade_node_t)) return false;
        const auto& ids = commands.unit_ids;
        const auto& units = static_cast<const facade_node_t&>(node).units;
        return std::any_of(units.begin(), units.end(),
                           [&](std::int32_t id) { return std::binary_search(ids.begin(), ids.end(), id); });
    };
}

void implement_facade_t::play()
{
    // The implement's maker gives the containers their stages; a facade put together by hand
    // gets them here.
    if (!primary_container.stage) primary_container.stage = primary;
    if (!secondary_container.stage) secondary_container.stage = secondary;
    if (!current_container.stage) current_container.stage = primary;
    primary_container.play();
    secondary_container.play();
    current_container.play();
}

void install_implement_facade()
{
    install_implement_maker();
    set_interface_maker(&facade_maker);
}

} // namespace halvex::Interface
