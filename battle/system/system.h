#pragma once
// The battle system of one floor: its units and floor objects, the floor and its 3-D field,
// the presentation facade, the battle's generators and turn counters and the switches that
// scripts set. It is the core of the process "Battle"; a fresh one is made for every floor.
#include "app/core_process.h"
#include "base/object.h"
#include "base/random.h"
#include "battle/data/item_generation.h"
#include "battle/floor/floor.h"
#include "battle/system/actors.h"
#include "battle/system/battle_seed.h"
#include "battle/system/battle_state.h"
#include "battle/system/camera_holder.h"
#include "battle/system/cell_search.h"
#include "battle/system/floor_awards.h"
#include "battle/system/interface.h"
#include "battle/system/lower_index.h"
#include "battle/system/main_loop.h"
#include "battle/system/party_chain.h"
#include "battle/system/pending_skills.h"
#include "battle/system/per_battle.h"
#include "battle/system/population.h"
#include "battle/unit/classes.h"
#include "battle/unit/unit_map.h"
#include "battle/unit/world.h"
#include "core/core.h"
#include "core/has_adv.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace halvex::info {
struct difficultyinf_t;
struct skillinf_t;
struct floorinf_t;
struct deviltry_skill_list_t;
} // namespace halvex::info
namespace halvex::battle::logic {
struct place_args_t;
}

namespace halvex::battle {

// A use an action queued for later (a counter-attack, a support or onlooker skill), run by the
// turn driver after that action as a use of its own. The units are weak references: one gone
// by then makes no use.
struct reaction_t {
    std::weak_ptr<unit::unit_t> actor, target;
    std::int32_t forced = 0;                 // non-zero skips the actor's usability checks
    const info::skillinf_t* skill = nullptr; // null: the actor's attack skill
    std::int32_t extra = 0;                  // copied into the use record
};
using reaction_queue_t = std::deque<std::unique_ptr<reaction_t>>;

// Floor-wide effects and marker bits.
struct field_effects_t {
    // Contribution 1 gets bits 0x01-0x40 when bit 0 of the difficulty's flag byte is set.
    explicit field_effects_t(const info::difficultyinf_t* difficulty);
    // The combined word: the OR of the four contributions and every entry's flags.
    void refresh();

    struct bit_entry_t {
        std::int32_t id = 0;
        std::uint32_t flags = 0;
    };
    struct zone_t {
        std::int32_t turns_left = 0;
        float spawn_period_add = 0;
        std::int32_t spawn_cap_add = 0;
    };
    struct stop_the_world_t {
        std::int32_t value = 0;
        std::shared_ptr<void> effect;
    };
    std::array<std::int32_t, 5> bits{}; // the combined word first
    std::vector<bit_entry_t> bit_entries;
    bool flag = false;
    std::unique_ptr<zone_t> alert, anacoustic;
    std::unique_ptr<std::int32_t> loss;
    std::unique_ptr<float> darkness;
    std::unique_ptr<stop_the_world_t> stop_the_world;
    std::unique_ptr<std::int32_t> poison_rain;
    std::int32_t mirrored = 0; // signed variable 25 mirrors whether it is set
    std::int32_t sight = 0;
    std::int32_t hunt = 0; // while non-zero every enemy heads for the player
};

// The floor word: number in bits 0-15, type in 16-23, flags in 24-31.
enum floor_type : std::uint32_t { type_normal, type_monster, type_rest, type_boss, type_event, type_rescue };
enum floor_flag : std::uint32_t {
    flag_last = 1u << 24,
    flag_pre_boss = 1u << 25,
    flag_no_rest = 1u << 26,
    flag_all_last = 1u << 27,
    flag_pre_rest = 1u << 28,
    flag_open = 1u << 29,
};
inline std::uint32_t floor_type_of(std::uint32_t word)
{
    return (word >> 16) & 0xFFu;
}
inline std::uint32_t with_floor_type(std::uint32_t word, std::uint32_t type)
{
    return (word & 0xFF00FFFFu) | (type << 16);
}

struct floor_state_t {
    std::uint32_t word = 0;
    std::int32_t serial = 0, level = 0;
    std::int32_t mode = 0; // 1 for dungeons 0x25100008-9, 3 for 0x2510000A
    const info::floorinf_t* record = nullptr;
    std::int32_t width = 0, height = 0; // of an open floor
};

// The weather of the current floor (saved as one u32).
struct floor_weather_t {
    floor_weather_t() = default;
    explicit floor_weather_t(const floor_state_t& state);
    std::uint8_t weather = 0; // 0 none, 1 rain, 2 snow
    std::uint8_t flags = 0;   // bit 0 first of its kind, bit 1 wet ground, bit 2 accelerated hunger
    std::uint8_t spare[2] = {0, 0};
};

// How the current floor was built.
struct layout_request_t {
    std::int32_t kind = 0;   // 1 from a layout id, 2 an open floor of a given size
    std::int32_t detail = 0; // the environment detail
    std::int32_t layout = 0; // the id, or width (low half) and height (high half)
    std::string field_name;
};

// The battle's turn counters: the player's, the elapsed, the enemies' and the time-warp turns,
// and the main loop's turn pair.
struct turn_counters_t {
    turn_pair_t loop{0, 0};
    std::int32_t pc = 1, ex = 0, en = 1, tw = 0;
    // The elapsed count when the turn limit last looked.
    std::int32_t ex_snapshot = 0;
    bool first = true;
};

// The exit a floor offers (kind -1: none).
struct floor_exit_t {
    std::int32_t kind = -1;
    std::int32_t code = 0;
    std::int32_t value = 0;
    std::uint8_t byte = 0;
    std::shared_ptr<unit::ltrap_t> trap;
};

class system_t : public pre_shared::enable_pre_shared_from_this<system_t>,
                 public core::stepping::core_t,
                 public core::has_adv_t,
                 public data::item_generation_host_t,
                 public unit::world_t {
public:
    // Made only by make_battle_system (the pre-shared maker). Registers itself as the host of
    // item generation until it goes.
    system_t(bool fresh, bool mp_restored);
    ~system_t() override;

    // The run is active while the battle process holds this battle; items found then draw
    // from its reward generators.
    bool run_active() const override;
    data::item_generators_t& generators() override { return randoms.reward_randoms; }

    // 1.0 while the main node waits for the player and "BtlSkipEnable" is 0, else 5.0;
    // waiting lets the pending turn end go.
    double speed_factor() const override;
    // The dungeon reads its keys in its sub-steps: a press polled in a frame without one is
    // kept for the next (step_input_t).
    void before_sub_steps(int steps) override;
    void after_sub_steps() override;
    // Whether the carried item at the bag index may be used now (the strict test of the
    // dungeon's game-state interface); false without a live main node.
    bool item_usable_now(std::int32_t index);

    // The opening; then the main loop once it has played.
    void run();
    void start_main_loop(const std::weak_ptr<unit::unit_t>& player);

    // The parts of the battle that keep their own state, each handed the battle.
    // The actors of units and floor objects (actors.h).
    battle_actors_t& actors() { return actors_; }
    // Where things are put on the floor (cell_search.h).
    floor_cells_t& cells() { return cells_; }
    // The awards of defeated units and rewards (floor_awards.h).
    floor_awards_t& awards() { return awards_; }
    // The valets behind the player (party_chain.h).
    party_chain_t& party() { return party_; }
    // The floor's initial population and wandering enemies (population.h).
    floor_population_t& population() { return population_; }
    // The miasma of the floor's turn limit (population.h).
    turn_limit_t& turn_limit() { return turn_limit_; }

    // Floor loading (floor_load.cpp).
    bool load_stratum(bool flag);
    bool load_raw_stratum(int kind, std::int32_t layout_id, const std::string& field_name, int detail, bool flag);
    bool load_open_floor(std::int32_t width, std::int32_t height, const std::string& field_name, int detail, bool flag);
    bool load_floor_environment(const std::string& field_name, int detail, bool flag);
    std::int32_t current_stage_rank();
    void reset_floor_counters();

    // The party's unlocked skills, the departing valets, the act playback's actor orders and
    // the enemy HP gauge (party_skills.cpp).
    struct skill_list_cache_t {
        std::int32_t value = 0;
        std::int32_t key = 0; // the party change counter the list was taken at
        std::shared_ptr<const info::deviltry_skill_list_t> list;
    } skill_list_cache;
    const info::deviltry_skill_list_t& unlocked_skill_list();
    void show_enemy_hp(const unit::unit_t& enemy, Interface::lane_t& context);

    // Queries (queries.cpp).
    std::shared_ptr<unit::unit_t> player_unit() const override;
    bool has_player_unit() const { return !player_cache.expired() || player_unit(); }
    // False without a live main node.
    bool main_is_idle() const;
    // What the units ask of the floor (queries.cpp).
    bool keeps_alive() const override;
    std::int32_t floor_sight() const override { return field_effects.sight; }
    bool accelerated_hunger() const override { return floor_weather.flags & 0x04; }
    bool anacoustic_field() const override { return field_effects.anacoustic != nullptr; }
    bool poison_rain_field() const override { return field_effects.poison_rain != nullptr; }
    std::int32_t rank_of_stage() const override { return stage_rank_; }
    xorshift64_t& drop_random() override { return randoms.item_random; }
    const stratum::floor_t* floor_grid() const override { return floor_holder.floor; }
    std::uint32_t type_of_floor() const override { return floor_type_of(floor_state.word); }
    std::int32_t level_of_floor() const override { return floor_state.level; }
    std::int32_t player_turns() const override { return turns.pc; }
    std::int32_t enemy_turns() const override { return turns.en; }
    std::shared_ptr<unit::player_unit_t> player_character() override { return get_player_unit(); }
    bool is_the_player(const unit::unit_t& unit) override;

    // Placement of the player, the valets and the bogey (placement.cpp).
    struct placement_result_t {
        bool ok = false;
        Interface::node_ptr node;
        std::set<std::int32_t> handled;
        // Keyed by the valet itself.
        std::map<std::shared_ptr<unit::unit_t>, Interface::node_ptr> valets_placed;
    };
    placement_result_t set_player(std::int32_t id, unit::cell_t cell, std::int32_t dir);
    struct installed_t {
        std::shared_ptr<unit::player_unit_t> unit;
        Interface::node_ptr node;
    };
    installed_t install_player_unit(std::int32_t id, unit::cell_t cell, std::int32_t dir, int mode);
    struct bogey_result_t {
        Interface::node_ptr actor, fade;
        std::shared_ptr<void> token;
        std::shared_ptr<unit::bogey_unit_t> unit;
    };
    // Fade selector: 0 fade in, 1 fade with options, else a plain fade; mode 1 makes no fade.
    bogey_result_t add_bogey_unit(std::int32_t id, int fade_selector, std::shared_ptr<void> token, int mode);
    std::shared_ptr<unit::player_unit_t> get_player_unit();
    // Whether the player holds passives 152 and 153; kept until the player's level record
    // changes or another player is installed.
    const std::array<bool, 2>& player_flags_152_153();
    // The player's own reaction of this kind when its kind speaks: {its kind id, 0, kind}.
    unit::reactions_t player_reactions(std::int32_t kind);
    void finish_player_placement(const Interface::node_ptr& node,
                                 const std::map<std::shared_ptr<unit::unit_t>, Interface::node_ptr>& valets_placed);
    void settle_player_conditions(const std::shared_ptr<unit::unit_t>& unit, bool apply);
    void show_player_entry(const std::shared_ptr<unit::player_unit_t>& player);
    void preload_valet_puppets();

    // Spawning (spawning.cpp).
    using spawned_t = battle::spawned_t;
    // One enemy to make. `level_mode` 1 adds the difficulty's level bonus to `level` (INT_MIN:
    // the floor's level); a mutant of a race with a mutant form is made as that form. With a
    // `token` the actor fades in by `fade` and is held by the token.
    struct enemy_spawn_t {
        const info::unitinf_t* info = nullptr;
        unit::cell_t cell{};
        std::int32_t dir = 0;
        int level_mode = 0;
        std::int32_t level = INT_MIN;
        bool boss = false, mutant = false, no_actor = false;
        std::shared_ptr<void> token{};
        std::uint8_t fade = 0;
        std::int32_t extra = 0;
    };
    spawned_t add_enemy_unit(enemy_spawn_t spawn);
    spawned_t add_valet_unit(std::int32_t valet_id, std::int32_t member_value, bool out, bool keep_direction,
                             std::shared_ptr<void> fade_token, const unit::cell_t* origin,
                             std::shared_ptr<void> watch_token, const unit::cell_t* cell);
    struct lower_spawned_t {
        std::shared_ptr<unit::lower_t> object;
        Interface::node_ptr node;
    };
    lower_spawned_t add_floor_object(const info::unitinf_t* info, unit::cell_t cell, std::int32_t number,
                                     std::int32_t ext_override, std::shared_ptr<void> token, bool to_second);
    lower_spawned_t add_floor_item(const info::unitinf_t* info, unit::cell_t cell, int reason, data::item_t item,
                                   std::shared_ptr<void> token);

    // The chain's questions of the units, answered by the party chain.
    std::shared_ptr<unit::unit_t> next_in_chain(const unit::unit_t& unit, bool living_only) override;
    std::shared_ptr<unit::unit_t> previous_in_chain(const unit::unit_t& unit, bool player_alive_only,
                                                    bool member_alive_only, bool use_override) override;
    std::shared_ptr<unit::unit_t> first_in_chain(bool living_only) override;
    unit::unit_chain_t connected_chain(const unit::unit_t& unit) override;
    // Walks the floor objects in index order for exit traps.
    floor_exit_t floor_exit(const floor_exit_t& def);

    // Floor events and camera looks (floor_events.cpp, floor_looks.cpp); everything shown goes
    // into the facade's primary container.
    // The growth and ripening of the carried items that have a growth passive (none on a floor
    // of accelerated hunger); whether an item grew into another.
    bool apply_floor_item_passives();
    // The map reveals of the run's reveal flags.
    void on_initialized_floor();
    void notify_mp_change();
    // Rebuilds the unlocked skills and logs the ones the party has just gained.
    void added_summons();
    // Angles in radians, NaN for a value not given; false when nothing was looked at.
    bool look_player(float duration);
    // A camera look: an offset from the bosses' centre (mode 1) or the player's cell (mode 0),
    // the view's angles and distance, the field of view and the light of a point light.
    struct camera_look_t {
        float x = NAN, y = NAN, z = NAN;
        float first_angle = NAN, second_angle = NAN, distance = NAN;
        float fov = NAN, light = NAN;
        float duration = NAN;
    };
    bool look_boss(std::int32_t mode, const camera_look_t& look);

    const info::difficultyinf_t* difficulty = nullptr;
    battle_seed_t seed{};
    // The battle's generators, started from the seed; the reward set is also the generator set
    // of item generation during the run.
    battle_generators_t randoms;
    field_effects_t field_effects;
    stratum::floor_slot_t floor_holder;
    std::int32_t unit_id_counter = 1;
    // The script record's queue of named events (filled by the presentation, emptied every
    // step); declared before the facade that points at it.
    Interface::script_event_queue_t script_events;
    // The camera's lags, defaults, shakes and lights; declared before the facade that moves it.
    camera_holder_t camera_holder;
    std::unique_ptr<Interface::interface_t> interface;
    std::unique_ptr<layout_request_t> layout_request;
    std::unique_ptr<std::set<std::int32_t>> kept_ids;
    std::weak_ptr<unit::unit_t> player_cache;
    std::shared_ptr<unit::bogey_unit_t> bogey;
    floor_state_t floor_state;
    floor_weather_t floor_weather;
    std::weak_ptr<main_t> main;
    // Held while the turn's end may still be fast-forwarded; let go once the game waits for
    // the player (the turn end's presentation fills it later). Released by the speed factor,
    // a const query of the core.
    mutable std::shared_ptr<void> pending_turn_end;
    bool first_placement;
    bool mp_restored;
    std::array<std::uint8_t, 2> run_state{0, 0};
    unit::unit_map_t units;
    lower_index_t lowers;
    turn_counters_t turns;
    std::int32_t player_start_cell = -1;
    std::int32_t win_event_state = 0;
    bool fresh;
    bool save_disabled = false;
    std::uint32_t player_flags_key = 0; // 0: stale
    std::array<bool, 2> player_flags{false, false};
    // The unit whose use ended last, when that use counts as its own action.
    std::shared_ptr<unit::unit_t> last_actor;
    std::shared_ptr<void> look_hold;
    // Set once the battle's set-up has ended (the opening ran).
    bool initialized = false;
    // Set while a floor is prepared; the floor start presentation runs once and lets it go.
    std::shared_ptr<void> floor_start_pending;
    std::string checkpoint_caption;
    // Kept for the state record (battle_state.h).
    saved_state_t saved_state;

    // The state of a library above (per_battle.h), made on first use.
    template <class T> T& per_battle()
    {
        const std::size_t key = detail::per_battle_key<T>();
        if (key >= per_battle_.size()) per_battle_.resize(key + 1);
        auto& slot = per_battle_[key];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }
    // A read of a state not made yet makes it: the fresh state is what the battle started with.
    template <class T> const T& per_battle() const { return const_cast<system_t*>(this)->per_battle<T>(); }

private:
    // Steps of the public operations above.
    bool can_add_valet(std::int32_t valet_id);
    // Valets with passive 131 leave the active set when the battle ends.
    void drop_departing_valets(data::id_set_t& active);
    void refresh_valet_panel();
    void remove_other_players(const std::shared_ptr<unit::unit_t>& kept);
    // Keeps the floor's models in the Lua global "btl_backuped_resource".
    void store_backup();
    party_chain_t party_{*this};
    floor_awards_t awards_{*this};
    floor_population_t population_{*this};
    turn_limit_t turn_limit_{*this};
    battle_actors_t actors_{*this};
    floor_cells_t cells_{*this};
    std::shared_ptr<std::int32_t> unit_token_ = std::make_shared<std::int32_t>(0);
    std::shared_ptr<std::int32_t> run_token_ = std::make_shared<std::int32_t>(0);
    std::int32_t stage_rank_ = 0;

    std::vector<std::unique_ptr<per_battle_state_t>> per_battle_;
};

// The process "Battle" and its current battle system (null when there is none).
process::stepping::process_t<system_t>& battle_process();
std::shared_ptr<system_t> current_battle();
// The battle the unit or floor object stands in; null for one made outside a battle. For the
// code that needs much of the battle; a small question goes to unit::world_t.
system_t* battle_of(const unit::object_t& object);
// Whether the unit is the battle's player (system_t::is_the_player); false without a battle.
bool is_the_player(system_t* battle, const unit::unit_t& unit);

std::shared_ptr<system_t> make_battle_system(bool fresh, bool mp_restored);
// Always true; a body still held elsewhere keeps its battle current.
bool btl_initialize(bool fresh, bool start_of_run);
bool btl_run();
void btl_release();

// Counted by the logic for every recorded event; 1 when a battle is made.
extern std::uint64_t battle_event_serial;
// Raised whenever the party changes; keys the unlocked-skill cache.
extern std::int32_t party_change_counter;
// Battle-wide capture switches; releasing a battle turns capturing back on and allows valets.
extern bool capture_enabled;
extern bool no_valet_mode;
// Set by the main loop and the run, cleared by the automatic save point.
extern bool checkpoint_pending;

// The saving of an automatic checkpoint into the save data's checkpoint ring, and the scripts'
// notice that follows it. Installed by battle/script when its bindings register.
class checkpoint_hooks_t {
public:
    // The caption and name are empty unless a battle saves with its caption.
    virtual void save(const std::string& caption, const std::string& name) = 0;
    virtual void notify() = 0;

protected:
    ~checkpoint_hooks_t() = default;
};
// The caller keeps it alive; null removes it, and then an automatic checkpoint only clears
// the pending mark.
void set_checkpoint_hooks(checkpoint_hooks_t* hooks);
// With `save_now` false it only marks a checkpoint pending. A battle whose saving is disabled
// never saves here; without a battle the scenario's saving switch decides.
void auto_checkpoint(bool save_now, bool notify, bool with_caption);

} // namespace halvex::battle
