#pragma once
// The small tables beside the party menus: a valet's youkon levels or youriki ranks in a text
// balloon of their own, coloured by what is reached, what a pending change adds (blue) and what
// it takes away (red). A pop-up stays on screen while its token is held.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBalloon;
struct D3DFont;

namespace halvex::camp {

struct popup_cell_t {
    std::string text;
    int width = 0;
    // 0 centred in its column, 1 right-aligned, anything else left-aligned.
    int align = -1;
    // 1 puts the column gap after the cell.
    int gap = 0;
};

struct popup_row_t {
    std::vector<popup_cell_t> cells;
    std::uint32_t colour = 0xFF000000;
    int advance = 0;
    bool counts_for_widths = true;
};

namespace popup_colour {
inline constexpr std::uint32_t reached = 0xFF000000, out_of_reach = 0xFFA0A0A0, added = 0xFF3F7FFF,
                               removed = 0xFFFF3F3F, header = 0xFF3F7F3F;
} // namespace popup_colour

class popup_table_t {
public:
    // Sized by the letterbox scale, with the pop-ups' font (none when it cannot be made).
    popup_table_t();
    // Measures the cells and sums the rows' advances.
    void finish();
    void draw(int x, int y) const;

    void add_header(int advance, const std::string& text);
    void add_youriki_row(int advance, std::uint32_t colour, const std::string& text, popup_cell_t number);
    void add_youkon_row(int advance, std::uint32_t colour, const std::string& label, const std::string& text, int n);
    static popup_cell_t number_cell(int n);

    int text_size = 20, line_height = 24, content_width = 240, content_height = 0, margin = 0;
    std::shared_ptr<D3DFont> font;
    std::vector<popup_row_t> rows;
    std::vector<int> widths;
};

// The rows of the pop-ups, for a table whose font exists.
void fill_youriki_rows(popup_table_t& table, std::int32_t valet, std::int32_t rank_change);
void fill_youkon_rows(popup_table_t& table, std::int32_t valet, std::int32_t index, const std::int32_t* pending,
                      std::int32_t change);

// Empty when the valet has no level record, or when nothing is to be shown.
std::shared_ptr<CBalloon> youriki_popup(std::int32_t valet, std::int32_t rank_change);
// `index` 1 to 3 lists one kind up to the cap; any other lists the levels of all three reached.
std::shared_ptr<CBalloon> youkon_popup(std::int32_t valet, std::int32_t index, const std::int32_t* pending,
                                       std::int32_t change);

} // namespace halvex::camp
