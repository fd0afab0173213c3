#pragma once
// What the heads-up benchmarks share: the build's sample archive, a headless device with a
// battle camera over a block of units, and the units, of a sample sprite kind.
#include "base/archive/archive.h"
#include "base/object.h"
#include "base/path.h"
#include "base/text.h"
#include "battle/floor/geometry.h"
#include "bench/common/growth.h"
#include "core/has_3d.h"
#include "graphics/device/application.h"
#include "interface/actor/actor.h"
#include "interface/actor/footer.h"
#include "interface/implement.h"
#include "menu/widget/image_table.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace hud_bench {

namespace iface = halvex::Interface;
using bench::seconds_since;
using clock_type = std::chrono::steady_clock;

// The sample archive beside the build's program, mounted once for the run: the HUD pictures,
// the image and digit tables, "btConfig" and the unit sprites. False without the archive.
inline bool open_sample_data()
{
    static const bool opened = [] {
        const std::wstring folder = to_wide(BENCH_SAMPLE_FOLDER);
        halvex::paths::set_program_folder(folder);
        return halvex::archive::mount(folder + L"\\data.pak");
    }();
    return opened && halvex::find_imageinf(1400) != nullptr;
}

// Where the units stand: `columns` × `rows` of them, `spacing` cells apart, row by row,
// around the centre of the 64 × 64 map.
struct block_t {
    int columns, rows, spacing;

    int count() const { return columns * rows; }
    halvex::stratum::grid_point_t unit_cell(int i) const
    {
        return {32 + (i % columns - columns / 2) * spacing, 32 + (i / columns - rows / 2) * spacing};
    }
    D3DXVECTOR3 unit_point(int i) const
    {
        const halvex::stratum::grid_point_t cell = unit_cell(i);
        return halvex::stratum::point_world({float(cell.x), float(cell.z)}, 0.0f);
    }
};

// A battle's view of the block: from above and behind, as the dungeon's camera looks, far
// enough for the whole block to be on screen.
inline void use_battle_camera(const block_t& block)
{
    const D3DXVECTOR3 middle = halvex::stratum::point_world({32.0f, 32.0f}, 0.0f);
    const float back = std::max(60.0f, float(block.columns * block.spacing) * 3.0f);
    const D3DXVECTOR3 eye{middle.x, middle.y + back, middle.z - back}, up{0.0f, 1.0f, 0.0f};
    D3DXMATRIX view, projection, view_projection;
    D3DXMatrixLookAtLH(&view, &eye, &middle, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 16.0f / 9.0f, 1.0f, 1000.0f);
    D3DXMatrixMultiply(&view_projection, &view, &projection);
    halvex::core::refresh_current_camera(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f}, view_projection,
                                         {eye.x, eye.y, eye.z});
}

// What the benchmarks draw in while it lives: the sample archive, a 1280 × 720 headless
// device, a 64 × 64 map with the battle camera over the block, and no footer state of an
// earlier benchmark. What drew on the device must be gone before the
// scene goes (texts let go of their fonts, boxes of their pictures).
class scene_t {
public:
    explicit scene_t(const block_t& block)
    {
        if (!open_sample_data()) {
            fault_ = "no sample archive";
            return;
        }
        app_ = D3DApplication::Create(nullptr, 1280, 720);
        if (!app_) {
            fault_ = "no device";
            return;
        }
        halvex::stratum::set_dimensions(64, 64);
        use_battle_camera(block);
        iface::reset_footer_globals();
    }
    ~scene_t()
    {
        if (!app_) return;
        iface::reset_footer_globals();
        halvex::stratum::set_dimensions(0, 0);
        D3DApplication::Release();
    }
    scene_t(const scene_t&) = delete;
    scene_t& operator=(const scene_t&) = delete;

    // Why the scene cannot be drawn, or null.
    const char* fault() const { return fault_; }
    IDirect3DDevice9* device() const { return app_->device; }

private:
    D3DApplication* app_ = nullptr;
    const char* fault_ = nullptr;
};

// A unit of the sample's first sprite kind with its marker shown in the display class,
// registered under its id; with the effect option its auras join the pre-roll.
inline iface::actor_ptr make_unit(iface::implement_t& implement, std::int32_t unit_id, std::int32_t display_class,
                                  const D3DXVECTOR3& at, bool effect_option = false)
{
    static const iface::actorinf_t sample_kind = [] {
        iface::actorinf_t r{};
        r.key = 10;
        r.puppet_kind = 'S';
        r.number = 10;
        r.scale_factor = 4.0f;
        r.shadow_size = 1.0f;
        r.footprint_factor = r.height_factor = std::numeric_limits<float>::quiet_NaN();
        return r;
    }();
    iface::unit_actor_init_t init;
    init.unit_id = unit_id;
    init.kind_id = sample_kind.key;
    init.display_class = display_class;
    iface::actor_setup_t setup;
    setup.implement = &implement;
    setup.record = &sample_kind;
    setup.effect_option = effect_option;
    auto actor = halvex::make_pre_shared<iface::actor_t>(init, setup);
    actor->set_position({at.x, at.y, at.z});
    actor->marker.shown = true;
    implement.actors[unit_id] = actor;
    ++implement.created_count;
    return actor;
}

} // namespace hud_bench
