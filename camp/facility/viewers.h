#pragma once
// The least forms of the facility's status and money viewers; the party menus' panels derive
// from these. A camp works without any of its viewers. Each is made with make_pre_shared.
#include "camp/node/switch_listener.h"
#include "camp/viewer/balloon_viewer.h"
#include "camp/viewer/base_viewer.h"

#include <cstdint>
#include <memory>

namespace halvex::data {
struct item_t;
}

namespace halvex::camp {

class status_viewer_t : public base_status_viewer_t, public on_switch_player_t {
public:
    // A remark about a party member shown on the viewer's panels; mode 3 for members whose
    // info marks them, else 1.
    struct remarkable_t {
        std::int32_t member = 0;
        std::int32_t mode = 1;
        // The status row the panel underlines while the remark is held (4: none).
        std::int32_t row = 4;
    };

    // `rect`: the panel's frame; none when empty.
    explicit status_viewer_t(system_t* system, const widget::rect_t& rect = {}) : base_status_viewer_t(system, rect) {}
    // Reads the game state again.
    virtual void refresh() {}
    void refresh_after_switch() override { refresh(); }
    // The member whose status the viewer shows (0: none).
    virtual std::int32_t shown_member() { return 0; }
    // Puts the remark on the panel of `character` (0: the panels without a character).
    virtual void attach_remark(const std::shared_ptr<remarkable_t>&, std::int32_t /*character*/) {}
};

// The party's amount of the facility's currency: kind 0 money, 1 the exchange
// currency item in the storage, 2 the youkon. It draws no frame: its lines go to the camp's
// caption strip. The trade and refine menus read the amount, write a new one at once
// (`set_amount`) and hold a change token while a price is pending (`make_change`).
class money_viewer_t : public base_status_viewer_t {
public:
    money_viewer_t(system_t* system, std::int32_t kind) : base_status_viewer_t(system, {}), kind(kind) {}

    // What the game state holds now (see current_currency_amount).
    virtual std::int64_t current_amount() const;
    // Writes the amount to the game state (dynamic viewers; the static ones ignore it).
    virtual void set_amount(std::int64_t amount) { (void)amount; }
    // A pending change of `delta`, previewed while the caller holds the token.
    virtual std::shared_ptr<void> make_change(std::int32_t delta)
    {
        (void)delta;
        return std::make_shared<int>(0);
    }
    // Shows the lines again.
    virtual void refresh() {}

    std::int32_t kind;
};

} // namespace halvex::camp
