#pragma once
// Items as the game state holds them: an item kind's id and info record, flag bits, a count
// (the stack size of a plain item, the owner of an equipment piece), a value (the rot of a
// plain item, the plus level of a piece) and two append slots.
#include "battle/data/passive_set.h"
#include "hvlib/hvdl/string.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::info {
struct unitinf_t;
struct passiveinf_t;
struct floorinf_t;
} // namespace halvex::info

namespace halvex::data {

struct item_generators_t;

struct item_t {
    enum flag : std::uint32_t {
        equipment = 0x01,
        name_hidden = 0x08,
        name_known = 0x10,
        fixed = 0x20,
        extra_append = 0x200,
    };

    std::int32_t id = 0; // 0 = empty
    const info::unitinf_t* info = nullptr;
    std::uint32_t flags = 0;        // bit 0 an equipment piece, bit 5 a fixed one
    std::int32_t count = 0;         // stack count of a plain item, owner of an equipment piece
    std::uint32_t value = 0;        // rot (float bits) of a plain item, plus level of a piece
    std::int32_t extra[2] = {0, 0}; // append slots of an equipment piece

    bool is_equipment() const { return flags & equipment; }
    bool is_fixed_piece() const { return (flags & (equipment | fixed)) == (equipment | fixed); }
    bool is_worn_fixed() const { return is_fixed_piece() && count != 0; }
    float rot() const;
    void set_rot(float rot);
    std::int32_t level() const { return static_cast<std::int32_t>(value); }
    std::int32_t owner() const { return count; }
    // The info's type (6 to 11 for items); 11 without info, as scripts see it.
    std::int32_t type() const;
    bool operator==(const item_t& other) const;

    // Naming mode 0 follows the info, 1 hides the name, 2 shows it.
    static item_t make(const info::unitinf_t* info, int naming_mode);
    bool is_name_known() const;
    // The flags as comparisons see them: the name state written out, stored-form bits cleared.
    std::uint32_t effective_flags() const;
    // 1 for an equipment piece, else the count.
    std::int32_t stack_count() const { return is_equipment() ? 1 : count; }
    // Append slots of a piece: 2 with bit 3 of info byte 68, else 1.
    int slot_count() const;
    std::int32_t append_count() const;
    bool has_append(std::int32_t v) const;
    std::int32_t append_total() const;
    std::int32_t unlock_flags() const;

    // The rule by which stacks merge and items are found.
    static bool same_item(const item_t& a, const item_t& b);
    static bool same_item_exact(const item_t& a, const item_t& b);
    // The sort order of item lists.
    static bool less(const item_t& a, const item_t& b);

    // Passives: the item's own (for a wearer, or for everyone with `all`) and its appends'.
    void add_own_passives(passive_set_t& set, std::int32_t owner, bool all) const;
    void add_append_passives(passive_set_t& set, std::int32_t owner, bool all) const;
    passive_set_t passive_map(std::int32_t owner, bool all) const;
    passive_set_t own_passive_map() const;
    std::map<const info::passiveinf_t*, unsigned> passive_counts(std::int32_t kind, std::int32_t owner, bool all) const;
    // Such an item never gets the extra append.
    bool has_innate_extra_append() const;

    // Stat contributions: base power, coded bonuses (scaled by `factors` where coded so),
    // kind-66 passive power and the plus level.
    void stat_contribution(double& base_sum, stat4_t& stats, double& passive_sum, double& level_sum,
                           const stat4_t& factors, const passive_set_t* set) const;
    void stat_contribution_into(stat4_t& stats, const stat4_t& factors, const passive_set_t* set) const;
    void stat_contribution_zeroed(stat4_t& stats, const stat4_t& factors) const;
    // (level sum, passive sum, the stat of the piece's slot, base sum).
    stat4_t stat_view(const stat4_t& factors) const;

    // Generation: appends, the fixed flag, the plus level and the name state.
    bool add_append(std::int32_t v);
    bool can_add_append(std::int32_t v);
    // fix: 0 leave, -1 clear the fixed flag, else set it; mode: 0 decide, 1 hide, 2 or more show.
    void decide_name_state(item_generators_t& set, std::int32_t fix, std::int32_t mode);
    void roll_equipment(const info::floorinf_t& floor, item_generators_t& set, std::int32_t difficulty,
                        std::int32_t fix, std::int32_t mode);
    void init_reward(const info::floorinf_t* floor, item_generators_t& set, const std::int32_t* difficulty,
                     std::int32_t count);

    static hvdl_string_t description(const item_t& item);
    static hvdl_string_t balloon_name(const item_t& item);
};

bool is_stackable_type(std::int32_t type);
bool is_equipment_type(std::int32_t type);
std::int32_t item_stack_init(const info::unitinf_t* info);
std::int32_t item_stack_limit(const info::unitinf_t* info);

// The display name with markup: a glyph "{%02x}", a red span over a fixed piece, the append
// words around the name and the plus value; the hidden-item name when the name is not known.
struct item_name_style_t {
    int name_index;
    int first_weapon, first_armour, further_weapon, further_armour;
    bool glyph, plus, force;
};
hvdl_string_t format_item_name(const item_t& item, const item_name_style_t& style);
hvdl_string_t item_short_name(const item_t& item, bool glyph_and_plus);
hvdl_string_t item_long_name(const item_t& item, bool glyph_and_plus);
hvdl_string_t item_real_long_name(const item_t& item);
// A format from the data filled with one value: only "%%" and exactly one conversion `c` are
// taken, so data never reaches printf as a format. False when the format is anything else.
bool fill_one_conversion(std::string_view format, char c, std::string_view value, std::string& out);
// The long name with glyph and plus value, and " x%d" for a plain stack other than 1.
hvdl_string_t format_stack_count(const item_t& item);

// Prices.
std::int32_t item_base_value(const info::unitinf_t* info, const item_t* item);
std::int32_t item_buy_price(const info::unitinf_t* info, const item_t* item);
std::int32_t level_price(std::int32_t level);
struct take_rule_t {
    std::int32_t mode;
    std::int32_t amount;
    std::int32_t unused[3];
    float rate;
};
std::int32_t take_amount(const take_rule_t& rule, std::int32_t level);
// The storage expansions bought so far as an index into the expansion table; -1 past it.
std::int32_t expansion_level();
// A real product as an i32: NaN gives 0, the rest is truncated and clamped to the i32 range.
std::int32_t clamp_to_i32(double v);

} // namespace halvex::data
