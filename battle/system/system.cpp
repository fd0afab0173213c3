#include "battle/system/system.h"

#include "app/settings.h"
#include "base/clock.h"
#include "base/log.h"
#include "base/lua/lua_helpers.h"
#include "base/seams.h"
#include "battle/camp_io/battle_io.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/party_record.h"
#include "battle/data/script_resources.h"
#include "battle/info/record_lookups.h"
#include "battle/system/floor_load.h"
#include "battle/system/floor_text.h"
#include "battle/system/queries.h"
#include "battle/system/scene_hook.h"
#include "graphics/input/di_application.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/scenario/scenario_state.h"
#include "script/variables/script_variables.h"

#include <lua.hpp>

namespace halvex::battle {

std::uint64_t battle_event_serial = 1;
std::int32_t party_change_counter = 0;
bool capture_enabled = true;
bool no_valet_mode = false;
bool checkpoint_pending = false;

namespace {

// The dungeon's view of the keys in its sub-steps (one battle runs at a time; each new battle
// starts it afresh).
step_input_t& dungeon_step_input()
{
    static step_input_t input;
    return input;
}

lua_State* host_state()
{
    LuaScriptHost* host = script_host();
    return host ? host->state() : nullptr;
}

std::string host_script_name()
{
    LuaScriptHost* host = script_host();
    return host && !host->entries.empty() ? host->entries.back().file_name : std::string();
}

// Named events reach the battle's script in the order they played: the event's first
// function, then the script's global function of the event's name (when the script defines
// one) with the event's text, then its second function. The queue is taken whole first, as a
// second function may end the floor and release the battle that owns the queue.
void run_script_events(Interface::script_event_queue_t& queue)
{
    // Most frames queue nothing, and even an empty queue of our own allocates.
    if (queue.empty()) return;
    Interface::script_event_queue_t events;
    events.swap(queue);
    for (Interface::script_event_t& event : events) {
        if (event.first) event.first();
        if (lua_State* L = host_state()) {
            lua_getfield(L, LUA_GLOBALSINDEX, event.name.c_str());
            const bool handled = lua_isfunction(L, -1);
            lua_pop(L, 1);
            if (handled) {
                const lua::call_t call(L, event.name.c_str(), event.text);
                if (!call.ok())
                    log_printf("battle: error: the script's %s failed: %s\r\n", event.name.c_str(),
                               call.error().c_str());
            }
        }
        if (event.second) event.second();
    }
}

// Hands the named events the presentation queued to the script on every advancing step, right
// after the facade's lanes played.
struct script_event_runner_t : advancer::node_t {
    explicit script_event_runner_t(Interface::script_event_queue_t& queue) : queue(queue) {}
    void advance(const advancer::input_gate_t& gate) override
    {
        if (gate.advancing) run_script_events(queue);
    }
    Interface::script_event_queue_t& queue;
};

} // namespace

field_effects_t::field_effects_t(const info::difficultyinf_t* difficulty)
{
    data::set_signed_variable(25, mirrored != 0);
    if (difficulty && (difficulty->flags() & info::difficultyinf_t::reveal_bit)) {
        bits[1] |= 0x7F;
        refresh();
    }
}

void field_effects_t::refresh()
{
    std::int32_t combined = bits[1] | bits[2] | bits[3] | bits[4];
    for (const bit_entry_t& e : bit_entries)
        combined |= static_cast<std::int32_t>(e.flags);
    bits[0] = combined;
}

system_t::system_t(bool fresh, bool mp_restored)
    : core::stepping::core_t(weak_from_this(), std::make_shared<scene_hook_t>()), core::has_adv_t(host_state(),
                                                                                                  host_script_name()),
      difficulty(info::find_difficultyinf(std::int32_t(get_script_variable("Difficulty")))), seed(derive_battle_seed()),
      randoms(seed), field_effects(difficulty), interface(Interface::make_interface()), first_placement(!fresh),
      mp_restored(mp_restored), fresh(fresh)
{
    if (lua_State* L = lua_state()) lua_gc(L, LUA_GCCOLLECT, 0);
    battle_event_serial = 1;
    checkpoint_pending = false; // one left by a battle before this one is stale
    dungeon_step_input() = {};
    floor_state.mode = dungeon_mode(data::signed_variable_at(12));
    skill_list_cache.key = party_change_counter - 1;
    keep(unit_token_);
    keep(run_token_);
    interface->script_events = &script_events;
    Interface::make_implement(*this, this, &script_events, &floor_holder, *interface);
    auto script_runner = std::make_shared<script_event_runner_t>(script_events);
    advancers.add(script_runner);
    keep(script_runner);
    data::kept_battle_snapshot().clear();
    data::reset_result_cache();
    data::dungeon_run_record()->mark_stale();
    data::set_signed_variable(19, INT32_MIN);
    data::set_signed_variable(20, INT32_MIN);
    data::set_signed_variable(21, 4);
    // Placeholders until the floor's field is built.
    auto& hook = *hook_3d();
    hook.camera = std::make_shared<graphic::raw_camera_t>();
    std::fill(std::begin(hook.camera->v), std::end(hook.camera->v), 11.0f);
    hook.field_perspective = std::make_shared<_FLDPERS>(_FLDPERS{11.0f, 11.0f, 11.0f, 11.0f});
    camera_holder.hook = &hook;
    camera_holder.take_defaults();
    hook.bind(this);
    data::set_item_generation_host(this);
}

system_t::~system_t()
{
    data::drop_item_generation_host(this);
    drop_departing_valets(data::game_records().avalet.edit());
    store_backup();
    running = 0;
    data::kept_battle_snapshot().clear();
    units.clear();
    lowers.clear();
    bogey.reset();
    floor_holder.release();
}

bool system_t::run_active() const
{
    return current_battle().get() == this;
}

double system_t::speed_factor() const
{
    if (app::shell_settings().BtlSkipEnable != 0) return 5.0;
    // Waiting for the player, the fast-forward key has nothing to speed up.
    const auto m = main.lock();
    if (!m || !(m->player_turn || m->is_idle())) return 5.0;
    pending_turn_end.reset();
    return 1.0;
}

void system_t::before_sub_steps(int steps)
{
    dungeon_step_input().begin(di_application(), steps);
}

void system_t::after_sub_steps()
{
    dungeon_step_input().end(di_application());
}

bool system_t::item_usable_now(std::int32_t index)
{
    const auto io = make_battle_io(*this);
    return io && io->can_throw(index, true);
}

void system_t::run()
{
    main_t::on_initialized(*this);
    initialized = true;
    run_token_.reset();
    if (step_config.boost_allowed) {
        step_config.boost = true;
        step_config.boost_interval = 0.25;
    }
    const auto player = player_unit();
    if (player) {
        auto& c = interface->primary_container;
        auto opening_token = std::make_shared<std::int32_t>(0);
        c.push(interface->show_scope(floor_name(data::signed_variable_at(7)), opening_token));
        c.push(interface->wait_time(3.0));
        c.push(interface->release_later(opening_token));
        if (field_effects.alert) c.push(interface->show_alert(1));
        if (field_effects.anacoustic) c.push(interface->show_anacoustic(1));
        if (field_effects.poison_rain) c.push(interface->show_poison_rain(1));
        c.push(interface->make_radar(data::signed_variable_at(5)));
        std::weak_ptr<unit::unit_t> weak_player = player;
        std::weak_ptr<core::core_t> weak_self = self();
        c.push(interface->wait_drive([this, weak_self, weak_player] {
            if (weak_self.lock()) start_main_loop(weak_player);
        }));
        checkpoint_pending = true;
    } else {
        interface->wait_drive({});
    }
    run_state[0] = 1;
}

void system_t::start_main_loop(const std::weak_ptr<unit::unit_t>& player)
{
    if (main.lock()) return;
    if (const auto p = player.lock()) main = main_t::create(*this, p, &turns.loop);
}

void system_t::store_backup()
{
    std::vector<std::shared_ptr<void>> resources;
    if (const auto& field = hook_3d()->field()) field->collect_resources(resources);
    // The host may have closed the state this battle was given (a reset, the program's end).
    lua_State* L = lua_state();
    if (!L || L != host_state()) return;
    lua::register_userdata_metatable(L, "btl_backuped_resource_t", data::make_backuped_resource(std::move(resources)));
    lua_setglobal(L, "btl_backuped_resource");
}

namespace {
checkpoint_hooks_t* installed_checkpoint_hooks = nullptr;
} // namespace

void set_checkpoint_hooks(checkpoint_hooks_t* hooks)
{
    seams::note("set_checkpoint_hooks", hooks);
    installed_checkpoint_hooks = hooks;
}

void auto_checkpoint(bool save_now, bool notify, bool with_caption)
{
    if (!save_now) {
        checkpoint_pending = true;
        return;
    }
    const auto battle = current_battle();
    const bool saving_enabled = script::scenario().flags[script::SaveEnable] != 0;
    checkpoint_hooks_t* hooks = installed_checkpoint_hooks;
    if (hooks && (battle ? !battle->save_disabled : saving_enabled)) {
        const bool captioned = saving_enabled && battle && with_caption;
        hooks->save(captioned ? battle->checkpoint_caption : std::string(), captioned ? "*" : "");
        if (notify) hooks->notify();
    }
    checkpoint_pending = false;
}

process::stepping::process_t<system_t>& battle_process()
{
    // The body's destructor at the program's end leaves the advancer stack: make it first, so
    // that it is destroyed after the wrapper.
    process::process_advancer_stack();
    static process::stepping::process_t<system_t> process("Battle");
    return process;
}

std::size_t detail::next_per_battle_key()
{
    static std::size_t next = 0;
    return next++;
}

std::shared_ptr<system_t> current_battle()
{
    return battle_process().system();
}

system_t* battle_of(const unit::object_t& object)
{
    return dynamic_cast<system_t*>(object.world);
}

bool is_the_player(system_t* battle, const unit::unit_t& unit)
{
    return battle && battle->is_the_player(unit);
}

std::shared_ptr<system_t> make_battle_system(bool fresh, bool mp_restored)
{
    data::dungeon_run_record();
    auto system = make_pre_shared<system_t>(fresh, mp_restored);
    return system;
}

bool btl_initialize(bool fresh, bool start_of_run)
{
    auto& process = battle_process();
    process.release();
    Interface::interface_t::set_operation_guide();
    data::kept_battle_snapshot().clear();
    bool mp_restored = false;
    if (start_of_run) {
        const std::int32_t cap = data::signed_variable_at(data::max_mp);
        const std::int32_t floor = std::max(cap, 1);
        const std::int32_t cur = data::party_mp();
        if (cur < floor) {
            data::party_record()->edit().mp = cur + 1;
            mp_restored = cur < std::min(floor, data::party_mp());
        }
        data::passive_14_counter(data::dungeon_run_record()->edit()) = 0;
    }
    start_stepping_process(process,
                           [&]() -> std::shared_ptr<core::core_t> { return make_battle_system(fresh, mp_restored); });
    return true;
}

bool btl_run()
{
    auto& process = battle_process();
    const auto system = process.system();
    if (!system) return false;
    if (top_process() != process.body) bring_process_to_top(process.body);
    if (!process.started) {
        process.run();
        system->step_config = core::step_config_t{};
    }
    system->run();
    return true;
}

void btl_release()
{
    battle_process().release();
    capture_enabled = true;
    no_valet_mode = false;
    Interface::interface_t::set_operation_guide();
    if (lua_State* L = host_state()) {
        lua_pushnil(L);
        lua_setglobal(L, "btl_backuped_resource");
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    data::reset_game_mode();
}

} // namespace halvex::battle
