#pragma once
// Where the save and load menus put their parts. The menus are laid out on a 1024 × 576 grid
// shown on the 1280 × 720 canvas: every length is a multiple of the unit m = 1.25 × the UI
// scale, R(v) being m × v rounded to a whole pixel.
namespace halvex::system {

struct slot_layout_t {
    // What the layout follows: the UI scale, the letterbox offset and the back-buffer width.
    struct screen_t {
        double scale = 1.0;
        float ox = 0, oy = 0;
        float back_buffer_width = 1280;
    };
    static screen_t current_screen();

    slot_layout_t(const screen_t& screen, int page_count);

    // The integer truncation of m × v + 0.5.
    int R(float v) const;

    float scale, m, ox, oy, back_buffer_width;
    int page_count;
    // Font pixel heights.
    int tab_font, list_font, number_font, caption_font, thumbnail_caption_font, date_font, label_font, prompt_font;
    int label_width, tab_height, cell_width, cell_height;
    int grid_width, grid_height, panel_width, panel_height, tab_width;
    int panel_x, panel_y;
    float tabs_x, tabs_y;
    int tabs_width;
    float grid_x, grid_y;
    int thumbnail_width, thumbnail_height;
    float margin; // M: the space around the thumbnail
    float prompt_centre_x, prompt_y;
    // The mode and command menus' places (the mode menu's y hangs on the title picture).
    int mode_x, command_x, command_y;

    // The title picture's place for a picture of `width` × `height` texels (0: none) and the
    // panel frame's left and right margins; the mode menu's y follows from it.
    struct title_t {
        float x = 0, y = 0;
        int mode_y = 0;
    };
    title_t title(float picture_width, float picture_height, float frame_left, float frame_right) const;
    // The bin's rectangle (left, top, right, bottom) for a picture of that texel size.
    void bin_rect(float picture_width, float picture_height, float out[4]) const;
    // The thumbnail caption's widest allowed width.
    float thumbnail_caption_limit() const;
};

} // namespace halvex::system
