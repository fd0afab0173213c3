#include "camp/viewer/money_viewer.h"

#include "base/log.h"
#include "battle/camp_io/io.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item_selection.h"
#include "battle/data/youkon.h"
#include "battle/text/bt_text.h"
#include "camp/system/system.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace halvex::camp {

namespace {

// The line entries: the label's and the value's widths.
constexpr float label_width = 50.0f, value_width = 100.0f;
constexpr std::int32_t pool_race = -2;

std::int32_t money_clamped(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::int64_t exchange_items_stored()
{
    std::int64_t total = 0;
    for (const data::item_t& entry : data::storage_items().items)
        if (entry.id == std::uint32_t(currency::exchange_item)) total += (entry.flags & 1u) ? 1 : entry.count;
    return total;
}

std::string money_ui_text(std::int32_t id)
{
    return battle::bt_text_get(0, id).c_str();
}

std::string money_coloured(std::uint32_t colour, std::int64_t value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "[%06x]%lld", unsigned(colour & 0xFFFFFFu), static_cast<long long>(value));
    return buffer;
}

std::uint32_t delta_colour(std::int64_t d)
{
    return d > 0 ? money_colour::gain : d < 0 ? money_colour::loss : money_colour::none;
}

// Three lines from `first`: the amount, and with a change its size and the amount after it.
void add_amount_lines(caption_set_t& set, std::int32_t first, const std::string (&labels)[3], std::int64_t amount,
                      const std::int32_t* delta)
{
    for (std::int32_t k = 0; k < 3; ++k) {
        std::string value;
        if (k == 0)
            value = std::to_string(amount);
        else if (delta && k == 1)
            value = money_coloured(delta_colour(*delta), std::llabs(*delta));
        else if (delta)
            value = money_coloured(money_colour::after, amount + *delta);
        set[first + k] = {{labels[k], label_width, -1}, {value, value_width, 1}};
    }
}

// The youkon shown for a display request's race: the party's pool for -2, a valet's total else.
std::int64_t race_youkon(std::int32_t race)
{
    if (race == pool_race) return data::signed_variable_at(data::signed_index::youkon_pool);
    return data::valet_youkon_value(race, 4);
}

template <class T> std::shared_ptr<T> newest_live(std::deque<std::weak_ptr<T>>& list)
{
    while (!list.empty()) {
        if (auto live = list.back().lock()) return live;
        list.pop_back();
    }
    return nullptr;
}

} // namespace

std::int64_t currency_amount(std::int32_t kind)
{
    switch (kind) {
    case currency::money: return data::signed_variable_at(data::signed_index::money);
    case currency::exchange: return exchange_items_stored();
    case currency::youkon: return std::int32_t(get_script_variable(currency::youkon_variable));
    default: return 0;
    }
}

bool write_currency_amount(std::int32_t kind, std::int64_t amount)
{
    switch (kind) {
    case currency::money: data::set_signed_variable(data::signed_index::money, money_clamped(amount)); return true;
    case currency::exchange: {
        const std::int64_t held = exchange_items_stored();
        const std::int64_t wanted = std::max<std::int64_t>(amount, 0);
        if (held > wanted) data::erase_items_by_id(currency::exchange_item, money_clamped(held - wanted));
        return true;
    }
    case currency::youkon:
        set_script_variable(currency::youkon_variable, std::uint32_t(money_clamped(amount)));
        return true;
    default: log_printf("camp: no currency of kind %d to write\n", int(kind)); return false;
    }
}

std::string currency_label(std::int32_t kind)
{
    return money_ui_text(kind == currency::money ? money_text::money : money_text::other);
}

std::int64_t money_viewer_t::current_amount() const
{
    return currency_amount(kind);
}

// ---- static viewers ----

static_money_viewer_t::static_money_viewer_t(system_t* system, std::int32_t kind)
    : static_money_viewer_t(system, kind, true)
{
}

static_money_viewer_t::static_money_viewer_t(system_t* system, std::int32_t kind, bool shows_line)
    : money_viewer_t(system, kind)
{
    if (shows_line) show(currency_label(kind) + " " + std::to_string(current_amount()));
}

void static_money_viewer_t::show(const std::string& text)
{
    auto* io = system ? dynamic_cast<data::io_t*>(system->io.get()) : nullptr;
    auto token = std::make_shared<int>(0);
    if (io && io->show_caption(hvdl_string_t(text.c_str()), token, true)) token_ = std::move(token);
}

static_youkon_viewer_t::static_youkon_viewer_t(system_t* system, std::int32_t kind)
    : static_money_viewer_t(system, kind, false)
{
    show(currency_label(kind) + " " + std::to_string(current_amount()) + "  " + money_ui_text(money_text::youkon_pool) +
         " " + std::to_string(data::signed_variable_at(data::signed_index::youkon_pool)));
}

// ---- dynamic viewers ----

dynamic_money_viewer_t::dynamic_money_viewer_t(system_t* system, std::int32_t kind)
    : money_viewer_t(system, kind), advancer::node_t(0)
{
    for (std::int32_t k = 0; k < 3; ++k)
        lines[k] = {{money_ui_text(money_text::money + k), label_width, -1}};
    if (system) system->advancers.add(shared_from_this_as<dynamic_money_viewer_t>());
    refresh();
}

void dynamic_money_viewer_t::set_amount(std::int64_t amount)
{
    write_currency_amount(kind, amount);
    refresh();
}

std::shared_ptr<void> dynamic_money_viewer_t::make_change(std::int32_t delta)
{
    static std::int32_t next_serial = 0;
    newest_live(changes_);
    auto change = std::make_shared<money_t>(money_t{next_serial++, delta});
    changes_.push_back(change);
    refresh();
    return change;
}

std::shared_ptr<dynamic_money_viewer_t::money_t> dynamic_money_viewer_t::pending_change()
{
    return newest_live(changes_);
}

caption_set_t dynamic_money_viewer_t::build_lines()
{
    const auto change = pending_change();
    shown_serial = change ? change->serial : -1;
    const std::string labels[3] = {money_ui_text(money_text::money), money_ui_text(money_text::money + 1),
                                   money_ui_text(money_text::money + 2)};
    caption_set_t set;
    add_amount_lines(set, 0, labels, current_amount(), change ? &change->delta : nullptr);
    return set;
}

void dynamic_money_viewer_t::refresh()
{
    lines = build_lines();
    if (const auto captions = camp_captions(system)) captions->show_lines(lines, token_, false);
}

void dynamic_money_viewer_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || (system && !system->core::core_t::running)) return;
    const auto change = pending_change();
    if ((change ? change->serial : -1) != shown_serial) refresh();
}

std::shared_ptr<void> dynamic_youkon_viewer_t::add_request(const std::shared_ptr<std::int32_t>& race)
{
    auto request = std::make_shared<request_t>(request_t{race});
    requests_.push_back(request);
    refresh();
    return request;
}

std::shared_ptr<dynamic_youkon_viewer_t::modify_t> dynamic_youkon_viewer_t::make_youkon_change(std::int32_t delta)
{
    newest_live(modifies_);
    auto modify = std::make_shared<modify_t>();
    modify->delta = delta;
    modifies_.push_back(modify);
    refresh();
    return modify;
}

std::shared_ptr<dynamic_youkon_viewer_t::modify_t> dynamic_youkon_viewer_t::pending_modify()
{
    return newest_live(modifies_);
}

caption_set_t dynamic_youkon_viewer_t::build_lines()
{
    caption_set_t set = dynamic_money_viewer_t::build_lines();
    const auto request = newest_live(requests_);
    const auto modify = pending_modify();
    shown_request_ = request != nullptr;
    shown_modify_ = modify.get();
    if (!request) return set;
    const std::int32_t race = modify && modify->race ? *modify->race : request->race ? *request->race : pool_race;
    const std::string labels[3] = {money_ui_text(money_text::youkon_pool), money_ui_text(money_text::money + 1),
                                   money_ui_text(money_text::money + 2)};
    add_amount_lines(set, 3, labels, race_youkon(race), modify ? &modify->delta : nullptr);
    return set;
}

void dynamic_youkon_viewer_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || (system && !system->core::core_t::running)) return;
    const auto change = pending_change();
    const auto modify = pending_modify();
    const bool requested = newest_live(requests_) != nullptr;
    if ((change ? change->serial : -1) != shown_serial || modify.get() != shown_modify_ || requested != shown_request_)
        refresh();
}

} // namespace halvex::camp
