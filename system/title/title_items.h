#pragma once
// Title items from layout files (252-byte records on the 1280×720 canvas, each a grid of
// cells) and motion files (48-byte records), their easing curves, and the drawing of the
// whole title: pictures by layer, the effects at layer 8, the hover pulse, the pressed
// picture, drop shadows and the tooltip.
#include "platform/d3d9/d3d9.h"
#include "system/title/title_state.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct D3DTexture;

// One layout record as the file holds it.
struct STitleLayout {
    static constexpr std::size_t size = 252;
    std::int32_t id = 0;
    std::string pictures[3]; // empty: none
    std::int32_t layer = 0, flags = 0;
    std::int32_t columns = 0, rows = 0, cell_limit = 0, order = 0;
    std::int32_t cell_width = 0, cell_height = 0, step_x = 0, step_y = 0, x0 = 0, y0 = 0;
    std::int32_t source_x[3] = {}, source_y[3] = {};
    std::string script, label;
    std::int32_t left_result = -1, right_result = -1, condition = -1, page = 0;
};

namespace halvex::system {

// The whole records of a file; bytes after the last one are ignored.
std::vector<STitleLayout> title_parse_layouts(std::span<const std::uint8_t> bytes);
std::vector<STitleMotion> title_parse_motions(std::span<const std::uint8_t> bytes);

// Easing curve `curve` at t; a curve outside 0-22 gives 1.
float title_curve(int curve, double t);

// Builds the items of a layout file (animated by the motion file, empty name: none) into the
// title state; false when the files cannot be used or a picture is missing (items built
// before stay).
bool title_add_item(const std::string& layout, const std::string& motion);
void title_item_destroy(STitleItem* item);

// What the running motions make of an item drawn with picture `requested`: its offset in
// canvas units, scale, turns and colour multipliers.
struct title_motion_values_t {
    float dx = 0, dy = 0, sx = 1, sy = 1, turns = 0;
    float r = 1, g = 1, b = 1, a = 1;
};
title_motion_values_t title_motion_values(const STitleItem& item, int requested);

void title_draw_items(STitleState& state);
// Picture k (or the highest lower one there is) with its motions; the pulse is 0-255.
void title_draw_item(STitleItem& item, int k, int pulse, double hover_time);
// A textured (or plain) quad; `source` in texture pixels, null for the whole texture.
void title_draw_quad(D3DTexture* texture, const float dest[4], const RECT* source, D3DCOLOR colour, float scale_x,
                     float scale_y, float angle);
// The shadow colour is taken at the first shadow drawn and kept; this forgets it (tests).
void title_reset_shadow_colour();

} // namespace halvex::system
