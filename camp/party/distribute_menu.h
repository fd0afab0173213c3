#pragma once
// The youkon distribution grid: the player hands points of the youkon pool to a
// valet's three youkon values in steps of 5, pending until confirmed. Lines 0-2 are the three
// values (add cells in columns 3-5, the value and remove cells in columns 6-8), line 3 the
// confirm button and line 4 the back button. Every focused cell previews its change on the
// money and youkon panels, in the balloon and in the youkon pop-up.
#include "camp/node/callbacks.h"
#include "camp/node/menu_node.h"
#include "camp/party/party_callbacks.h"
#include "camp/party/party_effect.h"
#include "core/inputter/node.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

namespace halvex::camp {

class distribute_cursor_appearance_t;

namespace distribute_text {
inline constexpr std::int32_t add = 23, remove = 24, confirm = 75, back = 58, first_label = 281;
// The refusals: 229 + reason (230 pool short … 234 nothing pending); 168 money short.
inline constexpr std::int32_t refusal_base = 229, money_short = 168;
} // namespace distribute_text

class distribute_menu_t : public menu_node_t,
                          public inputter::node_t,
                          public buildup_effect_t,
                          public distribution_owner_t,
                          public distribute_target_t {
public:
    static constexpr int columns = 9, lines = 5;
    static constexpr std::int32_t repeat_limit = 19;

    // A cell's value.
    struct datum_t {
        std::int32_t kind = 0; // 1 take back, 2 add, 3 confirm, 4 back
        std::int32_t index = -1;
        std::int32_t state = -1; // -1 usable, else the reason (1 to 5)
        bool operator==(const datum_t&) const = default;
    };
    struct event_t {
        datum_t datum;
        bool announce = false;
    };

    distribute_menu_t(const std::shared_ptr<camp::node_t>& self, system_t* system, const path_t& path,
                      std::int32_t valet);

    void build() override;
    void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) override;
    void on_focus(menu2::CMenu2Item* row, description_list_t& list) override;
    void on_widget_made(const widget_ptr& widget) override;
    // The input node: runs the queued events.
    void input(inputter::state_t& state) override { distribute_handle_events(state); }
    void play_distribution_effect() override;
    // The widget's rows: the grid's cells, captions and cursor (the widget's fill).
    void fill_grid(widget::menu::menu_t& widget, layout_pair_t& pair);
    // The widget's cursor and inputs.
    void on_cursor(const menu2::cell_t& cell) override;
    std::int32_t filter_input(std::int32_t id, bool repeat, bool by_pointer) override
    {
        return distribute_filter_input(id, repeat, by_pointer);
    }

    // The states, texts and colours of the cells again; with `update_focus` the focused cell's
    // preview too.
    void refresh_distribute_grid(bool update_focus);
    void set_distribute_confirm_state(std::int32_t state);
    // The money price of the pending points (or of `of`).
    std::int32_t distribute_pending_cost() const;
    std::int32_t pending_cost(const std::array<std::int32_t, 4>& of) const;
    // Input id → the replacement (0 unchanged, -1 swallowed).
    std::int32_t distribute_filter_input(std::int32_t id, bool repeat, bool second_flag);
    void distribute_activated(bool decided, bool announce);
    void distribute_focus_changed(const std::optional<datum_t>& datum);
    void distribute_handle_events(inputter::state_t& state);
    void apply_distribution(std::int32_t cost, std::int32_t money);

    // The datum of a cell (none for labels and blanks).
    std::optional<datum_t> datum_at(int column, int line) const;
    // The cursor cell (column, line).
    std::pair<int, int> cursor() const;
    void set_cursor(int column, int line);
    // The valet's youkon total and cap, the add state and each line's remove state.
    std::int32_t total() const;
    std::int32_t cap() const;

    std::deque<event_t> events;
    description_list_t figure_parts, preview_parts;
    bool first_build = false;
    // The grid's own filter and cursor callback are in place (the first cursor waits for them).
    bool hooks_installed = false;
    std::int32_t add_state = -1;
    std::array<std::int32_t, 3> remove_states{};
    std::int32_t confirm_state = 5;
    std::shared_ptr<distribute_cursor_appearance_t> appearance;
    bool keep_shape = false;
    // The texts of each cell as last refreshed (for what the grid shows).
    std::array<std::array<std::string, lines>, columns> cell_texts;
    std::string total_caption;

private:
    void press(bool announce);
    void step(std::int32_t line, std::int32_t delta);
};

} // namespace halvex::camp
