#pragma once
// The least money viewers: the party's amount of a facility's currency, the new amount a trade
// sets and commits, and a price widget of one font text. The party menus replace them with
// viewers that show their lines in the caption strip.
#include "camp/facility/viewers.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace halvex::camp {

namespace currency {
inline constexpr std::int32_t money = 0, exchange = 1, youkon = 2;
// The exchange shops' currency: an item the party carries in the bag.
inline constexpr std::int32_t exchange_item = 0x8000001;
inline constexpr const char* youkon_variable = "TMP_KOTODAMA";
} // namespace currency

// The amount of a currency as the game state holds it; 0 for an unknown kind.
std::int64_t currency_amount(std::int32_t kind);
// Writes the amount of a currency. The exchange currency is only taken from the bag, never
// made, so a larger amount changes nothing. False for an unknown kind.
bool write_currency_amount(std::int32_t kind, std::int64_t amount);

// Shows the amount and never changes it (the storage, the delivery counter, the camp).
class static_money_viewer_t : public money_viewer_t {
public:
    using money_viewer_t::money_viewer_t;
    std::int64_t current_amount() const override { return currency_amount(kind); }
    // The currency's label (when the texts have one) and the amount.
    std::shared_ptr<draw::node_t> make_price_widget(std::int64_t amount) override;
};

// Takes the amount a trade sets and writes it to the game state on commit (the shops, the
// refinery).
class dynamic_money_viewer_t : public static_money_viewer_t {
public:
    using static_money_viewer_t::static_money_viewer_t;
    void set_amount(std::int64_t amount) override { shown = amount; }
    void commit() override;

    // The amount set and not committed yet.
    std::optional<std::int64_t> shown;
};

} // namespace halvex::camp
