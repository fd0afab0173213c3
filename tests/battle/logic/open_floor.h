#pragma once
// A placement stand-in for tests that need no floor: every cell free, or none.
#include "battle/system/cell_search.h"

struct open_floor_t : halvex::battle::logic::place_test_t {
    bool open = true;
    bool can_place(halvex::battle::logic::cell_t, const halvex::battle::logic::place_args_t&) override { return open; }
};
