#pragma once
// The operation guide: a table of the game's controls, a header row and twelve command rows,
// each with the command's name and three columns (a text, the keyboard's keys, the pad's),
// drawn straight into the back buffer with lines, coloured quads and fonts. Scripts show and
// hide it over the scenario scene, where it fades in and out on the real-time clock; the
// battle opens it as the manual window, a click wait that closes on a confirm or a cancel.
#include "core/draw/node.h"
#include "interface/hud/click_wait.h"
#include "menu/widget/line.h"
#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct D3DFont;

namespace halvex::Interface {

class manual_draw_t {
public:
    struct vertex_t {
        float x, y, z, rhw;
        D3DCOLOR colour;
        static constexpr DWORD fvf = 0x44; // D3DFVF_XYZRHW | D3DFVF_DIFFUSE
    };
    struct cell_text_t {
        std::string text;
        float width = 0, height = 0;
    };
    // (font, command id, column)
    using cell_key_t = std::tuple<const D3DFont*, int, int>;

    static constexpr int header_command = 397; // the header row; the body rows are 398 to 409
    static constexpr int body_rows = 12;
    static constexpr float default_placement = 0.55f;

    // `placement`: the share of the canvas's free height above the table (NaN: 0.55). A fade of
    // 1/60 s or less shows it fully at once.
    manual_draw_t(float placement, double fade_seconds);
    virtual ~manual_draw_t() = default;
    manual_draw_t(const manual_draw_t&) = delete;
    manual_draw_t& operator=(const manual_draw_t&) = delete;

    // Gives the quads, the lines and the fonts the panel's alpha.
    void set_alpha();
    // Hides the panel over `fade_seconds`, or at once for 1/60 s or less.
    void hide(double fade_seconds);
    void draw();

    // Back-buffer pixels, scaled with the canvas.
    float name_width, column_width, row_height, width, height;
    float left, top, right, bottom;
    std::int32_t inner[4]; // ceil(left), ceil(top), floor(right), floor(bottom)
    widget::aa_line_drawer_t thick_line, thin_line;
    std::shared_ptr<D3DFont> header_font, body_font;
    std::vector<D3DCOLOR> quad_colours; // each vertex's colour before the alpha
    std::vector<vertex_t> quad_vertices;
    std::vector<std::uint16_t> quad_indices;
    std::vector<D3DXVECTOR2> outline;
    std::vector<D3DXVECTOR2> grid[2]; // vertical, horizontal: each one strip
    // Filled as cells are first drawn and never cleared: a key bound anew while the panel is
    // shown keeps its old text there.
    std::map<cell_key_t, cell_text_t> text_cache;
    bool fading;
    bool shown = true;
    double fade_rate; // alpha per second
    double alpha;
    double last_time; // seconds of real time; NaN until the first update
    D3DCOLOR line_colour = 0xFFFFFFFF;
    float thick_width, thin_width;

private:
    void draw_row(int command, D3DFont* font, float y);
    // The size of the back buffer when the panel first drew.
    UINT back_buffer_width_ = 0, back_buffer_height_ = 0;
};

// The panels of the operation guide, oldest first: one fading out may lie behind a new one.
std::deque<std::shared_ptr<manual_draw_t>>& operation_guides();
// Advances one panel's fade by the real-time clock (five times as fast while the skip key is
// held) and draws it; true when it is hidden and its fade is over.
bool update_operation_guide(manual_draw_t& panel);
// Drops empty entries of the list.
void erase_operation_guides();
// Seconds of real time for the fades. Installed by tests only; the program keeps now_seconds.
class operation_guide_clock_t {
public:
    virtual double now() = 0;

protected:
    ~operation_guide_clock_t() = default;
};
// The caller keeps it alive; null puts now_seconds back.
void set_operation_guide_clock(operation_guide_clock_t* clock);

// The in-battle manual window: the guide's panel, fully shown at once, until a confirm (F2
// too) or a cancel ends the wait and runs `on_end`.
// Its own pointer comes first, so that the click wait registers the window.
class manual_t : public pre_shared::enable_pre_shared_from_this<manual_t>, public click_wait_t {
public:
    class drawer_t : public manual_draw_t, public draw::node_t {
    public:
        static constexpr std::int32_t draw_key = 0x7FFF800F;
        drawer_t();
        using manual_draw_t::draw;
        void draw(draw::state_t& state) override;
    };

    manual_t(core::core_t& core, std::function<void()> on_end);
    bool is_confirm() const override;
    static std::weak_ptr<manual_t> create(core::core_t& core, std::function<void()> on_end);

    std::shared_ptr<drawer_t> drawer;
};
std::shared_ptr<manual_t> make_manual(core::core_t& core, std::function<void()> on_end);

// The driver builds its code for the panel's quads, lines and text when it first draws them
// (for each program and blend it meets), and a font's sheet takes each glyph as a text first
// shows it: one panel drawn at the start, once the keys are bound, into a small target that
// shows nowhere, leaves none of that to the first floor's panel. The device's target, viewport
// and scissor rectangle are as they were.
void warm_up_operation_guide();

// Puts the guide behind the battle's script functions and into the scenario scene's draw, and
// warms it up at the start.
void install_operation_guide();

} // namespace halvex::Interface
