#pragma once
// The party-member lists of the barn: the build-up list (command 69), the youkon list (74) and
// the youriki list (81), item-like lists of the party's valets in the order of their unit info
// records. A build-up row opens the level submenu, a youkon row the youkon submenu and a youriki
// row its rank submenu (buildup_menu.h, youriki_rank_menu.h).
#include "camp/itemlike/itemlike.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace halvex::camp {

class balloon_viewer_t;

namespace party_row_kind {
inline constexpr std::int32_t buildup = 1, youkon = 2, youriki = 3;
} // namespace party_row_kind

namespace party_text {
inline constexpr std::int32_t buildup_list = 69, youkon_list = 74, youriki_list = 81, buildup_sub_caption = 206,
                              youkon_sub_caption = 220, youriki_sub_caption = 235, list_help = 189;
} // namespace party_text

// The valets the party lists show, in order: by the record position of their unit info
// (0x7FFFFFFF without one), ties by ascending valet id; hidden valets left out.
std::vector<std::int32_t> collect_party_valets();

class dynamic_youkon_viewer_t;
// The barn's youkon panel, when the facility's money viewer is one (else null).
dynamic_youkon_viewer_t* party_youkon_panel(system_t* system);
// Appends a part that keeps `held` (a pop-up, a pending change) while the list holds it; a
// null one adds nothing.
void push_held_part(description_list_t& list, std::shared_ptr<void> held);

// Opens the submenu `create` makes for a list row: on success the input is taken and the row
// lit; otherwise "se003". Answers whether it opened.
bool open_row_submenu(itemlike_menu_t& list, menu2::CMenu2Item& item, const inputter::state_t& state,
                      const std::function<std::shared_ptr<menu_node_t>()>& create);

// Where the party lists open: x = round((1280 - 337) / 2 - 50) = 422, y = 133.
inline position_t party_list_position()
{
    return {422, 133};
}

// The row every party list shares.
class base_valets_data_t : public itemlike_data_t {
public:
    base_valets_data_t(system_t* system, std::weak_ptr<itemlike_menu_t> list, std::int32_t valet, std::int32_t kind)
        : system(system), list(std::move(list)), valet(valet), kind(kind)
    {
    }
    key_t key() const override { return {std::uint32_t(valet), 0}; }
    // The valet's name (group 1).
    hvdl_string_t text() const override;
    bool enabled() const override { return true; }
    void describe(description_list_t& list, bool flag) const override;
    void on_focus(description_list_t& list) const override { describe(list, false); }
    // What the row shows in the balloon and beside it; `viewer` is the balloon viewer (or null).
    virtual void party_describe(description_list_t& list, balloon_viewer_t* viewer) const = 0;

    system_t* system;
    std::weak_ptr<itemlike_menu_t> list;
    std::int32_t valet;
    std::int32_t kind;
};

// What the two party lists share: their system, captions from the party texts, the cancel row
// and their place. The youkon and youriki lists normalise the spoofers when made.
class party_list_plugin_t : public itemlike_plugin_t {
public:
    party_list_plugin_t(system_t* system, std::int32_t caption_text, std::int32_t sub_caption_text,
                        bool normalise_spoofers = true);
    hvdl_string_t caption() override;
    hvdl_string_t sub_caption() override;
    bool wants_cancel_row() override { return true; }
    void adjust_position(position_t& position) override { position = party_list_position(); }
    // One row a valet, in the order of collect_party_valets.
    void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) override;
    virtual std::unique_ptr<itemlike_data_t> make_row(std::weak_ptr<itemlike_menu_t> list, std::int32_t valet) = 0;

    system_t* system;

private:
    std::int32_t caption_text_, sub_caption_text_;
};

class youkon_menu_t {
public:
    class data_t : public base_valets_data_t {
    public:
        data_t(system_t* system, std::weak_ptr<itemlike_menu_t> list, std::int32_t valet)
            : base_valets_data_t(system, std::move(list), valet, party_row_kind::youkon)
        {
        }
        // The youkon total.
        hvdl_string_t sub_text() const override;
        void party_describe(description_list_t& list, balloon_viewer_t* viewer) const override;
        // Opens the youkon submenu beside the row.
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<data_t>(*this); }
    };

    class plugin_t : public party_list_plugin_t {
    public:
        // Normalises the spoofers; asks the barn's youkon panel for the pool's lines.
        explicit plugin_t(system_t* system);
        std::unique_ptr<itemlike_data_t> make_row(std::weak_ptr<itemlike_menu_t> list, std::int32_t valet) override;

        std::shared_ptr<void> youkon_panel_request;
    };
};

// Opens the build-up, youkon or youriki list (command 69, 74 or 81) above `opener`.
bool open_party_list(menu_node_t& opener, std::int32_t command, inputter::state_t& state);

} // namespace halvex::camp
