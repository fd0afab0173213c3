#pragma once
// The least forms of the facility's status and money viewers; the party menus' panels derive
// from these. A camp works without any of its viewers. Each is made with make_pre_shared.
#include "camp/node/switch_listener.h"
#include "camp/viewer/balloon_viewer.h"
#include "camp/viewer/base_viewer.h"

#include <cstdint>
#include <memory>

namespace halvex::draw {
class node_t;
}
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

// The party's amount of the facility's currency: kind 0 money, 1 the exchange currency item,
// 2 the youkon. The trade and refine menus read it, show a new amount and commit it.
class money_viewer_t : public base_status_viewer_t {
public:
    money_viewer_t(system_t* system, std::int32_t kind, const widget::rect_t& rect = {})
        : base_status_viewer_t(system, rect), kind(kind)
    {
    }

    // What the game state holds now.
    virtual std::int64_t current_amount() const { return 0; }
    // Shows `amount` as the party's amount; `commit` writes the shown amount to the game state.
    virtual void set_amount(std::int64_t amount) { (void)amount; }
    virtual void commit() {}
    // A widget showing a price, for a row's description; null when the viewer shows none.
    virtual std::shared_ptr<draw::node_t> make_price_widget(std::int64_t amount)
    {
        (void)amount;
        return nullptr;
    }

    std::int32_t kind;
};

} // namespace halvex::camp
