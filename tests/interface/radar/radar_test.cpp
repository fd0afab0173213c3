// The radar's modes, its marker and ping quads, blinking and ping limits, built without a
// device; the render states and the single draw on a headless device.
#include "base/path.h"
#include "battle/btConfig/bt_config.h"
#include "battle/floor/floor.h"
#include "golden/back_buffer.h"
#include "golden/golden.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"
#include "interface/presentation_fixture.h"
#include "interface/radar/radar.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cmath>

namespace halvex::Interface::testing {
namespace {

// 10 pixels a cell, the map's top-left corner at (100, 50).
constexpr float cell = 10.0f, left = 100.0f, top = 50.0f;

advancer::input_gate_t gate(double dt)
{
    advancer::input_gate_t g;
    g.dt = dt;
    return g;
}

class RadarTest : public presentation_fixture {
protected:
    void SetUp() override
    {
        bt_config_unload();
        stratum::set_dimensions(40, 30);
        // The floor comes from the slot, filled by the tests that need one.
        implement = make_pre_shared<implement_t>(core, nullptr, &script_events, &slot, nullptr);
        radar = std::make_shared<radar_t>(implement.get());
    }
    void TearDown() override
    {
        radar.reset();
        implement.reset();
        slot.release();
        stratum::set_dimensions(0, 0);
        bt_config_unload();
    }

    // A registered actor whose marker of the class is shown at the cell.
    actor_t& add_marked(std::int32_t unit_id, std::int32_t display_class, float col, float row)
    {
        add_actor(unit_id);
        ++implement->created_count;
        actor_t& actor = *implement->actors[unit_id];
        actor.marker.display_class = display_class;
        actor.marker.shown = true;
        place(actor, col, row);
        return actor;
    }
    static void place(actor_t& actor, float col, float row)
    {
        const D3DXVECTOR3 w = stratum::point_world({col, row}, 0.0f);
        actor.set_position({w.x, w.y, w.z});
    }
    void rebuild() { radar->rebuild(left, top, cell); }
    // The quads of this frame as {x0, y0, x1, y1, colour}.
    struct quad_t {
        float x0, y0, x1, y1;
        std::uint32_t colour;
    };
    std::vector<quad_t> quads() const
    {
        std::vector<quad_t> q;
        const auto& v = radar->vertices();
        for (std::size_t i = 0; i + 3 < v.size(); i += 4)
            q.push_back({v[i].x, v[i].y, v[i + 3].x, v[i + 3].y, v[i].diffuse});
        return q;
    }
    bool build_floor(std::int32_t w, std::int32_t h)
    {
        // The fixed layout adds a border of 4 columns and 5 rows.
        return slot.create(nullptr, nullptr, nullptr, stratum::fixed_map_builder(w - 4, h - 5));
    }

    stratum::floor_slot_t slot;
    std::shared_ptr<radar_t> radar;
};

TEST_F(RadarTest, StartsOffAndTheModeSetsTheZoom)
{
    EXPECT_EQ(radar->mode(), radar_t::off);
    EXPECT_EQ(radar->zoom(), 0.0f);
    radar->set_mode(0);
    EXPECT_EQ(radar->mode(), radar_t::corner) << "mode 0 stands for the corner";
    EXPECT_EQ(radar->zoom(), 5.0f) << "the default corner zoom";
    radar->set_mode(radar_t::off);
    EXPECT_EQ(radar->zoom(), 5.0f) << "off keeps the zoom";

    struct {
        const char* name;
        std::int32_t w, h;
        float zoom;
    } cases[] = {
        {"40 x 30: the cap", 40, 30, 8.0f},
        {"100 x 80: 720 / 80 x 0.75 = 6.75", 100, 80, 7.0f},
        {"40 x 72: 7.5, a tie, to even", 40, 72, 8.0f},
        {"40 x 120: 4.5, a tie, to even", 40, 120, 4.0f},
        {"160 x 30: 1280 / 160 x 0.75 = 6", 160, 30, 6.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slot.release();
        ASSERT_TRUE(build_floor(c.w, c.h));
        radar->set_mode(radar_t::corner);
        radar->set_mode(radar_t::full);
        EXPECT_EQ(radar->zoom(), c.zoom);
    }
}

TEST_F(RadarTest, TheModeSwitchMakesOneRadarThatTheCoreDrawsAndAdvances)
{
    std::shared_ptr<radar_t> made;
    const std::size_t draws = core.draws.live_count(), advancers = core.advancers.live_count();
    set_radar_mode(made, *implement, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mode(), radar_t::corner);
    EXPECT_EQ(made->key(), radar_t::draw_key);
    EXPECT_EQ(core.draws.live_count(), draws + 1);
    EXPECT_EQ(core.advancers.live_count(), advancers + 1);
    const radar_t* first = made.get();
    set_radar_mode(made, *implement, radar_t::full);
    EXPECT_EQ(made.get(), first) << "made once";
    EXPECT_EQ(made->mode(), radar_t::full);
    step();
    EXPECT_DOUBLE_EQ(made->clock(), core::core_t::sub_step_seconds) << "advanced by the core";
}

TEST_F(RadarTest, AdvanceRunsTheTimersOnlyWhileShownAndAdvancing)
{
    add_marked(1, 8, 2, 3);
    rebuild();
    ASSERT_EQ(radar->pings().size(), 1u);
    radar->advance(gate(0.25));
    EXPECT_DOUBLE_EQ(radar->ping_timer(), 0.25);
    EXPECT_DOUBLE_EQ(radar->clock(), 0.25);
    EXPECT_DOUBLE_EQ(radar->pings().front().age, 0.25);
    auto stopped = gate(0.25);
    stopped.advancing = false;
    radar->advance(stopped);
    radar->hidden = true;
    radar->advance(gate(0.25));
    EXPECT_DOUBLE_EQ(radar->clock(), 0.25) << "suspended or hidden, nothing runs";
    EXPECT_DOUBLE_EQ(radar->pings().front().age, 0.25);
}

TEST_F(RadarTest, MarkersAreQuadsInDisplayClassOrderAtTheirCells)
{
    add_marked(1, 6, 2, 3);
    add_marked(2, 10, 0, 0);
    add_marked(3, 2, 39, 29);
    rebuild();
    ASSERT_EQ(radar->vertices().size(), 12u);
    ASSERT_EQ(radar->indices().size(), 18u);
    const std::vector<std::uint16_t> pattern = {0, 1, 3, 0, 2, 3};
    for (std::size_t i = 0; i < 18; ++i)
        EXPECT_EQ(radar->indices()[i], pattern[i % 6] + 4 * (i / 6)) << "index " << i;
    // In class order. Class 10: half = 2.0 x 0.725 x 10 = 14.5, a tie, to even 14; class 2
    // and 6: 5.44 -> 5.
    const auto q = quads();
    struct {
        float cx, cy, half;
        std::uint32_t colour;
    } expected[] = {{495, 345, 5, 0xffffc000}, {125, 85, 5, 0xffff8000}, {105, 55, 14, 0xffff0000}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(::testing::Message() << "quad " << i);
        EXPECT_FLOAT_EQ(q[i].x0, expected[i].cx - expected[i].half);
        EXPECT_FLOAT_EQ(q[i].y0, expected[i].cy - expected[i].half);
        EXPECT_FLOAT_EQ(q[i].x1, expected[i].cx + expected[i].half);
        EXPECT_FLOAT_EQ(q[i].y1, expected[i].cy + expected[i].half);
        EXPECT_EQ(q[i].colour, expected[i].colour);
    }
    const auto& v = radar->vertices();
    for (const radar_vertex_t& x : v) {
        EXPECT_EQ(x.z, 0.0f);
        EXPECT_EQ(x.rhw, 1.0f);
    }
    // Corners top left, top right, bottom left, bottom right of each shape's quadrant.
    const float bottom_left[4][2] = {{0, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0.5f, 1}};
    const float top_right[4][2] = {{0.5f, 0}, {1, 0}, {0.5f, 0.5f}, {1, 0.5f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v[std::size_t(k)].u, bottom_left[k][0]);
        EXPECT_EQ(v[std::size_t(k)].v, bottom_left[k][1]);
        EXPECT_EQ(v[std::size_t(4 + k)].u, top_right[k][0]);
        EXPECT_EQ(v[std::size_t(4 + k)].v, top_right[k][1]);
    }
}

TEST_F(RadarTest, HiddenRemovedAndClassZeroMarkersAreLeftOut)
{
    actor_t& hidden = add_marked(1, 6, 1, 1);
    hidden.marker.shown = false;
    actor_t& radar_hidden = add_marked(2, 6, 2, 2);
    auto token = std::make_shared<int>(0);
    auto gone = std::make_shared<int>(0);
    radar_hidden.marker.radar_hide_tokens = {token, gone};
    gone.reset();
    add_marked(3, 0, 3, 3);
    add_marked(4, 7, 4, 4);
    add_marked(5, 7, 5, 5);
    rebuild();
    implement->actors.erase(5); // removed, no actor created since
    rebuild();
    EXPECT_EQ(radar->tracked().size(), 5u) << "the removed actor stays tracked, expired";
    ASSERT_EQ(quads().size(), 1u);
    EXPECT_FLOAT_EQ(quads()[0].x0, 145.0f - 5.0f) << "only unit 4 is drawn";
    EXPECT_EQ(radar_hidden.marker.radar_hide_tokens.size(), 1u) << "the expired token went from the back";

    token.reset();
    rebuild();
    EXPECT_EQ(quads().size(), 2u) << "with its last token gone the marker shows again";
}

TEST_F(RadarTest, TheTrackedListIsRebuiltOnlyWhenAnActorIsCreated)
{
    add_marked(1, 6, 1, 1);
    rebuild();
    actor_t& later = add_marked(2, 7, 2, 2);
    --implement->created_count;
    rebuild();
    EXPECT_EQ(radar->tracked().size(), 1u) << "no new registration seen";
    ++implement->created_count;
    later.marker.display_class = 1;
    rebuild();
    ASSERT_EQ(radar->tracked().size(), 2u);
    EXPECT_EQ(radar->tracked()[0].lock().get(), &later) << "sorted by display class";
}

TEST_F(RadarTest, Class13BlinksWithTheAbsoluteCosineOfThreeTimesTheClock)
{
    add_marked(1, 13, 1, 1);
    for (double t : {0.0, 0.3, M_PI / 6.0, 1.0, M_PI / 3.0}) {
        SCOPED_TRACE(::testing::Message() << "clock " << t);
        radar->advance(gate(t - radar->clock()));
        rebuild();
        const std::uint32_t alpha = std::uint32_t(255.0 * std::abs(std::cos(radar->clock() * 3.0)));
        EXPECT_EQ(quads().front().colour, alpha << 24 | 0xffffffu);
    }
}

TEST_F(RadarTest, PingsSpawnOnceASecondUpToTheClassLimit)
{
    add_marked(1, 1, 1, 1);
    add_marked(2, 8, 2, 2);
    int class1 = 0, class8 = 0;
    for (int second = 0; second < 6; ++second) {
        rebuild();
        for (const radar_ping_t& p : radar->pings())
            if (p.age == 0.0) ++(p.style == radar_style(1) ? class1 : class8);
        radar->advance(gate(1.0));
    }
    EXPECT_EQ(class1, 4) << "four pings of class 1 between resets";
    EXPECT_EQ(class8, 6) << "class 8 pings every second";

    add_marked(3, 1, 3, 3);
    rebuild();
    EXPECT_EQ(radar->ping_count(1), 4) << "a new actor of class 1 does not ping either";
    EXPECT_FALSE(radar->pings().back().style == radar_style(1));
    radar->reset_pings(13);
    EXPECT_EQ(radar->ping_count(1), 4) << "a reset of class 13 leaves class 1";
    radar->reset_pings(1);
    radar->advance(gate(1.0));
    rebuild();
    std::size_t fresh = 0;
    for (const radar_ping_t& p : radar->pings())
        fresh += p.age == 0.0 && p.style == radar_style(1);
    EXPECT_EQ(fresh, 2u) << "after the reset both class-1 markers ping";
}

TEST_F(RadarTest, APingGrowsFadesAndLeavesAtOneSecond)
{
    actor_t& actor = add_marked(1, 1, 2, 3); // centre (125, 85); ring scale 1.25
    rebuild();
    // Age 0: 1.1 x 1.25 cells wide, alpha 192; edges floored, less half a pixel.
    ASSERT_EQ(quads().size(), 2u);
    const quad_t ring = quads()[1];
    EXPECT_EQ(ring.colour, 0xc000ff00u);
    EXPECT_EQ(ring.x0, std::floor(125.0f - 6.875f) - 0.5f);
    EXPECT_EQ(ring.x1, std::floor(125.0f + 6.875f) - 0.5f);
    EXPECT_EQ(ring.y0, std::floor(85.0f - 6.875f) - 0.5f);
    EXPECT_EQ(ring.y1, std::floor(85.0f + 6.875f) - 0.5f);
    const auto& v = radar->vertices();
    EXPECT_EQ(v[4].u, 0.0f);
    EXPECT_EQ(v[7].u, 0.5f);
    EXPECT_EQ(v[7].v, 0.5f) << "the ring's quadrant";

    // Age 0.5 and the actor moved a cell right: 2.8 x 1.25 cells, alpha 152, at the new cell.
    place(actor, 3, 3);
    radar->advance(gate(0.5));
    rebuild();
    ASSERT_EQ(quads().size(), 2u);
    const quad_t grown = quads()[1];
    EXPECT_EQ(grown.colour, 0x9800ff00u);
    const float half = 2.8f * 1.25f * 0.5f * cell;
    EXPECT_NEAR(grown.x0, std::floor(135.0f - half) - 0.5f, 1e-4);
    EXPECT_NEAR(grown.x1, std::floor(135.0f + half) - 0.5f, 1e-4);

    // The full map rounds the right and bottom edges up.
    radar->set_mode(radar_t::full);
    rebuild();
    EXPECT_NEAR(quads()[1].x1, std::ceil(135.0f + half) - 0.5f, 1e-4);
    EXPECT_NEAR(quads()[1].y1, std::ceil(85.0f + half) - 0.5f, 1e-4);

    // An actor gone leaves the ping where it was.
    implement->actors.clear();
    radar->advance(gate(0.4375));
    rebuild();
    ASSERT_EQ(radar->pings().size(), 1u);
    EXPECT_EQ(radar->pings().front().x, stratum::point_world({3, 3}, 0).x);
    radar->advance(gate(0.0625));
    rebuild();
    EXPECT_TRUE(radar->pings().empty()) << "gone at age 1.0";
}

// A headless device: the quads go in one indexed draw under the radar's states, which are
// put back afterwards.
class RadarDrawTest : public RadarTest {
protected:
    void SetUp() override
    {
        paths::set_program_folder(platform::wide_from_utf8(testing_env::source_dir() + "/data"));
        RadarTest::SetUp();
        app = D3DApplication::Create(nullptr, 640, 360);
        if (!app) GTEST_SKIP() << "no headless OpenGL context on this machine";
    }
    void TearDown() override
    {
        RadarTest::TearDown();
        if (app) D3DApplication::Release();
        // The device set the canvas for its back buffer; later tests expect the plain one.
        display_scale = 1.0;
        visible_screen_rect = RECT{0, 0, 1280, 720};
        paths::set_program_folder(L"");
    }
    DWORD stage(DWORD state) const
    {
        DWORD v = 0;
        app->device->GetTextureStageState(0, D3DTEXTURESTAGESTATETYPE(state), &v);
        return v;
    }
    DWORD render_state(DWORD state) const
    {
        DWORD v = 0;
        app->device->GetRenderState(D3DRENDERSTATETYPE(state), &v);
        return v;
    }
    D3DApplication* app = nullptr;
};

TEST_F(RadarDrawTest, OneIndexedDrawWithVertexAlphaTimesTextureAlpha)
{
    add_marked(1, 1, 1, 1);
    add_marked(2, 8, 2, 2);
    add_marked(3, 6, 3, 3);
    // Counts the draws and reads the states they are made under.
    struct counting_drawer_t final : radar_drawer_t {
        int draws = 0;
        DWORD alpha_op = 0, alpha_arg2 = 0, blend = 0, fvf = 0;
        HRESULT draw(const radar_t& radar, IDirect3DDevice9* device) override
        {
            ++draws;
            device->GetTextureStageState(0, D3DTSS_ALPHAOP, &alpha_op);
            device->GetTextureStageState(0, D3DTSS_ALPHAARG2, &alpha_arg2);
            device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
            device->GetFVF(&fvf);
            return radar.draw_indexed(device);
        }
    } drawer;
    radar->set_drawer(&drawer);
    draw::state_t state;
    radar->draw(state);
    EXPECT_EQ(drawer.draws, 0) << "nothing while off";
    radar->set_mode(radar_t::corner);
    radar->draw(state);
    EXPECT_EQ(drawer.draws, 1);
    EXPECT_EQ(radar->vertices().size(), 5u * 4u) << "three markers and two pings";
    EXPECT_EQ(drawer.alpha_op, DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(drawer.alpha_arg2, DWORD(D3DTA_DIFFUSE));
    EXPECT_EQ(drawer.blend, DWORD(TRUE));
    EXPECT_EQ(drawer.fvf, 0x144u);
    EXPECT_EQ(stage(D3DTSS_ALPHAOP), DWORD(D3DTOP_SELECTARG1)) << "the device's default is back";
    EXPECT_EQ(render_state(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
    DWORD after = 0;
    app->device->GetFVF(&after);
    EXPECT_EQ(after, 0u);
    radar->hidden = true;
    radar->draw(state);
    EXPECT_EQ(drawer.draws, 1) << "nothing while hidden";
    radar->set_drawer(nullptr);
}

TEST_F(RadarDrawTest, LeavingOffRepaintsTheFloorsPicture)
{
    ASSERT_TRUE(build_floor(40, 30));
    ROGUE::CRogueMap& map = *slot.floor->map;
    ASSERT_NE(map.open_texture, nullptr);
    const auto texels = [&] {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(map.open_texture->texture->read_level(0, bytes));
        return bytes;
    };
    struct {
        const char* name;
        std::int32_t mode;
        bool repaints;
    } steps[] = {
        {"off to corner", 2, true}, {"corner to full", 3, false}, {"full again", 3, false},
        {"full to off", 1, false},  {"off to full", 3, true},
    };
    std::uint8_t bits = 1;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // Marked without painting: only a repaint shows it.
        map.tile(10, 10).explored = bits;
        const auto before = texels();
        radar->set_mode(s.mode);
        EXPECT_EQ(texels() != before, s.repaints);
        map.tile(10, 10).explored = 0;
        map.UpdateRadarMap();
        bits = bits == 1 ? 2 : 1;
    }
}

// The fixed-layout floor of 40 x 30 cells, partly explored, with markers of several classes
// and the player's ping half a second old; the canvas is half size (640 x 360).
TEST_F(RadarDrawTest, CornerAndFullMapsOverAFloor)
{
    ASSERT_TRUE(build_floor(40, 30));
    stratum::floor_t& floor = *slot.floor;
    // Walked: the top-left corner of the room and a corridor of cells to the right.
    std::vector<stratum::grid_no> walked;
    for (int z = 0; z < 14; ++z)
        for (int x = 0; x < 22; ++x)
            walked.push_back(stratum::cell_index({x, z}));
    for (int x = 22; x < 34; ++x)
        walked.push_back(stratum::cell_index({x, 22}));
    floor.mark_cells(walked);
    floor.mark_cell({20, 18}, 3); // seen around, walked at the centre
    add_marked(1, 1, 8, 6);
    add_marked(2, 6, 20, 15);
    add_marked(3, 7, 22, 16);
    add_marked(4, 2, 31, 22);
    add_marked(5, 4, 12, 20);
    add_marked(6, 11, 30, 8);
    add_marked(7, 13, 5, 25);
    struct {
        const char* golden;
        std::int32_t mode;
    } cases[] = {{"radar_corner", radar_t::corner}, {"radar_full", radar_t::full}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        radar->set_mode(c.mode);
        radar->reset_pings(1);
        if (radar->ping_timer() < 1.0) radar->advance(gate(1.0 - radar->ping_timer()));
        IDirect3DDevice9* d = app->device;
        d->BeginScene();
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff203040, 1.0f, 0);
        // As the frame leaves it for the HUD: blended, no depth.
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetRenderState(D3DRS_ZENABLE, FALSE);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        draw::state_t state;
        radar->draw(state); // the ping is born
        radar->advance(gate(0.5));
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff203040, 1.0f, 0);
        radar->draw(state);
        d->EndScene();
        EXPECT_TRUE(golden::matches(std::string("../interface/") + c.golden, golden::back_buffer_pixels(d), 640, 360));
    }
}

} // namespace
} // namespace halvex::Interface::testing
