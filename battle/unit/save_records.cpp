#include "battle/unit/save_records.h"

#include "base/log.h"
#include "battle/data/stored_forms.h"
#include "battle/unit/classes.h"
#include "battle/unit/logic.h"
#include "hvlib/hvdl/read.h"

#include <climits>

namespace halvex::battle::unit {

namespace {

std::int32_t int_at(const hvdl_node_t& array, std::size_t index, std::int32_t def)
{
    // Past the end the node is none and reads as the default.
    return hvdl_node_to_int_or(array[index], def);
}

void save_carry_link(const hug_t& hug, hvdl_writer_t::scope_t& record)
{
    auto a = record.open_array(std::string_view("hug2"));
    a.put_int(hug.carried_id)
        .put_int(hug.carrier_id)
        .put_int(hug.carried_dir)
        .put_int(hug.carrier_cell_a.x)
        .put_int(hug.carrier_cell_a.z)
        .put_int(hug.carrier_cell_b.x)
        .put_int(hug.carrier_cell_b.z)
        .put_int(hug.carried_cell.x)
        .put_int(hug.carried_cell.z);
}

std::shared_ptr<hug_t> read_carry_link(const hvdl_node_t& saved)
{
    if (!saved.is_array() || saved.size() == 0) return nullptr;
    auto hug = std::make_shared<hug_t>();
    hug->carried_id = int_at(saved, 0, 0);
    hug->carrier_id = int_at(saved, 1, 0);
    hug->carried_dir = int_at(saved, 2, -1);
    hug->carrier_cell_a = {int_at(saved, 3, -1), int_at(saved, 4, -1)};
    hug->carrier_cell_b = {int_at(saved, 5, -2), int_at(saved, 6, -2)};
    hug->carried_cell = {int_at(saved, 7, -1), int_at(saved, 8, -1)};
    return hug;
}

void save_unit(unit_t& unit, hvdl_writer_t::scope_t& record)
{
    const save_keys_t& k = save_keys();
    record.key(k.x).put_int(unit.area_[0]);
    record.key(k.z).put_int(unit.area_[1]);
    record.key(k.dir).put_int(unit.dir);
    record.key(k.seeds).put_uint64(std::uint64_t(unit.seeds[0]) | (std::uint64_t(unit.seeds[1]) << 32));
    record.key(k.type).put_uint(std::uint32_t(unit.flags));
    save_unit_logic(unit, record);
    record.open_array(std::string_view("general")).put_int(unit.general);
    if (unit.hug) save_carry_link(*unit.hug, record);
    if (auto* enemy = dynamic_cast<enemy_unit_t*>(&unit)) {
        const std::vector<std::uint8_t>& bytes = enemy->encoded_status();
        record.key(k.npc).put_binary(bytes.data(), bytes.data() + bytes.size());
    } else if (const auto* valet = dynamic_cast<const valet_unit_t*>(&unit)) {
        record.open_array(std::string_view("valet"))
            .put_uint(std::uint32_t(valet->chain_key))
            .put_bool(valet->out != 0)
            .put_int(valet->member_value);
    }
}

// A class's spawn record over the base record of a saved unit, keeping the base's id.
template <class Args> Args extend(const spawn_args_t& base)
{
    static constexpr std::uint32_t no_seed[4] = {0, 0, 0, 0};
    std::int32_t scratch = 0; // the base already took the id
    Args args(base.world, scratch, base.info, base.cell, base.dir, base.flags, no_seed);
    static_cast<spawn_args_t&>(args) = base;
    return args;
}

} // namespace

const save_keys_t& save_keys()
{
    static const save_keys_t keys;
    return keys;
}

void save_object(object_t& object, hvdl_writer_t::scope_t& record)
{
    const save_keys_t& k = save_keys();
    record.key(k.unit).put_int(object.id);
    record.key(k.race).put_int(race_view_t::id(object.race));
    if (auto* unit = dynamic_cast<unit_t*>(&object))
        save_unit(*unit, record);
    else if (const auto* lower = dynamic_cast<const lower_t*>(&object))
        lower->save(record);
}

void save_unit_logic(const unit_t& unit, hvdl_writer_t::scope_t& record)
{
    if (unit.pc) {
        auto pc = record.open_array(std::string_view("pc"));
        logic::save_pc_logic(*unit.pc, pc);
    }
    if (unit.ai) {
        auto ai = record.open_array(std::string_view("ai"));
        logic::save_ai_logic(*unit.ai, ai);
    }
}

void make_unit_logic(const hvdl_node_t& record, spawn_args_t& args)
{
    const save_keys_t& k = save_keys();
    if (const hvdl_node_t pc = record[k.pc]; pc.is_array())
        args.pc = std::make_shared<logic::pc_t>(pc);
    else if (pc)
        log_printf("battle restore: warning: unit %d's player record is no array; it starts fresh\n", args.id);
    // A record of another version leaves the slot empty: the unit makes a fresh one from its seed.
    if (const hvdl_node_t ai = record[k.ai]; ai.is_array())
        args.ai = logic::ai_t::from_saved(ai, logic::load_clock_seconds());
    else if (ai)
        log_printf("battle restore: warning: unit %d's AI record is no array; it starts fresh\n", args.id);
}

cell_t read_cell(const hvdl_node_t& record)
{
    const save_keys_t& k = save_keys();
    return {hvdl_node_to_int_or(record[k.x], 0), hvdl_node_to_int_or(record[k.z], 0)};
}

spawn_args_t spawn_args_from_record(world_t* world, std::int32_t& counter, const info::unitinf_t* info,
                                    const hvdl_node_t& record, std::int32_t flags)
{
    const save_keys_t& k = save_keys();
    static constexpr std::uint32_t no_seed[4] = {0, 0, 0, 0};
    spawn_args_t args(world, counter, info, read_cell(record), hvdl_node_to_int_or(record[k.dir], 4), flags, no_seed);
    if (const auto seeds = hvdl_read_u64(record[k.seeds])) {
        args.seed_lo = std::uint32_t(*seeds);
        args.seed_hi = std::uint32_t(*seeds >> 32);
    } else {
        args.seed_hi = 0x139408Du;
        args.seed_lo = 0;
    }
    make_unit_logic(record, args);
    const hvdl_node_t general = record[k.general];
    args.general = general.is_array() ? int_at(general, 0, 0) : 0;
    args.hug = read_carry_link(record[k.hug2]);
    return args;
}

std::shared_ptr<unit_t> restore_unit(world_t* world, std::int32_t& counter, const info::unitinf_t* info,
                                     const hvdl_node_t& record)
{
    const save_keys_t& k = save_keys();
    const std::uint32_t type = hvdl_node_to_uint_or(record[k.type], 0);
    // A party unit with enemy bits is no unit the battle makes (a boss valet's skill list asks
    // its own passives without end): such a record is damaged.
    if ((type & 0x00FFu) && (type & 0xFF00u)) {
        log_printf("unit record: type %08x mixes a party unit with enemy bits; the unit is skipped\n", type);
        return nullptr;
    }
    const spawn_args_t base = spawn_args_from_record(world, counter, info, record, std::int32_t(type));
    if (type & player_flag) return make_player(base);
    if (type & 0xFEu) {
        auto args = extend<valet_spawn_args_t>(base);
        const hvdl_node_t valet = record[k.valet];
        if (valet.is_array()) {
            args.chain_key = int_at(valet, 0, -2);
            const auto out = hvdl_node_to_bool(valet[std::size_t(1)]);
            args.out = out.valid && out.value;
            args.member_value = int_at(valet, 2, 0);
        } else {
            args.chain_key = -2;
        }
        return make_valet(args);
    }
    auto args = extend<enemy_spawn_args_t>(base);
    args.fresh = 0;
    args.extra = 0;
    args.level = INT_MIN;
    if (const auto bytes = hvdl_read_binary(record[k.npc])) args.saved_status.assign(bytes->begin(), bytes->end());
    return make_enemy(args);
}

std::shared_ptr<lower_t> restore_floor_object(world_t* world, std::int32_t& counter, const info::unitinf_t* info,
                                              const hvdl_node_t& record)
{
    const std::int32_t kind = info ? info->type() : 0;
    const cell_t cell = read_cell(record);
    if (kind >= 6 && kind <= 11) {
        const hvdl_node_t saved = record[save_keys().item];
        data::item_t item = saved.is_array() ? data::read_item(saved) : data::item_t{};
        item.info = info;
        return make_litem(litem_spawn_args_t(world, counter, item, cell));
    }
    if (kind >= 3 && kind <= 5) return make_ltrap(restore_trap_args(world, counter, info, cell, record));
    return make_lower(lower_spawn_args_t(world, counter, info, cell));
}

void relink_unit(unit_t& unit, const id_maps_t& maps, const unit_map_t& units)
{
    if (unit.hug) {
        const auto live = [&](std::int32_t saved) -> std::shared_ptr<unit_t> {
            const auto it = units.find(maps.new_id(saved));
            return it == units.end() ? nullptr : it->second;
        };
        const auto carried = live(unit.hug->carried_id);
        const auto carrier = live(unit.hug->carrier_id);
        if (carried && carrier && carrier.get() == &unit) {
            unit.hug->carried_id = carried->id;
            unit.hug->carrier_id = carrier->id;
            unit.hug->carried = carried;
            unit.hug->carrier = carrier;
            carried->hugged_in = unit.hug;
        } else {
            unit.hug.reset();
        }
    }
    unit.relink(maps);
}

} // namespace halvex::battle::unit
