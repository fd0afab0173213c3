#include "menu/widget/menu.h"

#include "base/name.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "menu/layer/appearance.h"
#include "menu/layer/scopes.h"
#include "menu/layer/shared_font.h"
#include "menu/layer/widgets.h"
#include "menu/widget/frame_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace halvex::widget::menu {

namespace {

std::uint32_t process_edge_colour = 0;
std::weak_ptr<void> attach_reference;

using menu2::CMenu2;
using menu2::CMenu2Item;

// Restores the editing column when it still lies in −1 .. count − 1.
struct editing_column_t {
    explicit editing_column_t(CMenu2& m) : menu(m), saved(m.GetEditingColumn()) {}
    ~editing_column_t()
    {
        if (saved >= -1 && saved < int(menu.GetColumnCount())) menu.SetEditingColumn(saved);
    }
    CMenu2& menu;
    int saved;
};

void set_item_edge(CMenu2Item& item, std::uint32_t colour)
{
    if (item.edge_colour == colour) return;
    item.edge_colour = colour;
    item.Touch();
}

void set_item_flag(CMenu2Item& item, std::uint32_t flag, bool on)
{
    const std::uint32_t flags = on ? item.flags | flag : item.flags & ~flag;
    if (flags == item.flags) return;
    item.flags = flags;
    item.Touch();
}

} // namespace

void set_default_edge_colour(std::uint32_t colour)
{
    process_edge_colour = colour;
}

std::uint32_t default_edge_colour()
{
    return process_edge_colour;
}

bool attached_menus_alive()
{
    return !attach_reference.expired();
}

std::shared_ptr<menu_t> menu_t::create(int input_priority, int font_size, bool two_columns, const D3DXVECTOR2& position,
                                       float width, int visible_rows, const alignment& align)
{
    return std::make_shared<menu_t>(input_priority, font_size, two_columns, position, width, visible_rows, align);
}

menu_t::menu_t(int input_priority, int font_size, bool two_columns, const D3DXVECTOR2& position, float width,
               int visible_rows, const alignment& align)
    : inputter::node_t(input_priority), requested_position_(position), width_(width), applied_width_(width),
      visible_rows_(visible_rows), font_size_(font_size), nominal_row_height_(font_size * 120 / 100),
      layout_seen_(stale(layout_revision())), content_seen_(content_revision()), edge_colour_(process_edge_colour)
{
    position_ = {std::isnan(position.x) ? 640.0f : position.x, std::isnan(position.y) ? 360.0f : position.y};
    horizontal_ = align.horizontal;
    vertical_ = align.vertical;
    if (two_columns) two_column_ = std::make_unique<two_column_t>();
    menu_ = CMenu2::Create({CMenu2::automatic, CMenu2::automatic}, {CMenu2::automatic, CMenu2::automatic});
    CMenu2& m = *menu_;
    m.visible = false; // the widget draws the menu itself
    m.SetWrap(false, true);
    m.decide_without_cell = false;
    m.cancel_without_cell = true;
    m.mouse_move_request = 0;
    if (frame_backdrop() && m.GetFrameAppearance()) m.GetFrameAppearance()->SetBackdrop(true);
    install_callbacks();
}

menu_t::~menu_t()
{
    on_cancel = nullptr;
    on_decide = nullptr;
    cursor_hook = nullptr;
    layout_hook = nullptr;
    input_hook = nullptr;
    button_.reset();
    // Someone else may still hold the grid menu: it must not call back into a dead widget.
    if (menu_) {
        menu_->on_result = nullptr;
        menu_->pre_filter = menu_->final_filter = nullptr;
        menu_->on_cursor_moved = nullptr;
        menu_->draw_item = nullptr;
        menu_->post_draw = nullptr;
    }
    menu_.reset();
}

void menu_t::install_callbacks()
{
    CMenu2& m = *menu_;
    m.final_filter = [this](CMenu2&, menu2::Input_ID id, bool repeat, bool by_pointer, bool from_drag) {
        return filter_input(id, repeat, by_pointer, from_drag);
    };
    m.on_result = [this](CMenu2&, bool decided, const menu2::cell_t* cell, bool by_pointer) {
        queued_results_.push_back({decided, cell ? cell->column : -1, cell ? cell->row : -1, by_pointer});
    };
    if (two_column_) {
        m.SetColumnCount(2);
        if (const auto& cursor = m.GetCursorAppearance(); cursor && !cursor->IsRowSpanning()) {
            cursor->SetRowSpanning(true);
            cursor->OnChanged();
        }
        // Horizontal moves of a two-column menu page or jump vertically.
        m.pre_filter = [](CMenu2&, menu2::Input_ID id, bool, bool, bool from_drag) {
            if (from_drag) return menu2::Input_ID(0);
            switch (int(id)) {
            case 3:
            case 11: return menu2::INPUT_PAGE_UP;
            case 4:
            case 12: return menu2::INPUT_PAGE_DOWN;
            case 15: return menu2::INPUT_FIRST_ROW;
            case 16: return menu2::INPUT_LAST_ROW;
            default: return menu2::Input_ID(0);
            }
        };
        m.on_cursor_moved = [](CMenu2& menu, const menu2::cell_t& cursor) {
            const int last = int(menu.GetColumnCount()) - 1;
            if (last > 0 && cursor.column != last) menu.SetCursor(last, cursor.row, true);
        };
        m.draw_item = [this](const CMenu2&, const CMenu2Item::SDrawParam& p) { draw_second_column_item(p); };
    } else {
        m.draw_item = [this](const CMenu2&, const CMenu2Item::SDrawParam& p) { draw_item(p); };
    }
    m.post_draw = [this](const CMenu2& menu, bool stencil_only) { draw_button(menu, stencil_only); };
}

// ---- rows and titles ----

void menu_t::edge_item(CMenu2Item& item, std::uint32_t colour) const
{
    set_item_edge(item, colour);
}

menu_t& menu_t::add_item(CMenu2Item& item, CMenu2Item& column1_item, const any::CAny& user_data)
{
    user_data_.push_back(user_data);
    const int n = int(user_data_.size());
    edge_item(item, edge_colour_);
    item.SetUserInt(n);
    set_item_flag(item, flag_backquote, find_row_tick(item.text, 0) != std::string::npos);
    menu_->AddItem(item);
    if (two_column_) {
        editing_column_t keep(*menu_);
        if (menu_->GetColumnCount() > 1) menu_->SetEditingColumn(1);
        edge_item(column1_item, edge_colour_);
        column1_item.SetUserInt(n);
        menu_->AddItem(column1_item);
    }
    return *this;
}

menu_t& menu_t::add_text_row(const std::string& text, const any::CAny& user_data, std::uint32_t colour,
                             std::uint32_t flags)
{
    CMenu2Item item(flags | flag_text_row, padding_ + text + padding_, colour, {});
    CMenu2Item second(flags, std::string());
    return add_item(item, second, user_data);
}

menu_t& menu_t::add_aligned_text_row(int kind, const std::string& text, const any::CAny& user_data,
                                     std::uint32_t colour, std::uint32_t flags)
{
    if (kind == 0) return add_text_row(text, user_data, colour, 0);
    CMenu2Item item((kind == 1 ? flag_second_column : 0) | flags, padding_ + text, colour, {});
    CMenu2Item second(flags, std::string());
    return add_item(item, second, user_data);
}

menu_t& menu_t::add_two_column_row(const std::string& text, const std::string& text2, const any::CAny& user_data,
                                   std::uint32_t colour, std::uint32_t flags)
{
    CMenu2Item item(flags, padding_ + text, colour, {});
    CMenu2Item second(flags | flag_second_column, text2 + padding_, colour, {});
    return add_item(item, second, user_data);
}

menu_t& menu_t::add_count_row(const std::string& text, const any::CAny& user_data)
{
    // The count is formatted from −1, not from the text: the owners overwrite it later.
    char count[64];
    std::snprintf(count, sizeof count, "%d%s", -1, padding_.c_str());
    CMenu2Item item(0, padding_ + text, 0xFFFFFFFF, {});
    CMenu2Item second(flag_second_column, count, 0xFFFFFFFF, {});
    return add_item(item, second, user_data);
}

menu_t& menu_t::set_title(std::string text, std::uint32_t colour)
{
    CMenu2Item title(0x1001a, padding_ + text + padding_, colour, {});
    CMenu2Item none;
    return set_header_items(title, none);
}

menu_t& menu_t::set_two_column_titles(const std::string& left, const std::string& right)
{
    CMenu2Item first(0x1a, padding_ + left, 0xff00ffff, {});
    CMenu2Item second(0x2001a, right + padding_, 0xff00ffff, {});
    return set_header_items(first, second);
}

menu_t& menu_t::set_header_items(CMenu2Item& item, CMenu2Item& column1_item)
{
    edge_item(item, edge_colour_);
    menu_->SetColumnHeader(item, 0);
    if (two_column_) {
        edge_item(column1_item, edge_colour_);
        menu_->SetColumnHeader(column1_item, 1);
    }
    // Titles change the measured widths and the header row: always lay out again.
    bump_layout();
    return *this;
}

// ---- queries ----

int menu_t::item_count() const
{
    return menu_->GetItemCount();
}

const any::CAny* menu_t::user_data_of(const CMenu2Item* item) const
{
    if (!item) return nullptr;
    const auto tag = item->user.tag();
    if (tag != any::CAny::tag_int64 && tag != any::CAny::tag_uint64) return nullptr;
    const std::int64_t k = std::int64_t(std::uint32_t(item->GetUserInt()));
    return k >= 1 && k <= std::int64_t(user_data_.size()) ? &user_data_[std::size_t(k - 1)] : nullptr;
}

const any::CAny* menu_t::user_data_at(int row)
{
    menu_->dirty_flags |= CMenu2::mark_items_looked_at;
    return user_data_of(menu_->FindItemAt({0, row}));
}

CMenu2& menu_t::for_each_row(const std::function<bool(any::CAny&, CMenu2Item&, CMenu2Item*)>& visit)
{
    editing_column_t keep(*menu_);
    if (menu_->GetColumnCount() > 0) menu_->SetEditingColumn(0);
    const int rows = menu_->GetItemCount();
    for (int i = 0; i < rows; ++i) {
        CMenu2Item* item = menu_->FindItemAt({0, i});
        const any::CAny* data = user_data_of(item);
        if (!data) continue;
        CMenu2Item* second = two_column_ ? menu_->FindItemAt({1, i}) : nullptr;
        if (!visit(const_cast<any::CAny&>(*data), *item, second)) break;
    }
    return *menu_;
}

int menu_t::cursor_row_in_view()
{
    int r = current_index;
    if (r == no_index)
        r = menu_->GetCursor().row;
    else if (r < 0)
        r = item_count() - r;
    menu_->Update();
    const float cell = menu_->Geometry().cell.y;
    const float first = cell != 0 ? detail::round_even(menu_->GetScroll().y / cell) : 0.0f;
    return r - int(first);
}

float menu_t::scroll_y()
{
    if (!std::isnan(pending_scroll)) return pending_scroll;
    menu_->Update();
    return menu_->GetScroll().y;
}

// ---- state ----

void menu_t::set_icon_image(std::string name)
{
    if (icon_cells_ == 20 && name == icon_image_) return;
    icon_cells_ = 20;
    icon_image_ = std::move(name);
    bump_layout();
    pixel_font_size_ = 0;
}

void menu_t::set_black_edges()
{
    editing_column_t keep(*menu_);
    const bool headers = menu_->HasColumnHeaderText();
    for (int c = -1; c < int(menu_->GetColumnCount()); ++c) {
        menu_->SetEditingColumn(c);
        menu_->dirty_flags |= CMenu2::mark_items_looked_at;
        for (auto& item : menu_->GetEditItems())
            set_item_edge(*item, 0xff000000);
        if (headers && c >= 0)
            if (auto* header = const_cast<CMenu2Item*>(menu_->ColumnHeader(unsigned(c))))
                set_item_edge(*header, 0xff000000);
    }
}

void menu_t::announce_cursor()
{
    if (!menu_->on_cursor_moved) return;
    auto call = menu_->on_cursor_moved;
    call(*menu_, menu_->GetCursor());
}

void menu_t::attach()
{
    if (!attach_token_) {
        attach_token_ = attach_reference.lock();
        if (!attach_token_) {
            attach_token_ = std::make_shared<int>(0);
            attach_reference = attach_token_;
        }
        widget_root().BringToFront(menu_.get());
    }
    widget_root().BringGroupToFront(menu_.get());
}

void menu_t::set_markup(bool on)
{
    if (!on || markup_) return;
    markup_ = true;
    bump_layout();
}

void menu_t::place_cursor(int column, int row)
{
    if (cursor_hook) {
        auto call = cursor_hook;
        call(*menu_, column, row);
    } else {
        menu_->SetCursor(column, row, true);
    }
}

std::size_t find_row_tick(std::string_view text, std::size_t from)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (names::is_lead_byte(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (text[i] == '`' && i >= from) return i;
    }
    return std::string_view::npos;
}

} // namespace halvex::widget::menu
