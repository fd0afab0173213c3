#pragma once
// Message text: global words, variable expansion, the plain and measuring forms, the layout
// of one line with the line-break rules and ruby, and the text planes of a bank.
#include "platform/d3d9/d3d9types.h"
#include "platform/win32/types.h"

#include <string>
#include <string_view>

struct D3DFont;

namespace halvex::script {

// Words 0..5 from the named variables "Result" and "Code"; others log and give "".
std::string GetGlobalWord(int number);
// Every "#<digits>" replaced by its global word; the result grows as needed.
std::string ExpandMessageVariables(const char* text);
std::string PlainMessageText(const char* text);
std::string MeasureMessageText(std::string_view line);
int MessageLineColumns();

// Character classes of the layout (CP932 characters given by their first byte's position).
bool IsNoBeginChar(std::string_view text, std::size_t at);
bool IsOpeningChar(std::string_view text, std::size_t at);
// Bytes of the character at `at` (1 or 2).
std::size_t CharBytes(std::string_view text, std::size_t at);

struct type_request_t {
    bool new_page = false;    // the first line of a page clears the text texture
    bool allow_breaks = true; // line breaks in the text end lines
    bool indent_paragraph = false;
};
// Types one line of `text` from `consumed` on, moving `consumed` past it. False when the
// page already holds its three lines (the text does not fit).
bool TypeMessageLine(std::string_view text, std::size_t& consumed, const type_request_t& request);
// The speaker's name line, styled and centred on point 1; not counted as a line.
void TypeSpeakerName(const std::string& name);
// How far the window's glyphs move down for the chosen face: the face's vertical offset, a
// fraction of the line font's height, in whole pixels (towards zero).
int chosen_font_shift();
// Draws text into the current bank's text texture: the mask pass in the upper half, the word
// pass in the lower half. Answers the colour after the text.
D3DCOLOR DrawMessageLine(int x, int y, D3DFont* font, D3DCOLOR colour, const std::string& text, bool colour_tags);
// A line-draw routine of the layout: a finished line (its colour tags read) or one glyph at
// (x, y); answers the colour after it.
using line_draw_t = D3DCOLOR (*)(int x, int y, D3DFont* font, D3DCOLOR colour, const std::string& text,
                                 bool colour_tags);
// Lays out one row of a logged line from `consumed` on as the window lays out its lines
// (colour spans, ruby, glyph codes, capacity, indent and no-begin rules) and draws it at once
// through `draw` from (x, y), where the indent begins. `consumed` moves past the row; the
// first row of a line takes the paragraph indent.
void LayOutLogRow(std::string_view text, std::size_t& consumed, bool first_row, int x, int y, D3DFont* font,
                  D3DCOLOR colour, line_draw_t draw);
// The text texture and its shadow, mask and word planes; makes the texture the render target.
bool EnsureMessageTextPlanes();
// The region height (canvas pixels) of the current bank's text.
int MessageTextRegionHeight();

} // namespace halvex::script
