#pragma once
// The presentation of one use of a skill or an item: the acting unit's snapshot, one snapshot
// per target, and the suborders that start at the points of the action's animation.
#include "battle/act/order.h"
#include "battle/info/records.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace halvex::battle::act {

// The warp the playback shows for a use that moves units: the player's id when the action was
// made, the executor's warp record, and the flag the interface keeps.
struct warp_state_t {
    unit_id_t player_id = 0;
    std::shared_ptr<void> record;
    std::int32_t flag = 1;
    // Consecutive warping actions number their warps from 0; the presentation writes it.
    std::int32_t serial = 0;
};

struct cell_point_t {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const cell_point_t&, const cell_point_t&) = default;
};

// How a thrown object's flight ended.
enum flight_outcome : std::int32_t { flight_landed = 0, flight_no_target = 1, flight_no_cell = 2, flight_broke = 3 };
// A thrown object's flight: from the user towards the use area, ending at `end` (the landing
// cell, or the aimed cell when it did not land).
struct flight_t {
    std::int32_t dir = 0;
    cell_point_t start, aim, end;
    std::int32_t outcome = flight_landed;
    std::shared_ptr<void> taken;
    float fparam0 = 0.0f, fparam1 = 0.0f;
    double time_factor = 1.0;
    std::int32_t word = 0;
    bool pierce = false;
    text_t text{}; // the break line
    // The actor that flies.
    unit_id_t object_id = 0;
};
// Where a drop scatters its items.
struct item_landing_t {
    std::int32_t unit_id = 0;
    std::weak_ptr<void> token_ref;
    std::shared_ptr<void> token;
    std::int32_t x = 0, y = 0;
    std::int32_t words[2] = {0, 0};
};
// A dropped item that broke: kind 1 the floor item is gone, 2 pieces of its stack were lost.
struct item_break_t {
    std::int32_t kind = 1;
    std::int32_t unit_id = 0;
    text_t text;
};
struct item_drops_t {
    std::vector<item_landing_t> landings;
    std::vector<item_break_t> breaks;
    float center[2] = {0.0f, 0.0f};
};
class action_t : public busiable_t {
public:
    // One unit the action felled, as its presentation shows the fall.
    struct fallen_t {
        const unit_t* source = nullptr; // null for a unit known only from a crash record
        unit_id_t unit_id = 0;
        std::int32_t kind_id = 0;
        const info::unitinf_t* info = nullptr;
        area_t area2 = unset_area;
        std::int32_t party_flags = 0;
        std::int32_t down = 0, dead_reason = 0, late_fall = 0;
        // The unit took part in a pile-up or was crashed into.
        bool involved = false;
        // Who felled the unit; set only for the user.
        std::shared_ptr<const unit_t> killer;
    };

    // `alt_skill`, when set, replaces `skill` in the announcement test (never in the
    // registration test).
    action_t(const user_t& user, std::int32_t source_id, bool flag_a, std::shared_ptr<void> warp_record,
             std::uint8_t use_flags, const info::skillinf_t& skill, const info::skillinf_t* alt_skill);
    // Builds the animation, then plays every suborder in list order.
    void play(play_context_t& context) override;
    // Schedules everything the action shows into the driver tree and answers the node at which
    // the user's own sequence ends. Fills `struck`, `answering` and `fallen`; run it once.
    driver::node_ptr build_presentation(play_context_t& context);

    // An empty pointer is ignored.
    void add_suborder(suborder_ptr suborder);
    // The record that decides what the player is shown: `alt_skill` when set, else `skill`.
    const info::skillinf_t& effective_skill() const { return alt_skill ? *alt_skill : skill; }

    battle::system_t* system = nullptr;
    unit_id_t player_id = 0;
    area_t player_area = unset_area;
    area_t* player_area_ref = &player_area;
    std::uint64_t sequence = 0;
    info::skillinf_t skill{};
    // A record of the skill table, held by address (never narrowed to a 32-bit word).
    const info::skillinf_t* alt_skill = nullptr;
    // Bit 0: the use is announced, and its voice codes 12 and 13 are said early; bit 1: codes 33
    // and 34 are said late and point 3 may pass point 4; bit 2: the use costs nothing.
    std::uint8_t use_flags = 0;
    user_t user;
    // A deque: a subject appended during a use leaves the others where they are.
    subjects_t subjects;
    std::map<unit_id_t, pre_unit_t> pushed_units;
    std::vector<std::int32_t> play_values_a, play_values_b;
    std::vector<std::array<std::uint8_t, 60>> play_records;
    std::int32_t source_id = 0;
    std::vector<unit_id_t> alive_units;
    std::map<unit_id_t, unit_t> unit_snapshots;
    std::shared_ptr<warp_state_t> warp;
    std::int32_t display_id = 0;
    area_t use_area = unset_area;
    std::unique_ptr<std::vector<flight_t>> flights;
    std::unique_ptr<item_drops_t> item_drops;
    // The use's outcome over all its targets: 1 a global use that struck nobody, 2 a hit, 3 a
    // critical hit (0 none yet). 2 or more picks the motion's struck parts.
    std::int32_t result_level = 0;
    bool flag_a = false;
    std::vector<suborder_ptr> suborders;
    // The motion the executor picks for the use (set right after the action is made).
    std::int32_t motion_id = 0;
    std::int32_t word = 0;
    // The targets reported unaffected, once each; the presentation bursts over them.
    std::map<unit_id_t, area_t> target_areas;
    std::uint8_t block_mark = 0; // a target evaded the use
    // Units a repelled attack was turned back onto, announced once each.
    std::map<unit_id_t, area_t> repel_map;
    // 0: a skill's own camera moves are not shown (a blinded player does not see them).
    std::uint8_t announce = 1;
    std::uint8_t preset = 0;
    std::unique_ptr<std::vector<std::int32_t>> carried; // the ids of the items the use consumed
    // The target that felled the user, as it was shown in this use.
    std::shared_ptr<subject_t> defeater;
    std::list<cell_point_t> use_cells;
    std::int32_t tail = 0;
    // What the presentation builder sets for the units' displays: bits 5, 6 and 7 start the HP
    // displays a whole, a half or a quarter of the span from point 1 to point 7 early.
    std::uint32_t presentation_flags = 0;
    bool place_at_user = false; // the numbers pop over the user
    bool use_before = false;    // over the area before the action, not after it
    std::int32_t number_flag = 0;
    bool force_voice = false;

    // What the presentation builder fills and the motion's parts read.
    std::vector<subject_t*> struck, answering; // entries of `subjects`
    std::uint8_t many_hit_marks = 0;           // hit marks per group even for one struck unit
    std::int32_t partner_kind_id = 0;          // the kind voice code 2 names; 0 none
    Interface::interface_t::effect_callback_t effect_callback;

    // What the presentation builder reads besides the records above.
    std::vector<fallen_t> fallen;         // filled by the builder
    std::int32_t action_value = 0;        // joins actions of one value on one node
    std::uint8_t facing_pause = 0;        // a pause after the facing turn, for kinds that want one
    double extra_hold = 0.0;              // seconds the user stays busy after point 9
    std::int32_t presentation_serial = 0; // written by the builder; 0 never
};

// The presentation's two program-wide counters: the serial the next warping action's warp
// gets, and the last serial handed to an action with a motion.
std::int32_t& warp_serial();
std::int32_t& presentation_serial_counter();
// Both back to 0 (a new game, the tests).
void reset_presentation_counters();
// Has a new game reset both.
void register_presentation_reset();

// Shows the motion of the unit acting on itself, outside a turn's orders; answers the node at
// which its sequence ends.
driver::node_ptr play_standalone_action(Interface::interface_t& iface, std::int32_t motion_id,
                                        const logic_unit_t& unit);

// Puts a suborder at the front of the action's list; a null one is ignored.
void prepend_suborder(action_t& action, suborder_ptr suborder);

// The one way an action is made: the order and its count in one block.
std::shared_ptr<action_t> make_action(const user_t& user, const std::int32_t& source_id, const bool& flag_a,
                                      std::shared_ptr<void> warp_record, const std::uint8_t& use_flags,
                                      const info::skillinf_t& skill, const info::skillinf_t* const& alt_skill);

// Records in `alive_units` every valet of the battle whose HP is at least 1, in registry order.
void register_act_action(battle::system_t& system, action_t& action);

// The bits of the skill record the constructor reads.
namespace skill_bits {
inline constexpr std::uint32_t registers = 1u << 12;                        // flags2
inline constexpr std::uint32_t hidden_from_blind = (1u << 17) | (1u << 18); // flags
} // namespace skill_bits
inline constexpr std::int32_t blind_passive = 29;

} // namespace halvex::battle::act
