// What every catalogue effect shares, on the sink: the emission count of an interval, start
// delays and the first update, frozen groups, particles that outlive their effect, delayed
// particles left undrawn, the release of preloaded pictures and the reduced size they load at.
#include "app/settings.h"
#include "catalogue_sink.h"

#include <cmath>
#include <limits>

namespace {

using efEffect::CCatalogueEffect;
using efEffect::EmissionCount;

// A catalogue effect that keeps what its updates saw and emits one plain billboard per 0.1 s
// for 0.5 s.
class probe_t final : public CCatalogueEffect {
public:
    explicit probe_t(double time, std::initializer_list<const char*> pictures = {})
        : CCatalogueEffect(effect_layer_none, time)
    {
        Preload(pictures);
    }
    bool Update(double dt) override
    {
        seen.push_back({time, dt});
        const std::uint32_t n = EmissionCount(time, dt, 0.1);
        for (std::uint32_t i = 0; i < n; ++i) {
            const BillboardDesc d = efEffect::Desc(D3DXVECTOR3(0, 0, 0), 1, 1, 0, 0xFFFFFFFF);
            if (CBillboard* b = efEffect::SpawnParticle<CBillboard>("ball_02", 1.0, d, 5)) b->age = -0.2;
        }
        emitted += n;
        return time < 0.5;
    }
    const EffectResources& held() const { return resources; }

    struct seen_t {
        double time, dt;
    };
    std::vector<seen_t> seen;
    std::uint32_t emitted = 0;
};

class catalogue_conventions : public catalogue_sink {};

TEST_F(catalogue_conventions, EmissionCountsWholeIntervalsCrossedThisFrame)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double time, dt, interval;
        std::uint32_t n;
    } cases[] = {
        {"first frame", 0, 0, 0.005, 0},
        {"one interval", 0.0051, 0.004, 0.005, 1},
        {"a 1/30 s frame of a 0.005 s burst", 0.0667, 1.0 / 30, 0.005, 7},
        {"a long frame spanning four", 0.4, 0.4, 0.1, 4},
        {"no interval", 1, 0.5, 0, 0},
        {"a negative interval", 1, 0.5, -0.1, 0},
        {"still in the start delay", -0.05, 0.1, 0.01, 0},
        {"across the end of the delay", 0.02, 0.1, 0.01, 2},
        {"not a number", nan, 0.1, 0.01, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EmissionCount(c.time, c.dt, c.interval), c.n);
    }
    // Frames shorter than the interval: trunc(t / i) in all by time t.
    std::uint32_t total = 0;
    double t = 0;
    for (int frame = 0; frame < 100; ++frame) {
        t += 0.0015;
        total += EmissionCount(t, 0.0015, 0.005);
    }
    EXPECT_EQ(total, std::uint32_t(t / 0.005));
}

TEST_F(catalogue_conventions, ACueFiresOnceOnTheFrameThatReachesIt)
{
    const struct {
        const char* name;
        double time, dt, at;
        bool due;
    } cases[] = {
        {"before it", 0.09, 0.03, 0.1, false},
        {"the frame that crosses it", 0.12, 0.03, 0.1, true},
        {"a frame that ends exactly on it", 0.1, 0.05, 0.1, true},
        {"the frame after", 0.15, 0.04, 0.1, false},
        {"a long frame from the start", 0.5, 0.5, 0.1, true},
        {"a cue at 0 on the first, stepless update", 0, 0, 0, false},
        {"a cue at 0 on the next frame", 0.1, 0.1, 0, false},
        {"a frozen frame sitting on it", 0.1, 0, 0.1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(efEffect::CueDue(c.time, c.dt, c.at), c.due);
    }
    // Over a run of frames of any length the cue fires exactly once.
    for (const double step : {0.01, 0.05, 1.0 / 30, 0.25}) {
        SCOPED_TRACE(testing::Message() << "frames of " << step << " s");
        int fired = 0;
        for (double t = 0, dt = 0; t < 1; dt = step, t += step)
            fired += efEffect::CueDue(t, dt, 0.3);
        EXPECT_EQ(fired, 1);
    }
}

TEST_F(catalogue_conventions, DelayedEffectsWaitThenStartAtTimeZeroWithNoStep)
{
    auto* probe = new probe_t(-0.25);
    step({0.1, 0.1});
    EXPECT_TRUE(probe->seen.empty()) << "updated during its start delay";
    step({0.1});
    ASSERT_EQ(probe->seen.size(), 1u);
    EXPECT_EQ(probe->seen[0].time, 0.0);
    EXPECT_EQ(probe->seen[0].dt, 0.0);
    EXPECT_EQ(probe->emitted, 0u) << "the first frame emits nothing";
    step({0.1});
    EXPECT_DOUBLE_EQ(probe->seen[1].time, 0.1);
    EXPECT_EQ(probe->emitted, 1u);
}

TEST_F(catalogue_conventions, FrozenEffectsAreUpdatedWithoutAgeingOrEmitting)
{
    auto* probe = new probe_t(0);
    step({0, 0.1});
    EffectUpdateMask = ~halvex::core::effect_group_ordinary;
    step({0.1, 0.1, 0.1});
    ASSERT_EQ(probe->seen.size(), 5u);
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(probe->seen[i].dt, 0.0);
        EXPECT_DOUBLE_EQ(probe->seen[i].time, 0.1);
    }
    EXPECT_EQ(probe->emitted, 1u);
}

TEST_F(catalogue_conventions, ParticlesOutliveTheirEffectAndWaitUndrawnThroughTheirDelay)
{
    // Counts the vertices drawn.
    struct vertex_counter_t final : batch_drawer_t {
        std::uint32_t vertices = 0;
        HRESULT draw(IDirect3DDevice9*, UINT vertex_count, UINT, const std::uint16_t*, const void*, UINT) override
        {
            vertices += vertex_count;
            return S_OK;
        }
    };
    // Static, so that it outlives the case should an assertion end it early.
    static vertex_counter_t counter;
    counter.vertices = 0;
    const std::uint32_t& drawn_vertices = counter.vertices;
    set_batch_drawer(&counter);
    new probe_t(0);
    step({0, 0.1});
    ASSERT_EQ(record().count(5), 1u);
    DrawEffectLayer(5, 0xFFFFFFFFu);
    EXPECT_EQ(drawn_vertices, 0u) << "a billboard drawn during its start delay";
    // A layer made during a frame first runs in the next, so the first billboard shows from
    // the fourth frame after it.
    step({0.1, 0.1, 0.1});
    DrawEffectLayer(5, 0xFFFFFFFFu);
    EXPECT_GT(drawn_vertices, 0u);
    step({0.1, 0.1});
    EXPECT_EQ(live_count<probe_t>(), 0u) << "the effect outlived its 0.5 s";
    const sink_record_t after = record();
    EXPECT_EQ(after.count(5), 5u);
    for (const auto& e : after.elements)
        EXPECT_EQ(e.texture, "ball_02");
    set_batch_drawer(nullptr);
}

TEST_F(catalogue_conventions, PreloadedPicturesAreHeldWhileTheEffectLivesAtTheReducedSize)
{
    D3DTexture* full = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&full, "smoke"));
    const UINT full_width = full->surface_width;
    full->Release();

    halvex::app::shell_settings().FieldReduce = 1;
    auto* probe = new probe_t(0, {"smoke", "no_such_picture"});
    halvex::app::shell_settings().FieldReduce = 0;
    ASSERT_EQ(probe->held().textures.size(), 1u) << "a missing picture is left out";
    D3DTexture* held = probe->held().textures[0];
    EXPECT_EQ(texture_downscale, 1) << "the divisor is put back after the load";
    EXPECT_LT(held->surface_width, full_width) << "loaded at full size under a reduction of 1";
    EXPECT_EQ(held->count, 1);
    // The table deletes the effect when it ends, and its reference goes with it.
    held->AddRef();
    step({0});
    step_for(0.6, 0.1);
    EXPECT_EQ(live_count<probe_t>(), 0u);
    EXPECT_EQ(held->count, 1) << "the ended effect kept its picture";
    held->Release();
}

} // namespace
