#pragma once
// The classic menus' shared state, between the menu and its per-frame input.
#include "menu/classic/menu.h"

#include <cstdint>
#include <vector>

class CBalloon;
struct DIApplication;

namespace classic_menu {

struct state_t {
    std::vector<CMenu*> menus; // creation order
    CMenu* focused = nullptr;
    D3DTexture* frames[5] = {};
    int metrics[16] = {};
    bool metrics_read = false;
    std::uint64_t metrics_folder = 0; // the program folder's revision they were read from
    FontDesc font{};
    bool font_set = false;
    CBalloon* balloon = nullptr;
    double balloon_countdown = 500; // ms
    double highlight_time = 0.0;    // s since the current row changed
    int last_key = 0;
    double repeat_timer = 0.0;
    bool key_lock = false;
    int part = 0; // mouse part pressed: 1 up arrow, 2 down arrow, 3 thumb
    int grab = 0; // pointer offset inside the thumb when the drag began
    bool gone = false;
};
state_t& state();
// The input layer's wheel rest value (0 without the layer).
int wheel_rest();
DIApplication* input_layer();
void remove_balloon();
void reset_balloon_countdown();

} // namespace classic_menu
