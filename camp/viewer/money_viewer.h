#pragma once
// The money and youkon viewers: the party's amount of a facility's currency as
// caption lines. A static viewer shows one line once; a dynamic one shows the amount, and while
// a menu holds a change, the change in colour and the amount after it. The youkon viewer of the
// barn adds the youkon pool's lines while a youkon list asks for them.
#include "camp/facility/viewers.h"
#include "camp/viewer/captions.h"
#include "core/advancer/node.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace halvex::camp {

namespace currency {
inline constexpr std::int32_t money = 0, exchange = 1, youkon = 2;
// The exchange shops' currency: an item counted over the storage list.
inline constexpr std::int32_t exchange_item = 0x8000001;
inline constexpr const char* youkon_variable = "TMP_KOTODAMA";
} // namespace currency

namespace money_text {
// The labels of the kinds (money, the exchange item and the youkon), the dynamic lines' labels
// (161 + line) and the youkon pool's.
inline constexpr std::int32_t money = 161, other = 164, youkon_pool = 222;
} // namespace money_text

namespace money_colour {
inline constexpr std::uint32_t gain = 0x6AB5FF, loss = 0xFF796A, none = 0xFFFFFF, after = 0xFFC060;
} // namespace money_colour

// The amount of a currency as the game state holds it; 0 for an unknown kind.
std::int64_t currency_amount(std::int32_t kind);
// Writes the amount of a currency: kind 0 the money, 1 only takes the exchange item away
// (never adds it), 2 the youkon value. False for an unknown kind.
bool write_currency_amount(std::int32_t kind, std::int64_t amount);
// The label of a kind (UI text 161 or 164).
std::string currency_label(std::int32_t kind);

// Shows "label amount" once at construction through the game-state interface's caption.
class static_money_viewer_t : public money_viewer_t {
public:
    static_money_viewer_t(system_t* system, std::int32_t kind);
    // The caption's token, empty when the facility has no captions.
    const std::shared_ptr<void>& token() const { return token_; }

protected:
    // The youkon viewer shows its own line.
    static_money_viewer_t(system_t* system, std::int32_t kind, bool shows_line);
    void show(const std::string& text);
    std::shared_ptr<void> token_;
};

// The camp's: "label amount  pool-label pool".
class static_youkon_viewer_t : public static_money_viewer_t {
public:
    static_youkon_viewer_t(system_t* system, std::int32_t kind);
};

class dynamic_money_viewer_t : public money_viewer_t, public advancer::node_t {
public:
    // A pending change (the menu holds it).
    struct money_t {
        std::int32_t serial = 0;
        std::int32_t delta = 0;
    };

    dynamic_money_viewer_t(system_t* system, std::int32_t kind);

    void set_amount(std::int64_t amount) override;
    std::shared_ptr<void> make_change(std::int32_t delta) override;
    void refresh() override;
    void advance(const advancer::input_gate_t& gate) override;
    // The caption lines for the current amount and the pending change.
    virtual caption_set_t build_lines();

    // The newest live change, or null; expired ones are dropped from the newest end.
    std::shared_ptr<money_t> pending_change();
    std::int32_t shown_serial = -1;
    caption_set_t lines;

protected:
    std::shared_ptr<void> token_ = std::make_shared<int>(0);
    std::deque<std::weak_ptr<money_t>> changes_;
};

// The barn's: the money lines, and the youkon pool's three lines while a display request lives.
class dynamic_youkon_viewer_t : public dynamic_money_viewer_t {
public:
    // A pending change of the pool for a race (-2: the party's pool).
    struct modify_t {
        std::int32_t delta = 0;
        std::shared_ptr<std::int32_t> race = std::make_shared<std::int32_t>(-2);
    };

    using dynamic_money_viewer_t::dynamic_money_viewer_t;

    // Shows the youkon lines for `race` while the answer is held.
    std::shared_ptr<void> add_request(const std::shared_ptr<std::int32_t>& race);
    // A pending change of the pool, previewed while held.
    std::shared_ptr<modify_t> make_youkon_change(std::int32_t delta);
    caption_set_t build_lines() override;
    void advance(const advancer::input_gate_t& gate) override;

private:
    struct request_t {
        std::shared_ptr<std::int32_t> race;
    };
    std::shared_ptr<modify_t> pending_modify();
    std::deque<std::weak_ptr<request_t>> requests_;
    std::deque<std::weak_ptr<modify_t>> modifies_;
    const void* shown_modify_ = nullptr;
    bool shown_request_ = false;
};

} // namespace halvex::camp
