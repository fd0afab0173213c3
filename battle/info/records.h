#pragma once
// The fixed-size records of the info tables, as they lie in their data files. Fields are read
// by byte offset: the records are packed, and only the fields the game reads are named.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace halvex::info {

template <std::size_t Size> struct info_record {
    static constexpr std::size_t size = Size;
    std::uint8_t raw[Size];

    template <class V> V at(std::size_t offset) const
    {
        V v;
        std::memcpy(&v, raw + offset, sizeof v);
        return v;
    }
    template <class V> void set(std::size_t offset, V v) { std::memcpy(raw + offset, &v, sizeof v); }
    std::int32_t i32(std::size_t offset) const { return at<std::int32_t>(offset); }
    std::uint32_t u32(std::size_t offset) const { return at<std::uint32_t>(offset); }
    std::int16_t i16(std::size_t offset) const { return at<std::int16_t>(offset); }
    std::uint16_t u16(std::size_t offset) const { return at<std::uint16_t>(offset); }
    float f32(std::size_t offset) const { return at<float>(offset); }
    std::uint8_t u8(std::size_t offset) const { return raw[offset]; }
    std::int8_t i8(std::size_t offset) const { return static_cast<std::int8_t>(raw[offset]); }
    // The first i32: the record's id.
    std::int32_t key() const { return i32(0); }
};

// Units and item kinds ("btUnit"). Bytes 68 to 71 and 72 to 75 are two flag words, read a
// byte at a time.
struct unitinf_t : info_record<76> {
    std::int32_t race_value() const { return i32(4); } // of a weapon: its attack value
    // The same word as the damage reads it: the element of the kind's (an item's, a trap's)
    // attacks; -2 none.
    std::int32_t attack_element() const { return i32(4); }
    std::int32_t generic_id() const { return i32(8); } // unidentified name and glyph
    std::int32_t puppet_id() const { return i32(8); }  // of a unit kind
    std::int32_t type() const { return i32(12); }
    // Of a unit kind: the turn driver's ordering class (class 1 closes in by distance; its
    // target searches walk toward the aim).
    std::int32_t order_class() const { return i32(16); }
    std::int32_t weapon_class() const { return i32(20); } // of a unit kind
    std::int32_t value_field() const { return i32(20); }  // of an item kind
    // Of a trap kind: what a unit stopping on it meets (1 skill, 2 exit, 3 pit, 4 pit with skill,
    // 5 inert), its hit effect and its place effect (also the kind's default exit kind).
    std::int32_t trap_effect() const { return i32(20); }
    std::int32_t trap_hit_effect() const { return i32(24); }
    std::int32_t trap_place_effect() const { return i32(28); }
    std::int32_t limit_or_class() const { return i32(24); }
    // Of a weapon: its kind bits (bit n is weapon kind n + 1).
    std::uint8_t weapon_kind_bits() const { return u8(24); }
    std::int32_t initial_stack() const { return i32(28); }
    std::int32_t default_trap_number() const { return i32(28); } // of a trap kind
    // Of a unit kind: its race, which the damage's bonus and immunity rules read (0 none).
    std::int32_t race() const { return i32(28); }
    std::int32_t sub_kind() const { return i32(32); }
    std::int8_t minimum_level() const { return i8(33); } // of a unit kind
    std::int32_t unlock_bits() const { return i32(36); }
    float base_experience() const { return f32(36); }  // of a unit kind
    std::int32_t growth_id() const { return i32(40); } // of a unit kind
    // Of equipment: four 4-bit codes, one per coded stat (bit 3 used, bit 2 scaled, bits 0-1 the stat).
    std::uint32_t stat_codes() const { return u32(40); }
    // Of a unit kind: the four base stats; of equipment, the first is its base value.
    float base_stat(int k) const { return f32(44 + 4 * std::size_t(k)); }
    // Of equipment: the values its stat codes place.
    float coded_stat(int k) const { return f32(48 + 4 * std::size_t(k)); }
    std::int32_t size() const { return i32(60); } // cells per side; 0 stands on one cell
    std::int32_t file_position() const { return i32(64); }
    // What the import of another save reads: of a character's equipment (kind 7) the unit it
    // belongs to; of a player unit kind the weapon classes it takes; of a weapon its classes.
    std::int32_t owner_unit() const { return i32(8); }
    std::uint32_t class_bits() const { return u32(20); }
    std::uint32_t equip_bits() const { return u32(24); }
    bool not_importable() const { return item_flags() & not_importable_bit; }
    std::uint8_t item_flags() const { return u8(68); }
    std::uint8_t stat_flags() const { return u8(69); }
    std::uint8_t behaviour_flags() const { return u8(70); }
    std::uint8_t trap_flags() const { return u8(71); }
    std::uint8_t flags72() const { return u8(72); }
    std::uint8_t flags73() const { return u8(73); }
    // Bit 2 of byte 73, the flag a valet record of this kind carries (1 when set).
    std::uint8_t valet_info_flag() const { return (flags73() >> 2) & 1u; }
    std::uint8_t flags74() const { return u8(74); }
    std::uint8_t flags75() const { return u8(decision_flags_at); }

    bool fixed_hp() const { return stat_flags() & fixed_hp_bit; }
    bool inert() const { return behaviour_flags() & inert_bit; }
    bool speaks_reactions() const { return behaviour_flags() & reacting_bit; }
    bool passes_through() const { return behaviour_flags() & pass_through_bit; }
    bool reaches_further() const { return behaviour_flags() & far_reach_bit; }
    bool steals_money_only() const { return flags72() & money_only_bit; }
    bool plain_rule() const { return flags72() & plain_rule_bit; }
    bool no_bonus_pass() const { return flags73() & no_bonus_pass_bit; }
    // A unit of this kind that steps onto a fixed-HP unit makes it act at the next phase boundary.
    bool wakes_stepped_over() const { return flags74() & wakes_stepped_over_bit; }
    bool known_on_sight() const { return item_flags() & known_on_sight_bit; }
    bool special() const { return flags75() & special_bit; }
    bool selecting() const { return flags75() & selector_bit; }
    bool cautious() const { return flags75() & cautious_bit; }
    bool short_circling() const { return flags75() & short_circling_bit; }

    static constexpr std::size_t decision_flags_at = 75;   // flags75
    static constexpr std::int32_t own_puppet = 0x21FFFFFF; // puppet_id: the record's own id
    static constexpr std::uint8_t weapon_kind_5 = 0x10;    // raises the third stat, not the first
    // Item flags: the kind's items are known on sight (no appraisal), always fixed when worn,
    // have two append slots, are key items.
    static constexpr std::uint8_t known_on_sight_bit = 0x01, always_fixed_bit = 0x04, two_appends_bit = 0x08,
                                  key_item_bit = 0x40;
    // Also the items that stay in the dungeon (the scripts' dungeon-only list).
    static constexpr std::uint8_t not_importable_bit = 0x02;
    // The same bit as key_item_bit: the kind's passives count while it is carried (and reach the
    // other members with reaches_members_bit), so taking one changes the bag's passives. Of a
    // trap kind: one per floor.
    static constexpr std::uint8_t carried_passives_bit = 0x40, unique_trap_bit = 0x40;
    static constexpr std::uint8_t reaches_members_bit = 0x20;
    static constexpr std::uint8_t throwable_bit = 0x80;
    // The same bit as always_fixed_bit: of a trap kind, a trap with an effect.
    static constexpr std::uint8_t trap_effect_bit = 0x04;
    // Stat flags: an item made without any regular append gets append 1; the item's passives go
    // to its wearer's party; a defeated unit may drop it; the scripts' lost items.
    static constexpr std::uint8_t forces_append_bit = 0x02, party_shared_bit = 0x04, droppable_bit = 0x08;
    static constexpr std::uint8_t lost_item_bit = 0x01;
    // Trap flags: the item's name stays hidden; a trap of the kind has no target, and the rings'
    // tests read it (the same bit).
    static constexpr std::uint8_t name_hidden_bit = 0x80;
    static constexpr std::uint8_t no_target_bit = 0x04, tested_by_rings_bit = 0x04;
    // Stat flags: always 1 maximum HP; also no reward for a defeat, and such an enemy acts at the
    // next phase boundary.
    static constexpr std::uint8_t fixed_hp_bit = 0x40;
    // Behaviour flags.
    static constexpr std::uint8_t marker_object_bit = 0x01; // a floor object drawn as a marker
    // The any-side flag: no valid target, exempt from conditions, changes and captures, a special drop.
    static constexpr std::uint8_t inert_bit = 0x02;
    // The kind ignores any-side units, and floor hazards leave it alone.
    static constexpr std::uint8_t pass_through_bit = 0x40;
    static constexpr std::uint8_t trailing_bit = 0x08;
    static constexpr std::uint8_t far_reach_bit = 0x08; // the same bit: the kind's skills reach further
    // Speaks reaction lines: its shown unit takes the cue codes the lines answer (strikes,
    // pile-ups, effect codes).
    static constexpr std::uint8_t reacting_bit = 0x20;
    static constexpr std::uint8_t no_turn_bit = 0x10; // never an actor of the turn driver
    static constexpr std::uint8_t no_drop_bit = 0x80;
    static constexpr std::uint8_t trap_shown_bit = 0x01; // trap flags: fades in when placed
    // Trap flags: its uses of `flags2` bit 10 turn the opening camera to the player.
    static constexpr std::uint8_t player_camera_bit = 0x10;
    // How a fallen unit's record shows its fall: the removal waits for the death motion
    // (behaviour flags), with no extra half second (stat flags). A fall found by its kind id
    // reads the trap flags below instead.
    static constexpr std::uint8_t fall_wait_bit = 0x04, fall_no_extra_wait_bit = 0x20;
    // Trap flags of a unit kind: its removal waits for its death motion, with no extra half second.
    static constexpr std::uint8_t death_wait_bit = 0x02;
    static constexpr std::uint8_t death_no_extra_wait_bit = 0x04;
    static constexpr std::uint8_t money_only_bit = 0x02; // flags72: a thief of the kind takes money only
    // flags72: its plain uses follow the plain-attack rule, and its attacks read the second category.
    static constexpr std::uint8_t plain_rule_bit = 0x40;
    static constexpr std::uint8_t no_extra_passive_bit = 0x04; // flags72: the extra unit passive is not added
    // flags73 bit 2 (valet_info_flag): the valet kind earns no youriki, and no DP roll after a boss.
    static constexpr std::uint8_t no_youriki_bit = 0x04, no_dp_roll_bit = 0x04;
    static constexpr std::uint8_t edge_facing_bit = 0x01;        // flags73: placed facing 3 or 5
    static constexpr std::uint8_t no_bonus_pass_bit = 0x40;      // flags73: a defeat leaves out the bonus pass
    static constexpr std::uint8_t wakes_stepped_over_bit = 0x01; // flags74, the same bit as mutant_form_bit
    static constexpr std::uint8_t mutant_form_bit = 0x01;        // flags74: a kind-49 passive names the form
    static constexpr std::uint8_t variant_bit = 0x02;            // flags74: ids ...0 and ...3 are variants
    static constexpr std::uint8_t marked_race_bit = 0x10;        // flags74: makes the wet stop likelier
    static constexpr std::uint8_t sweets_bit = 0x02;             // flags74 of an item kind: a sweet
    // flags74: an item that item count mode 1 counts and that storing everything in mode 1 leaves
    // in the bag.
    static constexpr std::uint8_t kept_in_bag_bit = 0x04;
    // flags74: a spoofer, one of a family of variant kinds that share their tens.
    static constexpr std::uint8_t spoofer_bit = 0x08;
    // flags75: a boss is the last of its kind only once the whole kind (id / 10) is down.
    static constexpr std::uint8_t per_kind_bit = 0x01;
    // flags75, read by the decisions of non-player units: a cautious enemy keeps away from a party
    // unit that could strike it with a plain attack before it acts; a short circler goes round its
    // room for one decision only; a selecting kind's selector skills stand for one of their
    // alternatives; a special kind uses its skills without the approach and reach gates or the
    // usability checks, and aims them at whatever its plans find.
    static constexpr std::uint8_t cautious_bit = 0x02;
    static constexpr std::uint8_t short_circling_bit = 0x04;
    static constexpr std::uint8_t selector_bit = 0x08;
    static constexpr std::uint8_t special_bit = 0x10;
};

// Skills ("btSkill"): one 88-byte record per effect; a skill is its own row plus the rows of
// its id with bit 23 set (sub-effects). One accessor per field; data/README.md lists what
// each field is read as.
struct skillinf_t : info_record<88> {
    std::int32_t id() const { return i32(0); }
    std::int8_t mp_cost() const { return i8(4); } // 127: all of the player's MP, at least 1
    std::int8_t tp_cost() const { return i8(5); }
    // The float gauge a use costs; the deviltry list also orders its skills by it.
    std::uint16_t gauge_cost() const { return u16(6); }
    std::int32_t display_id() const { return i32(8); } // 0x23FFFFFF: the id itself is shown
    std::int32_t range_id() const { return i32(12); }
    std::int32_t random_source_id() const { return i32(16); }
    // The row's position in the data file, written by the loader before the sort by id.
    std::int32_t row() const { return i32(24); }
    std::int32_t kind() const { return i32(28); }
    std::int32_t param(int k) const { return i32(32 + 4 * std::size_t(k)); } // k 0 to 4
    float fparam(int k) const { return f32(52 + 4 * std::size_t(k)); }       // k 0 to 3
    // The parameter fields (param and fparam) as one block of bytes.
    const std::uint8_t* param_block() const { return raw + 32; }
    // What a record made in the code (a default effect row, a changed query) writes.
    void set_range_id(std::int32_t v) { set(12, v); }
    void set_random_source_id(std::int32_t v) { set(16, v); }
    void set_kind(std::int32_t v) { set(28, v); }
    void set_param(int k, std::int32_t v) { set(32 + 4 * std::size_t(k), v); }
    void set_fparam(int k, float v) { set(52 + 4 * std::size_t(k), v); }
    void set_flags(std::uint32_t v) { set(84, v); }
    // The parameter block of an attack row (kind 2) in its narrower forms: three flag bytes over
    // param(0), the race an instant death by race strikes, the critical, miss and instant-death
    // percentages over param(2), scale, base value and power, and the element (-2: the attacker's).
    std::uint8_t attack_flags_a() const { return u8(32); }
    std::uint8_t attack_flags_b() const { return u8(33); }
    std::uint8_t attack_flags_c() const { return u8(34); }
    std::int32_t attack_race() const { return i32(36); }
    std::int8_t critical_percent() const { return i8(40); }
    std::int8_t miss_percent() const { return i8(41); }
    std::int8_t instant_death_percent() const { return i8(42); }
    float attack_scale() const { return f32(52); }
    float attack_base_value() const { return f32(56); }
    float attack_power() const { return f32(60); }
    std::int32_t attack_element() const { return i32(68); }
    std::uint32_t target_filter() const { return u32(72); }
    std::uint32_t flags1() const { return u32(76); }
    std::uint32_t flags2() const { return u32(80); }
    std::uint32_t flags() const { return u32(84); }
    bool flag(int bit) const { return (flags() >> bit) & 1u; }
    bool flag1(int bit) const { return (flags1() >> bit) & 1u; }
    bool flag2(int bit) const { return (flags2() >> bit) & 1u; }
    // Bits 4 and 5 of `flags`: 1 the user's side, 2 the other side, 3 every unit, 0 none.
    std::int32_t side_mode() const { return std::int32_t((flags() >> own_side_bit) & 3u); }
    // Of `target_filter`: an area's hits leave the player out.
    bool area_spares_player() const { return (target_filter() >> 1) & 1u; }
    // The devil value the devil list shows: the gauge cost, read signed.
    std::int16_t devil_value() const { return i16(6); }
    // The skill lists: the repos list takes the skills of byte 79 bit 5, and a basic attack sits
    // on a shortcut as the group key, so that the slot follows the attack the player has now.
    bool in_repos_list() const { return flag1(repos_list_bit); }
    bool takes_group_key() const { return flag2(basic_attack_bit); }
    bool costs_no_gauge() const { return flag2(extra_skill_bit); }

    static constexpr std::int32_t sub_effect_bit = 0x800000; // of `id`
    static constexpr std::int32_t shows_own_id = 0x23FFFFFF; // `display_id`
    // kind: the effect gives condition param(0) for param(1 + column) turns.
    static constexpr std::int32_t condition_effect = 4;
    // Bits of `flags`. The side mode's two bits, read one by one: aims at the user's side, aims at
    // the other side (only such rows can be repelled).
    static constexpr int own_side_bit = 4, other_side_bit = 5;
    static constexpr int line_check_bit = 6; // the reach needs a clear line
    // The plain use: the fallback a unit takes without a roll, the hug skills' first bit; of an
    // attack row, the shot flag.
    static constexpr int plain_use_bit = 7;
    // The same bit: a valet's skill that stands for its innate skills in the skill lists.
    static constexpr int stands_for_innates_bit = plain_use_bit;
    static constexpr int marks_lines_bit = 2;    // the description's effect lines carry the prefix
    static constexpr int chant_bit = 8;          // announced as chanted (text 153); a restriction can forbid it
    static constexpr int item_use_bit = 10;      // an item's use or a thrown object, announced by text 154
    static constexpr int own_line_plain_bit = 9; // a warp of the user itself logs the plain line
    // Forbidden by a restriction passive's bit 5; with item_use_bit, the power passives' entries
    // of param 1 count.
    static constexpr int restricted_bit = 11;
    static constexpr int hit_test_bit = 12; // the row is hit-tested; the AI's tests read such rows
    static constexpr int pre_bit = 13;      // a sub-effect row that runs before the skill's own
    // Passive 40 swaps these: a needs_swap skill is usable only with it, a swapped-out one only
    // without it.
    static constexpr int needs_swap_bit = 15, swapped_out_bit = 16;
    static constexpr int ai_untested_bit = 21; // a hit-tested row that the AI's tests leave out
    // Not usable while the user is joined in a hug; the AI counts a group only with a free unit.
    static constexpr int needs_free_bit = 26;
    static constexpr int doubles_in_hug_bit = 28; // the use rate doubles in an active hug
    static constexpr int keeps_empty_bit = 30;    // the AI keeps the groups that hold no unit
    // Bits of `flags2`.
    static constexpr int no_valet_bit = 0; // valets are never targets
    static constexpr int chains_bit = 1;   // a kind-50 row names a follow-up skill
    // The reach of the skill as an attack: never or always along lines, whatever plain_use_bit says.
    static constexpr int never_line_bit = 2, always_line_bit = 3;
    // A ray the AI drops for the plain attack once an opponent stands within its reach.
    static constexpr int near_fallback_bit = 4;
    static constexpr int extra_skill_bit = 5; // also: the use costs no float gauge
    static constexpr int hug_reach_bit = 6;   // the hug skills' second bit, beside plain_use_bit
    static constexpr int no_warp_use_bit = 9;
    static constexpr int no_cue_bit = 13;       // the targets' reaction cues stay quiet
    static constexpr int skill_attack_bit = 14; // the attack counts as a skill
    // The same bit, as the AI reads it: a valet's use spares the player.
    static constexpr int valet_spares_player_bit = 14;
    static constexpr int basic_attack_bit = 15;
    // The same bit, as the AI reads it: the user leaves its groups when another unit is in them.
    static constexpr int spares_user_bit = 15;
    static constexpr int no_dp_bit = 16;       // a defeat by the skill earns no DP
    static constexpr int self_chance_bit = 20; // passive 99 may keep the user alone in its groups
    // Of the reach preview: a quiet skill marks none of the units it hits, a passive one shows no
    // range; both set unseen units aside.
    static constexpr int quiet_bit = 21, passive_bit = 27;
    static constexpr int full_hp_bit = 22;        // usable only at full HP (whole points)
    static constexpr int never_repelled_bit = 24; // of the head row
    // Bits of `flags1`.
    static constexpr int not_remembered_bit = 0; // the AI does not keep the skill as its last
    static constexpr int repos_list_bit = 29;
    // The kind of the effect that repositions the valets.
    static constexpr std::int32_t repos_effect = 55;
};

// Two signed bytes of a floor record: a count drawn from [low, high].
struct count_range_t {
    std::int8_t low = 0, high = 0;
};

// Floors ("btFloor"): a second key at 8, sixteen weights and the flag byte at 164. Every byte
// of the 168 has its field, so the upkeep flags share the flag byte with the cap selector, and
// the hunger fields and the youriki chances share bytes 70 to 77 in narrow forms.
struct floorinf_t : info_record<168> {
    static constexpr std::size_t weights_at = 100;
    // The population counts (count_range_t each).
    static constexpr std::size_t item_ranges_at = 0x2C; // 13 ranges: the total, then categories 1 to 12
    static constexpr std::size_t trap_range_at = 0x4E;
    static constexpr std::size_t room_stops_at = 0x50;
    static constexpr std::size_t passage_stops_at = 0x52;
    static constexpr std::size_t reward_bytes_at = 0x5C;
    static constexpr std::size_t enemy_range_at = 0x5E;
    static constexpr std::size_t youriki_chances_at = 70; // two bytes
    static constexpr std::size_t hunger_factor_at = 72;
    static constexpr std::size_t min_hunger_rate_at = 76;
    static constexpr std::size_t flag_byte_at = 164;

    std::int32_t level() const { return i32(4); }
    std::int32_t second_key() const { return i32(8); }
    std::int32_t dungeon() const { return i32(8); }
    // Floor number bits 0-15, type bits 16-23, flags above.
    std::uint32_t word() const { return u32(12); }
    // A layout id, or the two halves: width and height.
    std::int32_t layout_id() const { return i32(16); }
    std::int16_t layout_first() const { return i16(16); }
    std::int16_t layout_second() const { return i16(18); }
    // 16 bytes, as the field table's names; a name without its NUL ends there.
    std::string field_name() const
    {
        constexpr std::size_t at = 20, room = 16;
        const char* text = reinterpret_cast<const char*>(raw + at);
        std::size_t n = 0;
        while (n < room && text[n] != '\0')
            ++n;
        return std::string(text, n);
    }
    // The range of a new item's plus value, of a weapon or of armour.
    std::int16_t plus_low(bool weapon) const { return i16(weapon ? 36 : 40); }
    std::int16_t plus_high(bool weapon) const { return i16(weapon ? 38 : 42); }
    count_range_t count_range(std::size_t at) const { return {i8(at), i8(at + 1)}; }
    count_range_t item_range(int category) const { return count_range(item_ranges_at + 2 * std::size_t(category)); }
    count_range_t trap_range() const { return count_range(trap_range_at); }
    count_range_t room_stops() const { return count_range(room_stops_at); }
    count_range_t passage_stops() const { return count_range(passage_stops_at); }
    count_range_t reward_bytes() const { return count_range(reward_bytes_at); }
    count_range_t enemy_range() const { return count_range(enemy_range_at); }
    // A minor enemy's first and second award chances, in percent; the youriki ones are whole
    // percents (a byte each).
    float youriki_chance(bool second) const { return float(u8(youriki_chances_at + (second ? 1 : 0))); }
    float youkon_chance(bool second) const { return f32(second ? 0x58 : 0x54); }
    std::int8_t youkon_amount(bool boss) const { return i8(boss ? 0x61 : 0x60); }
    std::uint8_t flags99() const { return u8(99); }
    float weight(int k) const { return f32(weights_at + 4 * std::size_t(k)); }
    void set_weight(int k, float w) { set(weights_at + 4 * std::size_t(k), w); }
    // Bit 0 caps the weight with setting 92, bit 1 with setting 93.
    std::uint8_t cap_flags() const { return u8(flag_byte_at) & 0x03; }
    // The spawn rule: one enemy every `spawn_period` turns (0: none) while the hostile units
    // number at most a cap drawn from [spawn_cap_min, spawn_cap_max].
    std::int16_t spawn_period() const { return i16(0xA6); }
    std::int8_t spawn_cap_min() const { return i8(0x62); }
    std::int8_t spawn_cap_max() const { return i8(0xA5); }

    // The upkeep flags of the flag byte: bit 2 friendly units survive per-turn damage at 1 HP,
    // bit 4 a single per-turn loss of a friendly unit is at most 1 HP, bit 5 no hunger, bit 6
    // defeats give no experience (and the debug console changes no level).
    static constexpr std::uint32_t keep_one_hp_bit = 0x04, safety_bit = 0x10, no_hunger_bit = 0x20,
                                   no_experience_bit = 0x40;
    std::uint32_t flags() const
    {
        return u8(flag_byte_at) & (keep_one_hp_bit | safety_bit | no_hunger_bit | no_experience_bit);
    }
    // The least hunger rate a raised rate keeps, and the factor (1 + f) that raises it.
    std::int32_t min_hunger_rate() const { return i16(min_hunger_rate_at); }
    float hunger_factor() const { return f32(hunger_factor_at); }

    static constexpr std::uint8_t no_weather_bit = 0x01; // of flags99
};

// Passives ("btPassive"), keyed by the id of their owner.
struct passiveinf_t : info_record<48> {
    std::int32_t value() const { return i32(4); } // a condition's level for condition passives
    // A skill the owner must have (0: none); with gate_inverted_bit, must not have.
    std::int32_t gate_skill() const { return i32(8); }
    std::int32_t kind() const { return i32(12); }
    std::int32_t arg(int k) const { return i32(16 + 4 * std::size_t(k)); } // k 0 to 3
    std::int32_t target() const { return arg(0); }
    // Of a party skill passive: args 0 to 3 are a skill list slot, arg 1 the level range [from, to).
    const std::uint8_t* skill_slot() const { return raw + 16; }
    std::int16_t level_from() const { return i16(20); }
    std::int16_t level_to() const { return i16(22); }
    float real(int k) const { return f32(32 + 4 * std::size_t(k)); } // k 0 to 2
    float factor() const { return real(0); }
    float second_factor() const { return real(1); } // a rate, or the cap of an item's growth
    std::uint8_t flags() const { return u8(44); }
    std::uint32_t flags_word() const { return u32(44); }
    // The skill the passive names for its effect (a walk's, a cover's substitute): the gate
    // skill, none when the gate is inverted.
    std::int32_t named_skill() const { return (flags() & gate_inverted_bit) ? 0 : gate_skill(); }
    // Of a counter passive (kind 46), the bytes of arg(3): the counter logs its damage line,
    // a unit it fells counts as felled by the holder, and it answers blows that did no damage.
    bool counter_logs() const { return u8(28) != 0; }
    bool counter_claims_kill() const { return u8(29) != 0; }
    bool counter_without_damage() const { return u8(30) != 0; }

    static constexpr std::uint8_t dropped_bit = 0x01; // removed by drop_flagged_conditions
    static constexpr std::uint8_t gate_inverted_bit = 0x04;
    static constexpr std::uint32_t wearers_party_bit = 0x02; // of `flags_word`: shared with the wearer's party
};

// Conditions ("btCondition"): 54 bytes.
struct conditioninf_t : info_record<54> {
    // Conditions whose entries giving this one removes (k 0 to 2; 0 none).
    std::int32_t removed_condition(int k) const { return i32(4 + 4 * std::size_t(k)); }
    // Alternatives turned back on a user whose target repels the giving (k 0 or 1; 0 none).
    std::int32_t repelled_alternative(int k) const { return i32(16 + 4 * std::size_t(k)); }
    // Durations in turns, 2 rows by 3 side columns (the player's side, another, a boss) of
    // {least, most}; 0x7FFF or more is unlimited.
    std::int16_t duration_least(int row, int column) const { return i16(duration_at(row, column)); }
    std::int16_t duration_most(int row, int column) const { return i16(duration_at(row, column) + 2); }
    // The bonus to a duration given to a target of the giver's own kind, or of another.
    std::int8_t duration_bonus(bool givers_kind) const { return i8(givers_kind ? 48 : 49); }
    std::uint8_t flags50() const { return u8(50); }
    std::uint8_t flags51() const { return u8(51); }
    std::uint8_t flags52() const { return u8(52); }

    // flags50.
    static constexpr std::uint8_t persistent_bit = 0x02;         // survives keep_persistent_conditions
    static constexpr std::uint8_t not_for_companions_bit = 0x04; // friendly-side bit 1 never gets it
    // The same bit: a removal that keeps the protected conditions leaves it.
    static constexpr std::uint8_t protected_bit = 0x04;
    // The same bit as fixed_duration_bit: the condition does not count down.
    static constexpr std::uint8_t no_countdown_bit = 0x20;
    static constexpr std::uint8_t removable_bit = 0x40; // removals and ousts may take it
    // The player's re-application test; an any-condition entry of passives 63 and 72 matches it.
    static constexpr std::uint8_t retest_player_a_bit = 0x08;
    static constexpr std::uint8_t lost_with_38_bit = 0x10;   // with passive 38, source INT_MIN goes too
    static constexpr std::uint8_t fixed_duration_bit = 0x20; // no bonus, adjustment or doubling
    static constexpr std::uint8_t any_condition_bit = 0x80;  // matched by entries for any condition
    // flags51.
    static constexpr std::uint8_t turns_target_bit = 0x01; // also the player's re-application test, reaction code 12
    static constexpr std::uint8_t retest_player_bit = turns_target_bit;
    static constexpr std::uint8_t boss_column_bit = 0x02; // ordinary enemies use column 2 on a boss floor
    static constexpr std::uint8_t ends_disguise_bit = 0x04;
    // Counted in the target's marked condition; doubles the damage of an attack with
    // double_by_condition while its attacker holds it.
    static constexpr std::uint8_t marked_bit = 0x10;
    static constexpr std::uint8_t copy_same_side_bit = 0x20;
    static constexpr std::uint8_t copy_other_side_bit = 0x40;
    // While the player holds it, moving units is not worth it: a push that carries one out of the
    // player's reach, or an enemy's warp of a party member.
    static constexpr std::uint8_t no_displacing_bit = 0x80;
    // flags52.
    static constexpr std::uint8_t shown_in_resistances_bit = 0x01; // a valet's description lists it
    static constexpr std::uint8_t blocked_by_38_bit = 0x02;        // also sets `flagged_condition`

private:
    static std::size_t duration_at(int row, int column) { return 24 + 12 * std::size_t(row) + 4 * std::size_t(column); }
};
// Capture records: the kind that joins, then the attempt at which a capture is certain, the
// first and last rates, the HP factors and the chance of a capture by defeat.
struct captureinf_t : info_record<32> {
    std::int32_t sibling() const { return i32(4); }
    std::int32_t attempts() const { return i32(8); }
    float rate_first() const { return f32(12); }
    float rate_last() const { return f32(16); }
    float hp_factor_full() const { return f32(20); }
    float hp_factor_low() const { return f32(24); }
    float auto_rate() const { return f32(28); }
    void set_ids(std::int32_t id, std::int32_t sibling_id)
    {
        set(0, id);
        set(4, sibling_id);
    }
};
struct mazeinf_t : info_record<136> {};
struct difficultyinf_t : info_record<212> {
    static constexpr std::size_t factors_at = 12;
    // Four factors; the first scales the TP.
    float factor(int k) const { return f32(factors_at + 4 * std::size_t(k)); }
    void set_factor(int k, float v) { set(factors_at + 4 * std::size_t(k), v); }
    float tp_factor() const { return factor(0); }
    // The damage factor against a defender with hostile-side flags (+0x10) or without (+0x0C).
    float damage_factor(bool hostile_defender) const { return factor(hostile_defender ? 1 : 0); }
    std::uint8_t flags_d0() const { return u8(0xd0); } // bit 2 allies never die, bit 4 they take 1
    // The enemy or boss level bonus: up to six {threshold, bonus} pairs, ended by a 0 threshold.
    const std::int16_t (*level_bonus_pairs(bool boss) const)[2]
    {
        return reinterpret_cast<const std::int16_t(*)[2]>(raw + (boss ? 0x34 : 0x1C));
    }
    // The item reference-floor table: up to six entries {floor number, four offset bytes},
    // ended by floor number 0.
    std::int16_t item_floor_number(int entry) const { return i16(0x4C + 6 * std::size_t(entry)); }
    std::int8_t item_floor_offset(int entry, std::size_t column) const
    {
        return i8(0x4C + 6 * std::size_t(entry) + 2 + column);
    }
    // Reference-floor offsets and chances by dungeon column (0 default, 1 to 3 the dungeons).
    std::int8_t stop_floor_offset(std::size_t column) const { return i8(0x70 + column); }
    std::int8_t reward_floor_offset(std::size_t column) const { return i8(0x74 + column); }
    std::int8_t award_floor_offset(std::size_t column) const { return i8(0x78 + column); }
    float bonus_reward_rate(std::size_t column) const { return f32(0x7C + 4 * column); }
    float bonus_item_chance(std::size_t column) const { return f32(0x8C + 4 * column); }
    float rare_item_chance(std::size_t column) const { return f32(0x9C + 4 * column); }
    // The youriki a drawn award adds: result 1 (a minor enemy's) or 2 (a boss's).
    std::int8_t youriki_bonus(std::int32_t result) const { return i8(result == 2 ? 0xAD : 0xAC); }
    std::uint8_t flags() const { return u8(0xD0); }
    // The flags as a word, which a dungeon run keeps for its floor events.
    std::uint32_t flags_word() const { return u32(0xD0); }

    static constexpr std::uint8_t reveal_bit = 0x01;     // floor-wide marker bits from the start
    static constexpr std::uint8_t keep_alive_bit = 0x04; // the player's and valets' HP stays at 1 or more
    static constexpr std::uint8_t one_damage_bit = 0x10; // a blow takes at most 1 HP off the player's side
    // A drain of the player's TP (or of the stat a source-12 drain takes from the player) fails.
    static constexpr std::uint8_t drain_guard_bit = 0x20;
};
// Exchange and shop rows: a group key and four item ids (0 for none).
struct exchangeinf_t : info_record<20> {
    std::int32_t item_id(int k) const { return i32(4 + 4 * std::size_t(k)); } // k 0 to 3
};
struct shopinf_t : info_record<20> {
    std::int32_t item_id(int k) const { return i32(4 + 4 * std::size_t(k)); } // k 0 to 3
};
// Deviltry rows: skill id, level requirement (u16 at 6), running value (u16 at 10) and the
// 16-byte slot record at 12 that the skill lists point into.
struct deviltryinf_t : info_record<28> {
    std::int32_t skill_id() const { return key(); }
    std::uint16_t level() const { return u16(6); }
    std::int16_t note_number() const { return i16(8); } // the number an item's note shows, 0 no note
    std::uint16_t running_value() const { return u16(10); }
    // The skill list slot {skill id, i16 0, i16 32767, rate 1.0f}, set up on first use.
    const std::uint8_t* slot()
    {
        if (i32(12) != 0) {
            set(12, std::int32_t(0));
            set(16, skill_id());
            set(20, std::int32_t(0x7FFF0000));
            set(24, 1.0f);
        }
        return raw + 16;
    }
};
// Master skills: ten 12-byte entries from byte 8 {skill id i32, lowest level i16, level bound
// i16, …}; a lowest level of 32767 makes the bound a rank.
struct masterinf_t : info_record<128> {
    static constexpr int entries = 10;
    const std::uint8_t* entry(int k) const { return raw + entry_at(k); }
    std::int32_t skill_id(int k) const { return i32(entry_at(k)); }
    std::int16_t lowest_level(int k) const { return i16(entry_at(k) + 4); }
    std::int16_t level_bound(int k) const { return i16(entry_at(k) + 6); }

private:
    static std::size_t entry_at(int k) { return 8 + 12 * std::size_t(k); }
};
// Skill removers: {skill id, the skill that supersedes it}.
struct removerinf_t : info_record<8> {
    std::int32_t skill_id() const { return key(); }
    std::int32_t superseding_id() const { return i32(4); }
};
// Growth: an id and two status vectors of doubles, the rates at 8 and the increments at 40.
struct growinf_t : info_record<72> {
    double rate(int k) const { return at<double>(8 + 8 * std::size_t(k)); }
    double add(int k) const { return at<double>(40 + 8 * std::size_t(k)); }
};
// Race numbers: the product key word (kind in the low 16 bits, number in the high 16), the
// unit id and the race number; sorted by unit id, then key word.
struct racenoinf_t : info_record<12> {
    std::uint32_t key_word() const { return u32(0); }
    std::int32_t unit_id() const { return i32(4); }
    std::int32_t race_number() const { return i32(8); }
};
// Levels: experience and the rest, in file order.
struct levelinf_t : info_record<12> {
    std::int32_t required_exp() const { return i32(8); } // 2147483647: unreachable
    // Added to the experience a defeated unit of this level is worth.
    std::int32_t experience_constant() const { return i32(4); }
};
// Storage expansions: one price each, in file order.
struct expansioninf_t : info_record<4> {
    std::int32_t price() const { return i32(0); }
};

// The nine dropped-item tables share this record.
struct droppedinf_t : info_record<36> {
    std::uint32_t id() const { return u32(0); }
    std::int16_t first_floor() const { return i16(4); }
    std::int16_t last_floor() const { return i16(6); }
    std::int32_t step() const { return i32(8); }
    std::int32_t entry_kind() const { return i32(12); }
    // Segment s (0 or 1): from floor, to floor, weight at from, weight at to.
    std::int16_t segment(int s, int field) const { return i16(16 + 8 * std::size_t(s) + 2 * std::size_t(field)); }
    std::uint8_t mode_flags() const { return u8(32); }
};
using droppedinf_nml_dungeon_t = droppedinf_t;
using droppedinf_kaeraz1_t = droppedinf_t;
using droppedinf_kaeraz2_t = droppedinf_t;
using droppedinf_kodoku1_t = droppedinf_t;
using droppedinf_veryeasy_t = droppedinf_t;
using droppedinf_easy_t = droppedinf_t;
using droppedinf_normal_t = droppedinf_t;
using droppedinf_hard_t = droppedinf_t;
using droppedinf_nightmare_t = droppedinf_t;

} // namespace halvex::info
