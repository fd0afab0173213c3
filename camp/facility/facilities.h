#pragma once
// The seven facilities a camp is opened for. Each lists its commands for the command menu;
// the shop, the refinery and a camp opened by a script tell the scripts their outcome in
// "Result" when the last reference to them goes.
#include "battle/camp_io/io.h"
#include "camp/facility/facility.h"
#include "camp/facility/viewers.h"
#include "core/draw/node.h"

#include <cstdint>
#include <memory>
#include <vector>

class CVirtual;

namespace halvex::info {
struct unitinf_t;
}

namespace halvex::camp {

// Opens the command menu of the system's facility; "se003" when none could be made.
void open_facility_command_menu(system_t& system);

// The camp facility's list: the camp's own commands, in the dungeon and outside.
class camp_t : public draw::node_t, public facilitator_t, public std::enable_shared_from_this<camp_t> {
public:
    // 0: a script opened the camp (the script runs beneath, "Result" is written); otherwise the
    // dungeon did (the battle runs beneath, nothing is reported).
    explicit camp_t(std::int32_t argument);
    ~camp_t() override;

    // The first opening outside the dungeon puts the blurred backdrop under the menus.
    void open_command_menu(system_t& system) override;
    bool uses_balloon() override { return false; }
    void list_commands(io_t& io, bool several, const command_row_t& row) override;
    // The youkon, shown and never changed here.
    std::shared_ptr<money_viewer_t> make_money_viewer(system_t& system) override;
    const underfoot_t* lower_lists() override;
    void reset_lower_lists() override;
    void draw(draw::state_t& state) override;

    std::shared_ptr<void> held;
    std::uint8_t started = 0;
    // 1 after the save command, 2 after the load command; written as "Result".
    std::int32_t result = 0;
    underfoot_t pending;

private:
    std::shared_ptr<CVirtual> backdrop_;
};
std::shared_ptr<camp_t> camp_create(std::int32_t argument);

// What a shop sells: item infos by sort key, and the storage expansion's cap and record.
struct shop_stock_t {
    std::vector<const info::unitinf_t*> stock;
    std::uint32_t expansion_cap = 0;
    std::shared_ptr<info::unitinf_t> expansion;
};
// Group ids (below 0x1000000) take the rows of "btShop" (kind 0) or "btExchange" (kinds 1
// and 2); ids with top byte 255 raise a kind-0 shop's expansion cap to their negation.
shop_stock_t build_shop_stock(std::int32_t kind, const std::vector<std::int32_t>& ids);

class shop_t : public facilitator_t {
public:
    static constexpr std::int32_t expansion_item = 0x80200FF;

    shop_t(std::int32_t value, const std::vector<std::int32_t>& items);
    // "Result": 2 when the player sold, OR 1 when they bought.
    ~shop_t() override;
    void open_command_menu(system_t& system) override { open_facility_command_menu(system); }
    void list_commands(io_t& io, bool several, const command_row_t& row) override;
    // The shop's currency, which its trades change.
    std::shared_ptr<money_viewer_t> make_money_viewer(system_t& system) override;

    // The kind of money viewer and the shop's kind: 0 a shop, 1 and 2 exchange shops.
    std::int32_t money_kind;
    std::int32_t kind;
    std::uint8_t bought = 0;
    std::uint8_t sold = 0;
    std::vector<const info::unitinf_t*> stock;
    std::uint32_t expansion_cap = 0;
    std::shared_ptr<info::unitinf_t> expansion;
};
std::shared_ptr<shop_t> shop_create(std::int32_t value, const std::vector<std::int32_t>& items);

class refinery_t : public facilitator_t {
public:
    refinery_t();
    // "Result": 1 when something was refined, else 0.
    ~refinery_t() override;
    void open_command_menu(system_t& system) override { open_facility_command_menu(system); }
    void list_commands(io_t& io, bool several, const command_row_t& row) override;
    // Money, which refining and selling change.
    std::shared_ptr<money_viewer_t> make_money_viewer(system_t& system) override;

    std::int32_t word = 0;
    std::uint8_t refined = 0;
};

class storage_t : public facilitator_t {
public:
    void open_command_menu(system_t& system) override { open_facility_command_menu(system); }
    void list_commands(io_t& io, bool several, const command_row_t& row) override;
    // Money, shown only.
    std::shared_ptr<money_viewer_t> make_money_viewer(system_t& system) override;
};

class delivery_t : public facilitator_t {
public:
    void open_command_menu(system_t& system) override { open_facility_command_menu(system); }
    void list_commands(io_t& io, bool several, const command_row_t& row) override;
    // Money, shown only.
    std::shared_ptr<money_viewer_t> make_money_viewer(system_t& system) override;
};

class barn_t : public facilitator_t {
public:
    void open_command_menu(system_t& system) override { open_facility_command_menu(system); }
    void list_commands(io_t& io, bool several, const command_row_t& row) override;
    // The money and, for the youkon lists, the youkon pool, both previewing changes.
    std::shared_ptr<money_viewer_t> make_money_viewer(system_t& system) override;
};

// The dungeon's shortcut: opens the shortcut list for its value ("se003" when none is made).
class shortcut_t : public facilitator_t {
public:
    explicit shortcut_t(std::int32_t value) : value(value) {}
    void open_command_menu(system_t& system) override;

    std::int32_t value;
};

// The shortcut list the camp's entry installs.
class shortcut_list_t {
public:
    // Opens the list of shortcut `value` over `system`; false when none could be made.
    virtual bool open(system_t& system, std::int32_t value) = 0;

protected:
    ~shortcut_list_t() = default;
};
// The caller keeps it alive; null takes it away again.
void set_shortcut_list(shortcut_list_t* list);
// The installed list, or null.
shortcut_list_t* shortcut_list();

// The status remark of the active member for the command menu: empty without a status viewer
// or without the member's unit info.
std::shared_ptr<status_viewer_t::remarkable_t> status_remark(system_t& system);

} // namespace halvex::camp
