#include "system/slots/slot_layout.h"

#include "graphics/device/application.h"

#include <cmath>

namespace halvex::system {
namespace {

int truncated(double v)
{
    return int(v);
}

// The byte length of the longest of the menu's labels (CP932: two bytes a character).
constexpr int mode_label_bytes = 6;    // ロード, セーブ
constexpr int command_label_bytes = 6; // コピー (削除, 移動: four)

} // namespace

slot_layout_t::screen_t slot_layout_t::current_screen()
{
    screen_t s;
    s.scale = display_scale > 0 ? display_scale : 1.0;
    s.ox = float(visible_screen_rect.left);
    s.oy = float(visible_screen_rect.top);
    s.back_buffer_width = float(screen_width > 0 ? screen_width : 1280);
    return s;
}

int slot_layout_t::R(float v) const
{
    return truncated(double(m) * v + 0.5);
}

slot_layout_t::slot_layout_t(const screen_t& screen, int pages)
    : scale(float(screen.scale)), m(float(1.25 * screen.scale)), ox(screen.ox), oy(screen.oy),
      back_buffer_width(screen.back_buffer_width), page_count(pages < 1 ? 1 : pages)
{
    tab_font = R(16);
    list_font = R(18);
    number_font = R(15);
    caption_font = R(12);
    thumbnail_caption_font = R(15);
    date_font = R(12);
    label_font = R(15);
    prompt_font = R(22);
    label_width = R(60);
    tab_height = R(24);
    cell_width = R(360);
    cell_height = R(88);
    grid_width = 2 * cell_width;
    grid_height = 5 * cell_height;
    panel_width = grid_width;
    panel_height = grid_height + tab_height;
    tab_width = truncated(double(grid_width - label_width) / page_count);
    panel_x = truncated((1024.0 - panel_width / double(m)) * m * 0.67 + ox + 0.5);
    panel_y = truncated((576.0 - panel_height / double(m)) * m * 0.5 + oy + 12.0 * m + 0.5);
    tabs_x = float(panel_x + label_width);
    tabs_y = float(panel_y) - 4 * m;
    tabs_width = grid_width - label_width;
    grid_x = float(panel_x);
    grid_y = float(truncated(panel_y + tab_height + 0.5));
    thumbnail_width = truncated(cell_height * 16.0 / 9.0 * 85 / 100 + 0.5);
    thumbnail_height = truncated(cell_height * 85.0 / 100 + 0.5);
    margin = float(cell_height - thumbnail_height) / 2;
    prompt_centre_x = back_buffer_width * 0.55f;
    prompt_y = float(panel_y - prompt_font) - ((m - 1) * 0.5f + 1) * 36;
    const auto beside = [&](int bytes) {
        return truncated(panel_x - list_font * bytes * 0.5 - 67.2 - (m - 1.0) * 48 + 0.5);
    };
    mode_x = beside(mode_label_bytes);
    command_x = beside(command_label_bytes);
    command_y = panel_y + panel_height - truncated(list_font * 3 * 1.2 + 0.5);
}

slot_layout_t::title_t slot_layout_t::title(float picture_width, float picture_height, float frame_left,
                                            float frame_right) const
{
    title_t t;
    if (picture_width <= 0) {
        t.mode_y = panel_y;
        return t;
    }
    const double x = ((panel_x - ox) * 0.5 + ox) - picture_width * scale * 0.5 - (frame_right - frame_left) * 0.5;
    t.x = float(std::lround(x));
    t.y = float(std::lround(16.0 * m + oy));
    t.mode_y = truncated(t.y + picture_height + ((m - 1.0) * 2.5 + 1) * 32);
    return t;
}

void slot_layout_t::bin_rect(float picture_width, float picture_height, float out[4]) const
{
    const float x = float(truncated(panel_x + grid_width + 16.0));
    const float y = float(truncated(panel_y + panel_height - (m - 1.0) * 32));
    const float w = picture_width * scale, h = picture_height * scale;
    out[0] = x + w * 0.5f;
    out[1] = y - h * 0.5f;
    out[2] = out[0] + w;
    out[3] = out[1] + h;
}

float slot_layout_t::thumbnail_caption_limit() const
{
    return float(cell_width - caption_font - thumbnail_width) - 2 * margin;
}

} // namespace halvex::system
