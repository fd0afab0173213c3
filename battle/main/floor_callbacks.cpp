#include "battle/main/floor_callbacks.h"

#include "battle/act/orders.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/main/bounded_sort.h"
#include "battle/main/turn_driver.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/player.h"

#include <limits>
#include <utility>

namespace halvex::battle {

namespace {

// Kinds of plain floor objects the underfoot listing shows.
constexpr std::int32_t listed_kind_a = 3, listed_kind_b = 5;

const unit::litem_t* as_item(const unit::lower_t& object)
{
    return dynamic_cast<const unit::litem_t*>(&object);
}

lower_index_t::objects_t objects_underfoot(system_t& system)
{
    lower_index_t::objects_t out;
    if (const auto player = system.get_player_unit()) system.lowers.collect_in_rect(player->area(), out);
    return out;
}

std::shared_ptr<unit::lower_t> first_match(const lower_index_t::objects_t& objects, const object_pred_t& pred)
{
    for (const auto& o : objects)
        if (pred(*o)) return o;
    return nullptr;
}

} // namespace

bool has_ignore_mark(const unit::lower_t& object)
{
    return object.race && (object.race->trap_flags() & ignore_mark);
}

object_pred_t underfoot_gatherer(camp::underfoot_t& out)
{
    return [&out](const unit::lower_t& object) {
        if (has_ignore_mark(object)) return false;
        if (const auto* item = as_item(object)) {
            out.items.push_back(item->item);
        } else if (const auto* trap = dynamic_cast<const unit::ltrap_t*>(&object)) {
            if (!trap->ext) out.objects.push_back(trap->race);
        } else if (object.race) {
            const std::int32_t kind = object.race->type();
            if (kind == listed_kind_a || kind == listed_kind_b) out.objects.push_back(object.race);
        }
        return false;
    };
}

object_pred_t trap_by_info(const info::unitinf_t* info)
{
    return [info](const unit::lower_t& object) {
        return dynamic_cast<const unit::ltrap_t*>(&object) && object.race == info;
    };
}

object_pred_t exact_item_match(const data::item_t* item)
{
    return [item](const unit::lower_t& object) {
        const auto* found = as_item(object);
        return found && data::item_t::same_item_exact(found->item, *item);
    };
}

object_pred_t same_item_match(const data::item_t* item)
{
    return [item](const unit::lower_t& object) {
        const auto* found = as_item(object);
        return found && data::item_t::same_item(found->item, *item);
    };
}

object_pred_t pick_up_filter(std::vector<std::shared_ptr<unit::litem_t>>& items, bool& blocked)
{
    return [&items, &blocked](const unit::lower_t& object) {
        if (const auto* item = as_item(object)) {
            // The index holds every floor object by a shared pointer.
            items.push_back(std::const_pointer_cast<unit::litem_t>(
                std::static_pointer_cast<const unit::litem_t>(item->shared_from_this())));
            return false;
        }
        if (has_ignore_mark(object)) return false;
        blocked = true;
        return true;
    };
}

item_id_filter_t item_id_equals(std::int32_t id)
{
    return [id](std::int32_t given) { return given == id; };
}

item_id_filter_t item_id_in_set(std::set<std::int32_t> ids)
{
    return [ids = std::move(ids)](std::int32_t given) { return ids.count(given) != 0; };
}

floor_item_visitor_t label_writer(Interface::lane_t& node, Interface::interface_t& iface)
{
    return [&node, &iface](const unit::litem_t& object, const data::item_t& item) {
        const hvdl_string_t name = data::format_item_name(item, {0, 3, 8, 3, 8, false, false, false});
        node.push(iface.set_footer_text(object.id, name.str()));
    };
}

item_visitor_t name_lister(std::ostream& out)
{
    // Shared so that copies of the visitor keep one separator.
    auto separator = std::make_shared<const char*>("");
    return [&out, separator](const data::item_t& item) {
        out << *separator << data::format_item_name(item, {0, 5, 10, 3, 8, false, false, true}).str();
        *separator = ",";
        return false;
    };
}

binding_index_filter_t binding_index_equals(std::uint32_t index)
{
    return [index](std::uint32_t given) { return given == index; };
}

void list_underfoot(system_t& system, camp::underfoot_t& out)
{
    const auto player = system.get_player_unit();
    if (player) system.lowers.any_in_rect_if(player->area(), underfoot_gatherer(out));
}

std::shared_ptr<unit::litem_t> find_item_underfoot(system_t& system, const data::item_t& item)
{
    const auto objects = objects_underfoot(system);
    auto found = first_match(objects, exact_item_match(&item));
    if (!found) found = first_match(objects, same_item_match(&item));
    return std::dynamic_pointer_cast<unit::litem_t>(found);
}

std::shared_ptr<unit::ltrap_t> find_trap_underfoot(system_t& system, const info::unitinf_t* info)
{
    return std::dynamic_pointer_cast<unit::ltrap_t>(first_match(objects_underfoot(system), trap_by_info(info)));
}

void for_each_floor_item(system_t& system, const item_id_filter_t& filter, const floor_item_visitor_t& visit)
{
    // A copy: a visitor may add or remove floor objects.
    const auto entries = system.lowers.entries;
    for (const auto& entry : entries)
        if (const auto* item = entry.object ? as_item(*entry.object) : nullptr; item && filter(item->item.id))
            visit(*item, item->item);
}

void label_floor_items(system_t& system, Interface::lane_t& node, std::int32_t item_id)
{
    if (system.interface) for_each_floor_item(system, item_id_equals(item_id), label_writer(node, *system.interface));
}

void for_each_unit(system_t& system, const std::function<void(unit::unit_t&)>& visit)
{
    system.party().walk_valets([&](const std::shared_ptr<unit::unit_t>& u) {
        visit(*u);
        return false;
    });
}

void make_log_orders(const std::vector<bt_text_t>& lines, act::order_list_t& orders, std::size_t at,
                     const std::weak_ptr<void>& attachment)
{
    orders.reserve(orders.size() + lines.size());
    act::order_list_t made;
    made.reserve(lines.size());
    for (const bt_text_t& line : lines) {
        auto order = std::make_shared<act::log_t>(line);
        order->sequence = decision_serial;
        order->extra = attachment;
        made.push_back(std::move(order));
    }
    const auto position = orders.begin() + std::ptrdiff_t(std::min(at, orders.size()));
    orders.insert(position, made.begin(), made.end());
}

std::uint64_t squared_distance(stratum::grid_point_t a, stratum::grid_point_t b)
{
    const auto square = [](std::int32_t p, std::int32_t q) {
        const std::int64_t d = std::int64_t(p) - std::int64_t(q);
        const std::uint64_t m = std::uint64_t(d < 0 ? -d : d); // at most 2^32 - 1
        return m * m;
    };
    const std::uint64_t x = square(a.x, b.x), z = square(a.z, b.z);
    return x > std::numeric_limits<std::uint64_t>::max() - z ? std::numeric_limits<std::uint64_t>::max() : x + z;
}

std::vector<stratum::grid_point_t>::const_iterator nearest_point(const std::vector<stratum::grid_point_t>& points,
                                                                 stratum::grid_point_t to)
{
    auto best = points.begin();
    if (best == points.end()) return best;
    std::uint64_t best_distance = squared_distance(*best, to);
    for (auto it = std::next(best); it != points.end(); ++it) {
        if (const std::uint64_t d = squared_distance(*it, to); d < best_distance) {
            best = it;
            best_distance = d;
        }
    }
    return best;
}

void sort_points_by_distance(std::vector<stratum::grid_point_t>& points, stratum::grid_point_t to)
{
    sort_in_range(points.begin(), points.end(), [to](stratum::grid_point_t a, stratum::grid_point_t b) {
        return squared_distance(a, to) < squared_distance(b, to);
    });
}

} // namespace halvex::battle
