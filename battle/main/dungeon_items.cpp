// The dungeon's item operations: using, throwing, putting down and wearing what the bag holds,
// picking up and exchanging what lies under the player, traps underfoot, and the passives that
// reveal item names. Every action is played as the player's turn (6) or ends the menu (2, 5).
// Which of them the menus may offer is dungeon_item_checks.cpp's.
#include "battle/act/log_makers.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/info/tables.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/items/item_marks.h"
#include "battle/logic/targeting/reach.h"
#include "battle/logic/targeting/target_query.h"
#include "battle/logic/targeting/usability.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/dungeon_item_rules.h"
#include "battle/main/floor_callbacks.h"
#include "battle/main/floor_step.h"
#include "battle/main/main_node.h"
#include "battle/main/node_orderings.h"
#include "battle/main/traps.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"
#include "core/inputter/node.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace halvex::battle {

using dungeon_items::bag_entry;
using dungeon_items::needs_no_target;
using dungeon_items::throwable;

namespace {

constexpr std::int32_t player_acted_result = 6, menu_closed = 2, commands_closed = 5;
// The log lines of the item operations: the group and id of their texts, whose "<item>" and
// "<item2>" tags take the item names. Three ids of group 0 hold other texts, so those lines
// are group 2's.
struct item_line_t {
    int group, id;
};
constexpr item_line_t put_down_text{0, 14}, identified_text{2, 130}, equip_text{2, 156}, unequip_text{2, 157},
    fixed_text{2, 161}, exchange_text{0, 166};
constexpr std::int32_t bag_identified_text = 313;
constexpr std::int32_t identify_passive = 143, pick_up_identify_passive = 144;
constexpr std::int32_t use_kind_identify = 1, use_kind_strengthen = 3, use_kind_transfer = 6;
constexpr std::int32_t fixed_effect = 34, fixed_motion = 9;
constexpr std::int32_t floor_put_down = 1; // a floor item from the bag keeps its name state

// A use's target as the camp's tool menus name it: the bag index plus one, 0 for none.
const data::item_t* bag_target(std::int32_t token)
{
    return token > 0 ? bag_entry(token - 1) : nullptr;
}

data::inventory_t& bag_for_change()
{
    data::inventory_t& bag = data::bag_items();
    data::mark_inventory_stale(&bag);
    return bag;
}

std::string filled(item_line_t line, std::initializer_list<std::string> names)
{
    const bt_text_t text = bt_text_get(line.group, line.id);
    if (text.empty()) return {};
    log_line_t out(text.to_wstring());
    for (const std::string& n : names)
        out.add_text(log_line_t::item, bt_text_t(n.c_str()));
    return out.to_string().c_str();
}

std::string stack_name(const data::item_t& item)
{
    return data::format_stack_count(item).c_str();
}

// What an identification hands its presentation: the items it named, in order, and whether
// it named the whole bag too.
struct identified_items_t {
    std::vector<std::string> names; // with their stack counts
    std::vector<std::int32_t> ids;
    bool bag_wide = false;

    void add(const data::item_t& item)
    {
        names.push_back(stack_name(item));
        ids.push_back(item.id);
    }
};

// The lines of an identification in the use's order: each item named, then the bag-wide
// line; then the floor items of the named kinds show their names.
void show_item_use_log(system_t& system, act::action_t& order, const identified_items_t& identified)
{
    for (const std::string& name : identified.names)
        if (const std::string line = filled(identified_text, {name}); !line.empty())
            act::add_show_log_4_copy(order, bt_text_t(line.c_str()));
    if (identified.bag_wide)
        if (const bt_text_t line = bt_text_get(0, bag_identified_text); !line.empty())
            act::add_show_log_4_copy(order, line);
    logic::emit_item_footer_b(system, order, [ids = identified.ids](std::int32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    });
}

// Marks the kind known in the bag and in the run's item states.
void identify_kind(std::int32_t item_id)
{
    logic::mark_item_known(item_id);
}

void name_known(data::item_t& item)
{
    item.flags = (item.flags & ~std::uint32_t(data::item_t::name_hidden)) | data::item_t::name_known;
}

std::int32_t wearer_info_id(const unit::unit_t& u)
{
    return u.race ? u.race->key() : 0;
}

// A thrown unit's actor is hidden at once and shown again, so that it starts from the hand.
void queue_thrown_fades(system_t& system, const std::shared_ptr<unit::litem_t>& thrown)
{
    auto& iface = *system.interface;
    iface.primary_container.push(iface.fade(thrown->id, thrown, Interface::fade_spec_t::at_once(true), {}, 0));
    iface.primary_container.push(iface.fade_to(thrown->id, thrown, {}, Interface::fade_spec_t::at_once(true), 0));
}

} // namespace

// ---- Identification ----

void dungeon_io_t::mark_identified(camp::item_t* item)
{
    if (!item || item->id == 0) return;
    name_known(*item);
    identify_kind(item->id);
}

void dungeon_io_t::auto_identify_bag()
{
    const auto player = system->player_unit();
    if (!player || !player->has_passive(identify_passive)) return;
    const auto& items = data::bag_items().items;
    if (std::all_of(items.begin(), items.end(), [](const data::item_t& i) { return i.is_name_known(); })) return;
    data::inventory_t& bag = bag_for_change();
    std::vector<std::int32_t> hidden;
    for (const data::item_t& i : bag.items)
        if (!i.is_name_known()) hidden.push_back(i.id);
    for (const std::int32_t id : hidden)
        identify_kind(id);
}

void name_by_passive144(system_t& system, data::item_t& item)
{
    const auto player = system.player_unit();
    if (!player || item.is_name_known() || !player->has_passive(pick_up_identify_passive)) return;
    identify_kind(item.id);
    name_known(item);
}

void dungeon_io_t::apply_passive144_to_items(std::vector<data::item_t*>& items)
{
    for (data::item_t* item : items)
        if (item) name_by_passive144(*system, *item);
}

// ---- Presentation helpers ----

void dungeon_io_t::push_log(const std::string& text)
{
    auto& iface = *system->interface;
    iface.secondary_container.push(iface.dynamic_log(battle_event_serial, text));
}

namespace {

constexpr item_line_t transfer_line{0, 278};

bool plays_floor(const system_t& system)
{
    return system.main.lock() && system.interface;
}

} // namespace

void after_item_command_update(system_t& system)
{
    if (!plays_floor(system)) return;
    data::invalidate_inventory();
    if (const auto player = system.player_unit()) {
        auto& iface = *system.interface;
        iface.secondary_container.push(iface.set_pc_hp(player->hp(), player->max_hp(), false));
    }
}

void transfer_in_dungeon(system_t& system, std::int32_t, std::int32_t, const data::item_t& item)
{
    if (!plays_floor(system)) return;
    const std::string text = filled(transfer_line, {stack_name(item)});
    if (text.empty()) return;
    auto& iface = *system.interface;
    iface.secondary_container.push(iface.dynamic_log(battle_event_serial, text));
}

void dungeon_io_t::refresh_player_hp()
{
    const auto player = system->player_unit();
    if (!player) return;
    auto& iface = *system->interface;
    iface.secondary_container.push(iface.set_pc_hp(player->hp(), player->max_hp(), false));
}

std::int32_t dungeon_io_t::equipment_passive_text()
{
    const auto player = system->player_unit();
    if (!player) return 0;
    const auto worn = data::bag_items().equipped_ids(wearer_info_id(*player));
    const auto met = [&](std::int32_t condition) {
        return condition == 0 || std::find(worn.begin(), worn.end(), condition) != worn.end();
    };
    for (const std::int32_t kind : {58, 59})
        for (const auto& [record, n] : player->collect_passives(kind)) {
            const std::int32_t value = std::int32_t(record->real(2));
            if (value != 0 && met(record->arg(0)) && met(record->arg(1)) && met(record->arg(2))) return value;
        }
    return 0;
}

void dungeon_io_t::equip_lines(const data::item_t& item, std::int32_t passive_text_before)
{
    push_log(filled(equip_text, {stack_name(item)}));
    const std::int32_t after = equipment_passive_text();
    if (after != 0 && after != passive_text_before) push_log(bt_text_get(0, after).c_str());
}

std::int32_t dungeon_io_t::present_equip(std::int32_t equip_result, const camp::input_t* input, std::int32_t item_id)
{
    refresh_player_hp();
    const auto player = system->player_unit();
    auto& iface = *system->interface;
    if (equip_result > 0) {
        const auto [first, last] = unit::passive_records_of(item_id);
        if (std::any_of(first, last, [](const info::passiveinf_t& r) { return r.kind() == identify_passive; }))
            auto_identify_bag();
        identify_kind(item_id);
        if (player) player->reset_caches();
    }
    if (equip_result == 2 && player) {
        data::item_t shown;
        shown.id = item_id;
        shown.info = info_table_find(item_id);
        shown.flags = data::item_t::name_known;
        push_log(filled(fixed_text, {data::item_short_name(shown, false).c_str()}));
        const stratum::grid_rect_t rect{player->area_[0], player->area_[1], player->area_[2], player->area_[3]};
        iface.secondary_container.push(iface.scene_effect_at_rect(fixed_effect, rect, player->id));
        iface.secondary_container.push(iface.set_motion(player->id, fixed_motion, {}, nullptr));
        iface.secondary_container.push(iface.wait_time(0.5));
    }
    // Wearing spends the player's turn.
    if (player && main_alive()) {
        inputter::state_t state = input ? *input : inputter::state_t{};
        node().commit_pass_discard(*player, false, state, false);
    }
    return player_acted_result;
}

std::shared_ptr<unit::litem_t> dungeon_io_t::lay_floor_item(const data::item_t& item, stratum::grid_point_t cell)
{
    const system_t::lower_spawned_t made =
        system->add_floor_item(item.info, {cell.x, cell.z}, floor_put_down, item, nullptr);
    return std::dynamic_pointer_cast<unit::litem_t>(made.object);
}

// ---- Actions ----

std::int32_t dungeon_io_t::use_item(std::int32_t index, const camp::input_t* input, std::int32_t first_target,
                                    std::int32_t second_target)
{
    const data::item_t* entry = bag_entry(index);
    const info::skillinf_t* skill = entry ? find_skillinf_by_key(entry->id) : nullptr;
    if (!skill || !system->player_unit()) return -1;
    logic::use_t use(index, skill, 0);
    const data::item_t copy = *entry;
    return attach_use_targets(copy, use, input, first_target, second_target);
}

std::int32_t dungeon_io_t::attach_use_targets(const data::item_t& item, logic::use_t& use, const camp::input_t* input,
                                              std::int32_t first_target, std::int32_t second_target)
{
    if (item.info && !item.is_equipment()) {
        const std::int32_t kind = item.info->sub_kind();
        const data::item_t* first = bag_target(first_target);
        const data::item_t* second = bag_target(second_target);
        // The appraisal menu names its one target second.
        const data::item_t* appraised = first ? first : second;
        if (kind == use_kind_identify && appraised) {
            auto identified = std::make_shared<identified_items_t>();
            data::item_t target = *appraised;
            name_known(target);
            identify_kind(target.id);
            identified->add(target);
            if (logic::stream_chance(logic::stream_t::item_change,
                                     bt_config_get_real(bt_setting::identify_chance, 0.0))) {
                identified->bag_wide = true;
                data::inventory_t& bag = bag_for_change();
                std::vector<data::item_t> hidden;
                for (const data::item_t& i : bag.items)
                    if (!i.is_name_known()) hidden.push_back(i);
                for (data::item_t& i : hidden) {
                    identify_kind(i.id);
                    name_known(i);
                    identified->add(i);
                }
            }
            // The identified names are logged when the use plays.
            use.on_result = [battle = system, identified](act::action_t& order) {
                show_item_use_log(*battle, order, *identified);
            };
        } else if (kind == use_kind_strengthen && first && second) {
            use.owned_blocks.push_back(std::make_shared<data::item_t>(*first));
            use.owned_blocks.push_back(std::make_shared<data::item_t>(*second));
        } else if (kind == use_kind_transfer && second) {
            use.owned_blocks.push_back(std::make_shared<data::item_t>(*second));
        }
    }
    return start_player_action(input, use);
}

std::int32_t dungeon_io_t::use_item_aimed(std::int32_t index, std::int32_t value, const camp::input_t* input)
{
    const data::item_t* entry = bag_entry(index);
    const info::skillinf_t* skill = entry ? find_skillinf_by_key(entry->id) : nullptr;
    if (!skill || !system->player_unit()) return -1;
    logic::use_t use(index, skill, value);
    return start_player_action(input, use);
}

bool dungeon_io_t::prepare_throw(std::int32_t index, std::int32_t action, const info::skillinf_t*& action_skill,
                                 const info::skillinf_t*& use_skill, std::shared_ptr<unit::litem_t>& thrown)
{
    action_skill = item_action_skill(action);
    const auto player = system->player_unit();
    if (!action_skill || !player || !main_alive()) return false;
    data::inventory_t& bag = data::bag_items();
    const data::item_t* entry = bag_entry(index);
    if (!entry || bag.can_erase(std::size_t(index)) != 0 || !entry->info || !throwable(*entry)) return false;
    use_skill = item_use_skill(*entry, *player);
    if (!use_skill) return false;
    data::mark_inventory_stale(&bag);
    if (entry->is_equipment() && entry->owner() != 0) {
        bag.unequip(std::size_t(index));
        data::invalidate_inventory();
        refresh_player_hp();
    }
    data::item_t one = bag.items[std::size_t(index)];
    if (!one.is_equipment()) one.count = 1;
    thrown = lay_floor_item(one, {player->area_[0], player->area_[1]});
    if (!thrown) return false;
    bag.erase(std::size_t(index), bag.items[std::size_t(index)].count < 2);
    data::invalidate_inventory();
    queue_thrown_fades(*system, thrown);
    return true;
}

bool dungeon_io_t::prepare_thrown(std::int32_t index, logic::item_io_t::thrown_t& out)
{
    constexpr std::int32_t short_throw = -1;
    const info::skillinf_t *action_skill = nullptr, *use_skill = nullptr;
    std::shared_ptr<unit::litem_t> thrown;
    if (!prepare_throw(index, short_throw, action_skill, use_skill, thrown)) return false;
    out = {system->player_unit(), std::move(thrown), action_skill, use_skill, nullptr};
    return true;
}

std::int32_t dungeon_io_t::throw_item(std::int32_t index, const camp::input_t* input, std::int32_t action)
{
    const info::skillinf_t *action_skill = nullptr, *use_skill = nullptr;
    std::shared_ptr<unit::litem_t> thrown;
    if (!prepare_throw(index, action, action_skill, use_skill, thrown)) return -1;
    logic::use_t use(thrown, action_skill, use_skill, nullptr);
    return start_player_action(input, use);
}

std::int32_t dungeon_io_t::use_floor_item(const camp::item_t* item, const camp::input_t* input,
                                          std::int32_t first_target, std::int32_t second_target)
{
    const auto player = system->player_unit();
    if (!item || !player) return -1;
    const auto found = find_item_underfoot(*system, *item);
    const info::skillinf_t* skill = found ? find_skillinf_by_key(found->item.id) : nullptr;
    if (!skill || !logic::can_use_skill_now(*player, *skill)) return -1;
    logic::use_t use(found, skill, 0);
    const data::item_t copy = found->item;
    return attach_use_targets(copy, use, input, first_target, second_target);
}

std::int32_t dungeon_io_t::use_floor_item_aimed(const camp::item_t* item, std::int32_t value,
                                                const camp::input_t* input)
{
    const auto player = system->player_unit();
    if (!item || !player) return -1;
    const auto found = find_item_underfoot(*system, *item);
    const info::skillinf_t* skill = found ? find_skillinf_by_key(found->item.id) : nullptr;
    if (!skill || !logic::can_use_skill_now(*player, *skill)) return -1;
    logic::use_t use(found, skill, value);
    return start_player_action(input, use);
}

std::int32_t dungeon_io_t::throw_floor_item(const camp::item_t* item, std::int32_t, const camp::input_t* input,
                                            std::int32_t action)
{
    const info::skillinf_t* action_skill = item_action_skill(action);
    const auto player = system->player_unit();
    if (!item || !action_skill || !player || !main_alive()) return -1;
    std::shared_ptr<unit::litem_t> lying;
    const info::skillinf_t* use_skill = nullptr;
    for (const auto& object :
         system->lowers.objects_in_rect_if(player->area(), [](const unit::lower_t&) { return true; })) {
        auto floor_item = std::dynamic_pointer_cast<unit::litem_t>(object);
        if (!floor_item || floor_item->item.id != item->id || !throwable(floor_item->item)) continue;
        if ((use_skill = item_use_skill(floor_item->item, *player))) {
            lying = std::move(floor_item);
            break;
        }
    }
    if (!lying) return -1;
    std::shared_ptr<unit::litem_t> thrown = lying;
    if (!lying->item.is_equipment() && lying->item.count >= 2) {
        // One unit leaves the lying stack as an item of its own.
        data::item_t one = lying->item;
        one.count = 1;
        --lying->item.count;
        thrown = lay_floor_item(one, {lying->area()[0], lying->area()[1]});
        if (!thrown) return -1;
        queue_thrown_fades(*system, thrown);
    }
    logic::use_t use(thrown, action_skill, use_skill, nullptr);
    return start_player_action(input, use);
}

std::int32_t dungeon_io_t::equip(std::int32_t index, const camp::input_t* input)
{
    if (!bag_entry(index) || !system->player_unit() || !main_alive()) return -1;
    const std::int32_t before = equipment_passive_text();
    data::inventory_t& bag = bag_for_change();
    const data::item_t item = bag.items[std::size_t(index)];
    const int result =
        bag.equip(std::size_t(index), active_player_id(), true, [this] { return player_has_passive107(); });
    data::invalidate_inventory();
    equip_lines(item, before);
    return present_equip(result, input, item.id);
}

std::int32_t dungeon_io_t::unequip(std::int32_t index)
{
    const data::item_t* entry = bag_entry(index);
    if (!entry || !system->player_unit()) return -1;
    data::inventory_t& bag = bag_for_change();
    const data::item_t item = *entry;
    if (item.is_equipment() && item.owner() != 0) {
        bag.unequip(std::size_t(index));
        data::invalidate_inventory();
    }
    refresh_player_hp();
    push_log(filled(unequip_text, {stack_name(item)}));
    return menu_closed;
}

std::int32_t dungeon_io_t::put_down(std::int32_t index, bool* keep_open)
{
    const data::item_t* entry = bag_entry(index);
    const auto player = system->player_unit();
    if (!entry || entry->is_worn_fixed() || !entry->info || !player) return -1;
    data::inventory_t& bag = bag_for_change();
    logic::place_args_t args;
    args.system = system;
    args.mode = entry->info->type();
    const logic::search_result_t free = logic::first_free_cell({player->area_[0], player->area_[1]}, player->dir, args);
    if (!free.found) return -1;
    if (entry->is_equipment() && entry->owner() != 0 && bag.can_unequip(std::size_t(index)) == data::check_ok) {
        bag.unequip(std::size_t(index));
        data::invalidate_inventory();
        refresh_player_hp();
    }
    const data::item_t item = bag.items[std::size_t(index)];
    const auto laid = lay_floor_item(item, {free.cell.x, free.cell.z});
    if (!laid) return -1;
    auto& iface = *system->interface;
    auto& node = iface.secondary_container;
    node.push(iface.place_actor(laid->id, {player->area_[0], player->area_[1]}));
    node.push(iface.launch(laid->id));
    node.push(iface.wait_watch(laid));
    node.push(iface.place_actor(laid->id, {free.cell.x, free.cell.z}));
    push_log(filled(put_down_text, {stack_name(item)}));
    node.push(iface.play_se("sb050", 1.0f));
    if (keep_open) *keep_open = false;
    // The whole stack lies on the floor as one item.
    bag.erase(std::size_t(index), true);
    data::invalidate_inventory();
    return menu_closed;
}

std::int32_t dungeon_io_t::pick_up_floor_item(const data::item_t& item, std::int32_t* equip_result,
                                              stratum::grid_point_t* position)
{
    const auto player = system->player_unit();
    if (!player || !main_alive()) return -1;
    const auto found = find_item_underfoot(*system, item);
    if (!found) return -1;
    if (position) *position = {found->area()[0], found->area()[1]};
    message_list_t messages = make_message_list(*system);
    const lower_result_t picked = pick_up_item(node(), *found, *player, messages);
    Interface::lane_t& shown = messages.flush_messages_into(picked.node, 0.0);
    messages.pause_after_messages(shown);
    if (picked.inventory_index < 0) return -1;
    if (equip_result) {
        data::inventory_t& bag = bag_for_change();
        *equip_result = bag.equip(std::size_t(picked.inventory_index), wearer_info_id(*player), true,
                                  [this] { return player_has_passive107(); });
        data::invalidate_inventory();
    }
    return picked.inventory_index;
}

std::int32_t dungeon_io_t::pick_up(const camp::item_t* item, bool* keep_open)
{
    if (!item) return -1;
    if (pick_up_floor_item(*item, nullptr, nullptr) < 0) return -1;
    if (keep_open) *keep_open = false;
    return menu_closed;
}

std::int32_t dungeon_io_t::pick_up_and_equip(const camp::item_t* item, std::int32_t, const camp::input_t* input)
{
    if (!item) return -1;
    const data::item_t copy = *item;
    const std::int32_t before = equipment_passive_text();
    std::int32_t equipped = 0;
    if (pick_up_floor_item(copy, &equipped, nullptr) < 0) return -1;
    equip_lines(copy, before);
    return present_equip(equipped, input, copy.id);
}

std::int32_t dungeon_io_t::exchange(const camp::item_t* item, bool* keep_open, std::int32_t index)
{
    const auto player = system->player_unit();
    if (!item || !player || !bag_entry(index)) return -1;
    const data::item_t wanted = *item;
    data::inventory_t& bag = bag_for_change();
    const data::inventory_t undo = bag;
    data::item_t given = bag.items[std::size_t(index)];
    if (given.is_equipment() && given.owner() != 0) {
        bag.unequip(std::size_t(index));
        data::invalidate_inventory();
        refresh_player_hp();
        given = bag.items[std::size_t(index)];
    }
    bag.items.erase(bag.items.begin() + index);
    stratum::grid_point_t cell{player->area_[0], player->area_[1]};
    const std::int32_t at = pick_up_floor_item(wanted, nullptr, &cell);
    if (at < 0) {
        bag_for_change() = undo;
        // What was taken off is worn again: the cached passives and the gauge follow.
        data::invalidate_inventory();
        refresh_player_hp();
        return -1;
    }
    data::item_t& taken = data::bag_items().items[std::size_t(at)];
    name_by_passive144(*system, taken);
    const data::item_t picked = taken;
    lay_floor_item(given, cell);
    push_log(filled(exchange_text, {stack_name(given), stack_name(picked)}));
    if (keep_open) *keep_open = false;
    return commands_closed;
}

std::int32_t dungeon_io_t::trap_command(const info::unitinf_t* object)
{
    const auto player = system->player_unit();
    if (!object || !player) return -1;
    const auto trap = find_trap_underfoot(*system, object);
    if (!trap || !main_alive()) return -1;
    message_list_t messages = make_message_list(*system);
    messages.add_object_lines(*trap);
    const lower_result_t result = trigger_trap(node(), *trap, *player, messages, false);
    Interface::lane_t& shown = messages.flush_messages_into(result.node, result.question.expired() ? 0.0 : 1.0);
    messages.pause_after_messages(shown);
    return player_acted_result;
}

} // namespace halvex::battle
