#pragma once
// The catalogue of valets with their level, youriki and youkon total: the first view walks the
// catalogue and marks the valets met; the second lists the party's valets (yellow), the ones
// the play records remember (white) and the rest of the catalogue (grey), sorted by the names'
// readings. The rows of a view are fixed when it opens.
#include "camp/itemlike/itemlike.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace halvex::camp {

class record_menu_t : public menu_node_t {
public:
    // A row's state, which is also its colour.
    enum state_t : std::int32_t { unmet = 0, remembered = 1, in_party = 2 };
    static constexpr std::uint32_t state_colours[3] = {0xFF808080, 0xFFFFFFFF, 0xFFFFFF00};
    static constexpr std::int32_t caption_text = 100, first_view = 101, second_view = 102, back = 58, unmet_text = 271,
                                  level_head = 277, youriki_head = 235, youkon_head = 220;
    static constexpr int column = 8, figure_columns = 24, least_name = 16;
    // The catalogue's own numbering: kind 2, sub-kind 1 in the race-number table.
    static constexpr std::int16_t catalogue_kind = 2, catalogue_sub_kind = 1;

    using figures_t = std::array<std::int32_t, 3>;

    // What both rows share: the right text of their figures, the state and its colour.
    class row_t : public itemlike_data_t {
    public:
        row_t(std::int32_t id, std::int32_t state) : id(id), state(state) {}
        key_t key() const override { return {}; }
        hvdl_string_t sub_text() const override { return hvdl_string_t(right_text.c_str()); }
        bool enabled() const override { return true; }
        std::uint32_t colour(bool) const override;
        void describe(description_list_t& list, bool flag) const override;
        void on_focus(description_list_t& list) const override { describe(list, false); }
        // Closes the list, back to the record menu.
        std::int32_t query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t& state,
                           bool flag) const override;
        // Level, youriki and youkon total.
        virtual figures_t figures() const = 0;
        virtual std::shared_ptr<draw::node_t> detailed_describe() const = 0;

        std::string right_text;
        std::int32_t id;
        std::int32_t state;

    protected:
        void make_right_text();
    };

    // A valet the level records hold.
    class active_data_t : public row_t {
    public:
        active_data_t(std::int32_t valet, std::int32_t state);
        hvdl_string_t text() const override;
        std::unique_ptr<itemlike_data_t> clone() const override { return std::make_unique<active_data_t>(id, state); }
        figures_t figures() const override;
        std::shared_ptr<draw::node_t> detailed_describe() const override;
    };

    // A catalogue number: remembered by the play records (valid), or not met.
    class inactive_data_t : public row_t {
    public:
        inactive_data_t(std::int32_t number, std::int32_t state, const data::play_record_t* record);
        hvdl_string_t text() const override;
        std::unique_ptr<itemlike_data_t> clone() const override;
        figures_t figures() const override;
        std::shared_ptr<draw::node_t> detailed_describe() const override;

        data::play_record_t record{};
        bool valid = false;
    };

    class plugin_t : public itemlike_plugin_t {
    public:
        // Reads the game state once: the rows stay as they are while the list shows.
        plugin_t(io_t* game, bool second_view);
        hvdl_string_t caption() override;
        // The three column heads, right-aligned in eight columns each.
        hvdl_string_t sub_caption() override;
        float width() override { return float((longest_name + figure_columns) * 10); }
        void add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu) override;

        bool view;
        std::vector<std::unique_ptr<row_t>> rows;
        int longest_name = least_name;
    };

    record_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;

    std::shared_ptr<void> balloon_show;
    position_t position;

private:
    void fill(widget::menu::menu_t& widget, layout_pair_t& layout);
};

// The catalogue number of a valet (0 when the catalogue has none).
std::int32_t valet_catalogue_number(std::int32_t valet);
// Text 271 centred in the 24 figure columns, three columns right of the middle.
std::string unmet_right_text(const std::string& text);

} // namespace halvex::camp
