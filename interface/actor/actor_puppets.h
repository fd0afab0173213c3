#pragma once
// The kinds' actor records ("btActor") and the puppets built from them: one record per unit
// kind says which puppet to build (an effect, a model or a sprite), its scale, offsets, size
// factors, a permanent passive motion and a byte of display flags.
#include "hvlib/fld/fld.h"
#include "sprite/puppet/puppet.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace halvex::core {
class core_t;
}

namespace halvex::Interface {

// One 96-byte record, little-endian, in the file as in memory.
struct actorinf_t {
    using fld_less = halvex::fld_less<1>;

    enum flag_bit : int {
        smoke_bit = 0,    // aura kind 1 at creation
        floating_bit = 2, // the floating effect
        random_facing_bit = 3,
        no_hp_footer_bit = 4, // a text footer, display class 3 at creation
        smoke2_bit = 5,       // aura kind 3 at creation
        twinkle_bit = 6,      // aura kind 4 at creation
    };

    std::int32_t key;
    std::int32_t puppet_kind; // 'E' effect, 'M' model, 'S' (or anything else) sprite
    std::int32_t number;      // effect id for 'E'; sprite number, -1 with 'S' for the item sprite
    char model_field[24];
    char passive_field[12];
    float param_a; // 'M': negative selects the folder "OBJ"
    float param_b;
    float scale_factor;
    float shadow_size;
    float vertical_offset;
    float depth_offset;
    float ground_value;
    float footprint_factor;
    float height_factor;
    std::uint8_t unread_84[8];
    std::uint8_t flags;
    std::uint8_t unread_93[3];

    // The text fields need not end in a NUL: they are read up to their width.
    std::string_view model_name() const { return {model_field, ::strnlen(model_field, sizeof model_field)}; }
    std::string_view passive_name() const { return {passive_field, ::strnlen(passive_field, sizeof passive_field)}; }
    bool has_flag(int bit) const { return (flags >> bit) & 1; }
    bool is_model() const { return puppet_kind == 'M' || puppet_kind == 'm'; }
};
static_assert(sizeof(actorinf_t) == 96);

using actor_table_t = fld_t<actorinf_t, actorinf_t::fld_less, fld_detail::no_operate>;
actor_table_t& actor_table();
// The kind's record, or null.
const actorinf_t* unit_info(std::int32_t race_id);
// Makes the game-data reset unload the table (and the interface's other tables).
void register_interface_table_reset();

// The puppet name of a sprite or model record: "UNIT\CH%03d", "BATTLE\ITEM" or the model's
// "ENEMY\name" / "OBJ\name". A model name that could leave the asset folders ("..", an absolute
// path or a drive prefix) is refused with a log line and gives an empty name.
std::string kind_puppet_name(const actorinf_t& record);

// Always a puppet: files it cannot load are the puppet's matter. A puppet made without
// `last_option` stays out of the core's lists.
std::shared_ptr<puppet::puppet_t> load_kind_puppet(core::core_t& core, const actorinf_t& record, bool effect_option,
                                                   float scale, bool puppet_option, bool last_option);

// A kind's puppet kept loaded but never seen, and the value that keeps it transparent.
struct kind_puppet_t {
    std::shared_ptr<puppet::puppet_t> puppet;
    std::shared_ptr<double> value;
};
// Both empty when the kind has no record.
kind_puppet_t make_kind_puppet(core::core_t& core, std::int32_t race_id);

} // namespace halvex::Interface
