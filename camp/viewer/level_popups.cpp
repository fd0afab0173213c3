#include "camp/viewer/level_popups.h"

#include "base/numeric.h"
#include "base/path.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/describe/text_fill.h"
#include "camp/describe/valet_skills.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "menu/balloon/balloon.h"
#include "menu/layer/shared_font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace halvex::camp {

namespace {

// The rows carry the skill list's colour spans (grey out of reach, blue previewed): the font
// draws them as colours, not as text.
constexpr std::uint32_t popup_font_flags = 0x10C00 | font_colour_tags;
constexpr int popup_balloon_flags = CBalloon::flag_centred | CBalloon::flag_not_pushed_inside;
constexpr std::int32_t youriki_header = 81, youkon_label = 221, youkon_header = 227, kind_names = 377;
constexpr std::int32_t youkon_cap_config = 180;
constexpr std::int32_t level_text_base = 0x2C000000 + 0x10000;

double letterbox_scale()
{
    const double s = canvas_metrics().scale;
    return s > 0 ? s : 1.0;
}

popup_cell_t text_cell(std::string text)
{
    return {std::move(text), 0, -1, 1};
}

// Text 227 naming youkon kind `k` (text 377 + k).
std::string youkon_heading(std::int32_t k)
{
    const battle::format_arg_t name{true, battle::bt_text_get(0, kind_names + k).str(), 0};
    return battle::format_floor_text(battle::bt_text_get(0, youkon_header).view(), {&name, 1});
}

std::string level_text(std::int32_t k, std::int32_t n)
{
    if (n < 0 || n >= 256) return {};
    return battle::bt_text_get_sub(1, level_text_base + k * 0x100 + n, 1).str();
}

// The anchor of a pop-up kind in device pixels: worked out at its first use and kept while the
// letterbox stays as it was then; a device reset to another size places it anew.
class anchor_t {
public:
    explicit anchor_t(double canvas_y) : canvas_y_(canvas_y) {}
    std::pair<int, int> get()
    {
        const canvas_metrics_t& canvas = canvas_metrics();
        const double s = letterbox_scale();
        if (!known_ || s != scale_ || canvas.rect.left != left_ || canvas.rect.top != top_) {
            known_ = true;
            scale_ = s;
            left_ = canvas.rect.left;
            top_ = canvas.rect.top;
            at_ = {int(round_half_even(192.0 * s + left_)), int(round_half_even(canvas_y_ * s + top_))};
        }
        return at_;
    }

private:
    double canvas_y_;
    bool known_ = false;
    double scale_ = 0;
    LONG left_ = 0, top_ = 0;
    std::pair<int, int> at_;
};

int draw_popup(CBalloon*, int message, const void* argument, void* user)
{
    const auto* table = static_cast<const popup_table_t*>(user);
    if (message == 2 && table && argument) {
        const auto* origin = static_cast<const POINT*>(argument);
        table->draw(int(origin->x), int(origin->y));
    }
    return 0;
}

int create_popup(CBalloon* balloon, int message, const void* argument, void* user)
{
    if (message == 0) {
        balloon->no_tail = 1;
        return 0;
    }
    return draw_popup(balloon, message, argument, user);
}

// The table's balloon at the anchor; the token owns both and frees them together.
std::shared_ptr<CBalloon> show_table(std::unique_ptr<popup_table_t> table, std::pair<int, int> anchor)
{
    if (!table || table->content_height < 1) return nullptr;
    CBalloon* balloon =
        CreateBalloon(anchor.first, anchor.second, table->content_width + 2 * table->margin,
                      table->content_height + 2 * table->margin, create_popup, table.get(), popup_balloon_flags);
    if (!balloon) return nullptr;
    std::shared_ptr<popup_table_t> owned(std::move(table));
    return std::shared_ptr<CBalloon>(balloon, [owned](CBalloon* b) { delete b; });
}

} // namespace

popup_table_t::popup_table_t()
{
    const double s = letterbox_scale();
    text_size = int(std::trunc(20.0 * s));
    line_height = text_size * 120 / 100;
    content_width = text_size * 12;
    margin = int(std::trunc((s - 1.0) / 0.875 * 8.0));
    font = get_shared_font(text_size, 2, 0, 0, 1.0f);
    if (font) {
        font->flags = popup_font_flags;
        auto icon = std::make_shared<D3DFont_UserIcon>();
        const char* path = ResourcePath(resource_path_table, resource_kind::picture, "battle\\bt_icons16");
        icon->Load(path ? path : "", 20);
        font->user_icon = std::move(icon);
    }
}

popup_cell_t popup_table_t::number_cell(int n)
{
    return {std::to_string(n), 0, 1, 1};
}

void popup_table_t::add_header(int advance, const std::string& text)
{
    rows.push_back({{popup_cell_t{}, text_cell(text), popup_cell_t{}}, popup_colour::header, advance, false});
}

void popup_table_t::add_youriki_row(int advance, std::uint32_t colour, const std::string& text, popup_cell_t number)
{
    rows.push_back({{popup_cell_t{}, std::move(number), text_cell(text)}, colour, advance, true});
}

void popup_table_t::add_youkon_row(int advance, std::uint32_t colour, const std::string& label, const std::string& text,
                                   int n)
{
    rows.push_back({{popup_cell_t{label, 0, -1, 0}, number_cell(n), text_cell(text)}, colour, advance, true});
}

void popup_table_t::finish()
{
    widths.clear();
    content_height = 0;
    for (popup_row_t& row : rows) {
        if (widths.size() < row.cells.size()) widths.resize(row.cells.size(), 0);
        for (std::size_t j = 0; j < row.cells.size(); ++j) {
            popup_cell_t& cell = row.cells[j];
            cell.width = 0;
            if (font && !cell.text.empty()) {
                const char* begin = cell.text.c_str();
                cell.width = int(font->Measure(begin, begin + cell.text.size(), font->flags).cx);
            }
            if (row.counts_for_widths) widths[j] = std::max(widths[j], cell.width);
        }
        content_height += row.advance;
    }
}

void popup_table_t::draw(int origin_x, int origin_y) const
{
    if (!font) return;
    const double s = letterbox_scale();
    const int x0 = origin_x + margin + int(std::trunc(4.0 * s));
    int y = origin_y + margin - int(std::trunc(2.0 * s));
    const int gap = std::max(text_size / 4, 1);
    for (const popup_row_t& row : rows) {
        font->colour = row.colour;
        font->colour2 = 0;
        int x = x0;
        for (std::size_t j = 0; j < widths.size() && j < row.cells.size(); ++j) {
            const popup_cell_t& cell = row.cells[j];
            const int next = x + widths[j];
            int at = x;
            if (cell.align == 0) at = x + (widths[j] - cell.width) / 2;
            if (cell.align == 1) at = x + widths[j] - cell.width;
            if (!cell.text.empty()) D3DFont::Draw(font.get(), cell.text.c_str(), float(at), float(y), row.colour);
            x = next + (cell.gap == 1 ? gap : 0);
        }
        y += row.advance;
    }
}

void fill_youriki_rows(popup_table_t& table, std::int32_t valet, std::int32_t rank_change)
{
    const data::valet_record_t* record = data::valet_level_record_of(valet);
    if (!record) return;
    table.add_header(table.line_height * 5 / 4, battle::bt_text_get(0, youriki_header).str());
    const std::string grey = colour_tag(0xA0A0A0);
    const std::int32_t limit = data::valet_youriki_rank_limit(valet), cap = data::valet_level_cap();
    const auto rank_of = [](const valet_skill_entry& e) {
        return e.master.is_rank_entry() && e.master.level_to() >= 1 && e.master.level_to() <= 9 ? e.master.level_to()
                                                                                                : 0;
    };
    const auto number_for = [](std::int32_t k) {
        const std::int32_t needed = data::youriki_requirement(k);
        return needed != 0 ? popup_table_t::number_cell(needed) : popup_cell_t{};
    };
    std::map<int, std::string> previewed;
    const std::int32_t new_rank = data::valet_youriki_rank(valet) + rank_change;
    if (rank_change != 0)
        for (const valet_skill_entry& e : valet_skill_list(*record, cap, new_rank, colour_tag(0x3F7FFF)))
            if (const int k = rank_of(e); k != 0 && e.learned) previewed[k] = e.text;
    for (const valet_skill_entry& e : valet_skill_list(*record, cap, limit, grey)) {
        const int k = rank_of(e);
        if (k == 0) continue;
        std::string text = e.text;
        if (rank_change != 0) {
            if (const auto it = previewed.find(k); it != previewed.end())
                text = it->second;
            else if (new_rank < k)
                text = grey + text;
        }
        table.add_youriki_row(table.line_height, popup_colour::reached, text, number_for(k));
    }
}

void fill_youkon_rows(popup_table_t& table, std::int32_t valet, std::int32_t index, const std::int32_t* pending,
                      std::int32_t change)
{
    const std::string label = battle::bt_text_get(0, youkon_label).str();
    const int header_advance = table.line_height * 5 / 4;
    if (index >= 1 && index <= 3) {
        table.add_header(header_advance, youkon_heading(index));
        const std::int32_t v = data::valet_youkon_value(valet, index) + (pending ? pending[index] : 0);
        const std::int32_t cap = bt_config_get_int(youkon_cap_config, 0);
        const std::size_t first = table.rows.size();
        for (std::int32_t n = 1; n <= cap; ++n)
            if (const std::string text = level_text(index, n); !text.empty())
                table.add_youkon_row(table.line_height, n <= v ? popup_colour::reached : popup_colour::out_of_reach,
                                     label, text, n);
        if (change > 0) {
            for (std::size_t k = table.rows.size(); k > first; --k)
                if (table.rows[k - 1].colour == popup_colour::reached) {
                    table.rows[k - 1].colour = popup_colour::added;
                    break;
                }
        } else if (change < 0) {
            for (std::size_t k = first; k < table.rows.size(); ++k)
                if (table.rows[k].colour == popup_colour::out_of_reach) {
                    table.rows[k].colour = popup_colour::removed;
                    break;
                }
        }
        return;
    }
    for (std::int32_t k = 1; k <= 3; ++k) {
        const std::int32_t cur = data::valet_youkon_value(valet, k), p = pending ? pending[k] : 0, now = cur + p;
        const std::int32_t last = p < 0 ? cur : now;
        bool headed = false;
        for (std::int32_t n = 1; n <= last; ++n) {
            const std::string text = level_text(k, n);
            if (text.empty()) continue;
            if (!headed) {
                if (!table.rows.empty()) table.rows.back().advance += 2 * table.line_height / 5;
                table.add_header(header_advance, youkon_heading(k));
                headed = true;
            }
            const std::uint32_t colour =
                n > cur ? popup_colour::added : (n > now ? popup_colour::removed : popup_colour::reached);
            table.add_youkon_row(table.line_height, colour, label, text, n);
        }
    }
}

std::shared_ptr<CBalloon> youriki_popup(std::int32_t valet, std::int32_t rank_change)
{
    if (!data::valet_level_record_of(valet)) return nullptr;
    static anchor_t anchor(432.0000305175781);
    auto table = std::make_unique<popup_table_t>();
    if (table->font) fill_youriki_rows(*table, valet, rank_change);
    table->finish();
    return show_table(std::move(table), anchor.get());
}

std::shared_ptr<CBalloon> youkon_popup(std::int32_t valet, std::int32_t index, const std::int32_t* pending,
                                       std::int32_t change)
{
    static anchor_t anchor(396.0);
    auto table = std::make_unique<popup_table_t>();
    if (table->font) fill_youkon_rows(*table, valet, index, pending, change);
    table->finish();
    return show_table(std::move(table), anchor.get());
}

} // namespace halvex::camp
