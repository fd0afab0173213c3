// The trap markers, held by a puppet's effect holder as their owners hold them, and the seal
// cards, on the sink whose effect port is the table's.
#include "effect/catalogue/trap_marker.h"
#include "port_sink.h"
#include "sprite/puppet/effect_holder.h"

#include <memory>

namespace {

using efEffect::AlphaOf;
using efEffect::CTrap;

class catalogue_trap : public catalogue_port_sink {
protected:
    // A holder of the id placed at the point with the size, its marker made and registered.
    static std::unique_ptr<halvex::puppet::effect_t> held(int id, D3DXVECTOR3 at = {0, 0, 0}, float size = 1)
    {
        auto holder = std::make_unique<halvex::puppet::effect_t>(id, false, 0, 0, 0);
        place(*holder, at, size, 0xFFFFFFFF);
        return holder;
    }
    static void place(halvex::puppet::effect_t& holder, D3DXVECTOR3 at, float size, D3DCOLOR colour)
    {
        const float p[3] = {at.x, at.y, at.z}, s[2] = {size, size}, extra[3] = {0, 0, 0};
        holder.place(nullptr, p, s, extra, colour);
    }
    static std::size_t count(const sink_record_t& r, const std::string& texture, int layer)
    {
        std::size_t n = 0;
        for (const auto& e : r.elements)
            n += e.texture == texture && e.layer == layer;
        return n;
    }
};

TEST_F(catalogue_trap, TheHolderKeepsMovesScalesReplacesAndDeletesTheMarker)
{
    auto holder = held(469);
    auto* trap = dynamic_cast<CTrap*>(holder->live_effect());
    ASSERT_NE(trap, nullptr);
    EXPECT_TRUE(trap->flags & CEffect::flag_registered);
    EXPECT_TRUE(trap->flags & CEffect::flag_kept);
    EXPECT_EQ(trap->colour, 0xB4F01414u);
    step({0});
    step_for(3.0, 0.1);
    EXPECT_EQ(live_count<CTrap>(), 1u) << "a marker never ends by itself";

    // Moved and scaled by the holder: the next elements come at the new place and size.
    place(*holder, D3DXVECTOR3(3, 0, 1), 2, 0xFFFFFFFF);
    EXPECT_EQ(holder->live_effect(), trap);
    EXPECT_EQ(trap->position, D3DXVECTOR3(3, 0, 1));
    EXPECT_FLOAT_EQ(trap->scale, 2.0f);
    ResetEffects(); // lets go of the old elements; the holder still keeps the marker
    EXPECT_EQ(holder->live_effect(), trap);
    trap->RegisterEffect(1);
    step({0.1});
    const sink_record_t r = record();
    ASSERT_FALSE(r.with_texture("s_ring0").empty());
    for (const sink_element_t* ring : r.with_texture("s_ring0")) {
        EXPECT_EQ(ring->start.position, D3DXVECTOR3(3, 0, 1));
        EXPECT_FLOAT_EQ(ring->start.halfWidth, 1.8f);
    }
    // Tinted and faded by its setters while kept.
    trap->SetParam(int(0x6400FF00));
    trap->SetAlpha(0);
    ResetEffects();
    trap->RegisterEffect(1);
    step({0.5});
    EXPECT_TRUE(record().elements.empty()) << "alpha 0 stops every emission";
    trap->SetAlpha(255);
    step({0.1});
    const sink_record_t tinted = record();
    ASSERT_FALSE(tinted.with_texture("s_ring0").empty());
    EXPECT_EQ(tinted.with_texture("s_ring0")[0]->start.color, efEffect::WithAlpha(0x00FF00u, 0x64 * 6 / 10));

    // Faded out, the holder deletes it; faded in again, it makes a fresh one.
    place(*holder, D3DXVECTOR3(3, 0, 1), 2, 0x10FFFFFF);
    EXPECT_EQ(holder->live_effect(), nullptr);
    EXPECT_EQ(live_count<CTrap>(), 0u);
    place(*holder, D3DXVECTOR3(3, 0, 1), 2, 0xFFFFFFFF);
    ASSERT_NE(dynamic_cast<CTrap*>(holder->live_effect()), nullptr);
    EXPECT_EQ(live_count<CTrap>(), 1u);
    holder.reset();
    EXPECT_EQ(live_count<CTrap>(), 0u);
}

TEST_F(catalogue_trap, AFrameOf0_35SecondsEmitsByEachInterval)
{
    const struct {
        int id;
        std::size_t discs, rings, spreading, motes, glints;
    } cases[] = {{470, 1, 3, 0, 3, 0}, {473, 1, 3, 0, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ResetEffects();
        auto holder = held(c.id);
        step({0, 0.35});
        const sink_record_t r = record();
        EXPECT_EQ(count(r, "circle_02", 2), c.discs);
        EXPECT_EQ(count(r, "s_ring0", 5), c.rings);
        EXPECT_EQ(count(r, "circle_04", 5), c.spreading);
        EXPECT_EQ(count(r, "ball_02", 5), c.motes);
        EXPECT_EQ(r.count_texture("cross_00"), c.glints);
        step({0.3});
        EXPECT_EQ(record().count_texture("circle_04"), 1u) << "the spreading ring every 0.6 s";
    }
}

TEST_F(catalogue_trap, ABlackMarkerDrawsWhiteOnThePremultipliedLayer)
{
    auto holder = held(472);
    auto* trap = dynamic_cast<CTrap*>(holder->live_effect());
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->colour, 0x78FFFFFFu);
    EXPECT_EQ(trap->elementLayer, 6);
    step({0, 0.2});
    const sink_record_t r = record();
    for (const sink_element_t* disc : r.with_texture("circle_02"))
        EXPECT_EQ(disc->start.color, 0x3C000000u);
    EXPECT_EQ(count(r, "s_ring0", 6), 2u);
    EXPECT_EQ(count(r, "ball_03", 6), 2u) << "its motes are the blue glow";
    EXPECT_EQ(r.count_texture("ball_02"), 0u);
}

TEST_F(catalogue_trap, HalfAlphaHalvesEveryElement)
{
    auto holder = held(478);
    auto* trap = static_cast<CTrap*>(holder->live_effect());
    trap->SetAlpha(128);
    step({0, 0.1});
    const std::uint32_t a = 0x64 * 128 / 255;
    const sink_record_t r = record();
    ASSERT_EQ(r.with_texture("s_ring0").size(), 1u);
    EXPECT_EQ(AlphaOf(r.with_texture("s_ring0")[0]->start.color), std::uint32_t(float(a) * 0.6f));
    ASSERT_EQ(r.with_texture("ball_02").size(), 1u);
    EXPECT_EQ(AlphaOf(r.with_texture("ball_02")[0]->start.color), std::uint32_t(float(a) * 0.6f));
}

TEST_F(catalogue_trap, APillarRisesOnTheFirstStepAfterItsStart)
{
    auto holder = held(479);
    step({0});
    EXPECT_TRUE(record().meshes.empty());
    step({1.0 / 60});
    sink_record_t r = record();
    ASSERT_EQ(r.meshes.size(), 2u);
    for (const sink_mesh_t& m : r.meshes) {
        EXPECT_EQ(m.texture, "effect06");
        EXPECT_EQ(m.layer, 5);
        EXPECT_EQ(AlphaOf(m.model->bottomColor), 0u) << "faded out across its rings";
        EXPECT_EQ(AlphaOf(m.model->topColor), std::uint32_t(float(0x64) * 0.6f));
    }
    EXPECT_EQ(r.count_texture("circle_04"), 0u) << "no spreading rings with a pillar";
    step_for(0.5, 1.0 / 60);
    EXPECT_EQ(record().meshes.size(), 4u) << "two more every 0.5 s";
}

TEST_F(catalogue_trap, SealCardsBurstWhenTheSealHoldsAndFallWhenItFails)
{
    const struct {
        int kind;
        D3DCOLOR colour;
    } colours[] = {{0, 0xFFFFFFFF}, {1, 0xFFFA5A32}, {4, 0xFFF0F032}, {7, 0xFF64B4FA}, {8, 0xFFFFFFFF}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.kind);
        ResetEffects();
        EXPECT_DOUBLE_EQ(efEffect::SpawnEffectId645(D3DXVECTOR3(0, 1, 0), c.kind, 1, false, 0.2), 0.9);
        const sink_record_t r = record();
        ASSERT_EQ(r.elements.size(), 2u) << "the thrown card and the falling one; no flash";
        EXPECT_EQ(r.elements[0].start.color, c.colour);
        EXPECT_EQ(r.elements[0].layer, 2);
        EXPECT_EQ(r.elements[0].depth_test, 0);
        EXPECT_DOUBLE_EQ(r.elements[0].age, -0.2);
        EXPECT_DOUBLE_EQ(r.elements[1].age, -0.9);
        EXPECT_EQ(r.elements[1].animators[0], "AnimLerp3D") << "it falls";
    }
    // Three cards of a holding seal: each burst 0.08 s after the one before, the impact sounds
    // after the last.
    ResetEffects();
    burst_plays().clear();
    halvex::core::EffectRequest q = request(647, 1);
    q.variant = 2;
    q.param = 1;
    DispatchEffect(q);
    sink_record_t r = record();
    EXPECT_EQ(r.count_texture("fuda"), 9u);
    EXPECT_EQ(r.count_texture("cross_01"), 6u);
    EXPECT_EQ(played(), (std::vector<std::string>{"ef037"}));
    ASSERT_EQ(r.pending_sounds.size(), 2u);
    EXPECT_EQ(r.pending_sounds[0].name, "ef906");
    EXPECT_EQ(r.pending_sounds[0].volume, 90);
    EXPECT_NEAR(r.pending_sounds[0].delay, 0.16 + 0.7, 1e-9);
    EXPECT_EQ(r.pending_sounds[1].name, "ef014");
    // A failing seal only thuds.
    ResetEffects();
    q = request(645, 1);
    DispatchEffect(q);
    r = record();
    ASSERT_EQ(r.pending_sounds.size(), 1u);
    EXPECT_EQ(r.pending_sounds[0].name, "se023");
    EXPECT_NEAR(r.pending_sounds[0].delay, 0.7, 1e-9);
}

} // namespace
