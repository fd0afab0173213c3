#pragma once
// The title screen's modes and pages: a page count and a current page for each mode.
#include <cstdint>
#include <vector>

namespace halvex::script {

struct title_pages_t {
    // Modes beyond this are refused: the vectors grow up to the mode.
    static constexpr std::int32_t mode_cap = 65535;

    std::int32_t mode = -1;
    std::vector<std::int32_t> counts;
    std::vector<std::int32_t> pages;

    void set_count(std::int32_t count);
    void set_page(std::int32_t page);
    // By -1 or +1: pages run from 1 to the count and wrap; a count of -1 turns nothing.
    void turn(int step);
    // -1 when the mode is negative or has no page set.
    std::int32_t page() const;
};

title_pages_t& title_pages();
// The page counts of the modes from a data file of little-endian i32 (count k for mode k);
// afterwards no mode is set.
bool title_load_page_data(const char* name);

void install_title_page_functions();

} // namespace halvex::script
