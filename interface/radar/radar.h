#pragma once
// The dungeon's mini map: the floor's radar picture, a marker for every actor whose marker is
// shown and short-lived ping rings that expand from some markers. Off, in the bottom-right
// corner of the canvas or centred over it; the cockpit owns the one radar of a battle.
#include "core/advancer/node.h"
#include "core/draw/node.h"
#include "platform/win32/types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class IDirect3DDevice9;
namespace halvex::graphic {
class texture_t;
}

namespace halvex::Interface {

class implement_t;
class actor_t;

// XYZRHW | DIFFUSE | TEX1: pixels of the back buffer, z 0 and rhw 1.
struct radar_vertex_t {
    float x, y, z, rhw;
    std::uint32_t diffuse; // ARGB
    float u, v;
};
static_assert(sizeof(radar_vertex_t) == 28);

// How one display class looks on the radar.
struct radar_style_t {
    static constexpr std::int32_t unlimited = 0x7fffffff;
    std::uint32_t colour;    // ARGB
    float scale;             // marker size in cells before the 0.725 factor
    std::int32_t ping_limit; // 0: never pings
    // Texture corners: top left, top right, bottom left, bottom right.
    const std::array<std::pair<float, float>, 4>* quad;
    bool blink;
};

// The style of a display class; null for class 0 (never drawn) and outside 1..13.
const radar_style_t* radar_style(std::int32_t display_class);

struct radar_ping_t {
    std::weak_ptr<actor_t> actor;
    double age = 0.0;                   // seconds
    float x = 0.0f, y = 0.0f, z = 0.0f; // the actor's last known marker point
    const radar_style_t* style = nullptr;
};

// The tracked list's order: by the display class of the marker, 0 for an expired actor.
bool radar_kind_less(const std::weak_ptr<actor_t>& a, const std::weak_ptr<actor_t>& b);

class radar_t;

// The radar's one draw call, made with the states set; the radar's own indexed draw unless a
// test installs its own (to count the draws and read the states).
class radar_drawer_t {
public:
    virtual HRESULT draw(const radar_t& radar, IDirect3DDevice9* device) = 0;

protected:
    ~radar_drawer_t() = default;
};

class radar_t : public draw::node_t, public advancer::node_t {
public:
    static constexpr std::int32_t draw_key = 0x7fff8009;
    static constexpr int display_classes = 14;
    enum mode_t : std::int32_t { off = 1, corner = 2, full = 3 };

    explicit radar_t(implement_t* implement);
    ~radar_t() override;

    // The mode request: 0 stands for the corner; the same mode again does nothing; leaving
    // mode 1 has the floor repaint its radar picture.
    void set_mode(std::int32_t mode);
    // Zeroes the pings spawned so far of a display class (others are ignored).
    void reset_pings(std::int32_t display_class);

    void draw(draw::state_t& state) override;
    void advance(const advancer::input_gate_t& gate) override;

    // Fills the vertex and index lists of this frame for a map whose top-left corner is at
    // (left, top) with cells of `cell` pixels; spawns pings when their second has come.
    void rebuild(float left, float top, float cell);

    // The one indexed draw of the markers and pings, from user memory.
    HRESULT draw_indexed(IDirect3DDevice9* device) const;
    // The caller keeps it alive; null puts draw_indexed back.
    void set_drawer(radar_drawer_t* drawer) { drawer_ = drawer; }

    bool hidden = false; // set by the battle's main loop; nothing clears it
    std::int32_t mode() const { return mode_; }
    float zoom() const { return zoom_; }
    double ping_timer() const { return ping_timer_; }
    double clock() const { return clock_; }
    std::int32_t ping_count(std::int32_t display_class) const;
    const std::vector<std::weak_ptr<actor_t>>& tracked() const { return tracked_; }
    const std::vector<radar_ping_t>& pings() const { return pings_; }
    const std::vector<radar_vertex_t>& vertices() const { return vertices_; }
    const std::vector<std::uint16_t>& indices() const { return indices_; }

private:
    void append_quad(float x0, float y0, float x1, float y1, std::uint32_t colour,
                     const std::array<std::pair<float, float>, 4>& quad);
    void render();

    implement_t* implement_;
    radar_drawer_t* drawer_ = nullptr;
    std::int32_t mode_ = off;
    float zoom_ = 0.0f;
    // Starts due, so that the first drawn frame spawns pings.
    double ping_timer_ = 10.0;
    double clock_ = 0.0;
    float corner_zoom_;
    float full_zoom_cap_;
    float full_fill_fraction_;
    std::array<std::int32_t, display_classes> ping_counts_{};
    std::shared_ptr<graphic::texture_t> texture_;
    std::int32_t seen_count_ = 0;
    std::vector<std::weak_ptr<actor_t>> tracked_;
    // Oldest first; kept in place so that a warm frame allocates nothing.
    std::vector<radar_ping_t> pings_;
    std::vector<radar_vertex_t> vertices_;
    std::vector<std::uint16_t> indices_;
};

// The cockpit's mode switch: makes the radar on first use (registered with the implement's
// core for drawing and advancing), then passes the mode on.
void set_radar_mode(std::shared_ptr<radar_t>& radar, implement_t& implement, std::int32_t mode);

} // namespace halvex::Interface
