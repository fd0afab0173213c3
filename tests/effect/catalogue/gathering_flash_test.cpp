// The gathering flash bursts on the recording sink: the dense and upright forms of the core,
// the fixed size of the charged ids, and the eight waves of the rolling burst with one roar.
#include "catalogue_sink.h"
#include "effect/catalogue/gathering_flash.h"
#include "effect/catalogue/streaks.h"

#include <algorithm>

namespace {

using efEffect::CConcentrate;

class catalogue_gathering : public catalogue_sink {
protected:
    static std::vector<const sink_element_t*> coloured(const sink_record_t& rec, const std::string& texture,
                                                       std::initializer_list<D3DCOLOR> colours)
    {
        std::vector<const sink_element_t*> out;
        for (const auto& e : rec.elements)
            if (e.texture == texture && std::find(colours.begin(), colours.end(), e.start.color) != colours.end())
                out.push_back(&e);
        return out;
    }
};

TEST_F(catalogue_gathering, TheDenseFlagDoublesRingsMotesAndStreaksAndTheVerticalOneStandsTheStreaksUp)
{
    const struct {
        bool dense, vertical;
        std::size_t rings, motes, streaks;
        D3DCOLOR ring, streak;
    } cases[] = {
        {false, false, 3, 32, 3, 0x64C86496, 0x78C85032},
        {true, false, 6, 64, 6, 0x4BC86496, 0x5AC85032},
        {true, true, 6, 64, 6, 0x4BC86496, 0x5AC85032},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dense ? "dense" : "plain") + (c.vertical ? " upright" : ""));
        ResetEffects();
        burst_plays().clear();
        efEffect::SpawnEffectId456Part2(D3DXVECTOR3(0, 1, 0), c.dense, 2, c.vertical);
        const sink_record_t rec = record();
        EXPECT_EQ(coloured(rec, "circle_30", {c.ring}).size(), c.rings);
        const auto motes = coloured(rec, "ball_02", {0xC8C85032});
        EXPECT_EQ(motes.size(), c.motes);
        for (const auto* m : motes) {
            EXPECT_LE(m->age, 0);
            EXPECT_GE(m->age, -0.2);
        }
        const auto streaks = coloured(rec, "ball_03", {c.streak});
        ASSERT_EQ(streaks.size(), c.streaks);
        const float f = (c.dense ? 10.0f : 7.5f) * 2;
        for (const auto* s : streaks) {
            EXPECT_FLOAT_EQ(s->start.halfWidth, c.vertical ? f / 20 : 0);
            EXPECT_FLOAT_EQ(s->start.halfHeight, c.vertical ? 0 : f / 20);
            EXPECT_FLOAT_EQ(s->start.rotation, -0.1f);
        }
        EXPECT_EQ(live_count<CConcentrate>(), 1u);
        EXPECT_EQ(played(), (std::vector<std::string>{"ef909", "ef933", "ef044", "ef703", "sb022"}));
    }
}

TEST_F(catalogue_gathering, ChargedIdsAndTheCoreKeepSizeSevenWhateverTheScale)
{
    const struct {
        int id;
        float scale;
        float ring_size; // of the first "circle_04" pair
        D3DCOLOR ring;
    } cases[] = {
        {87, 0, 5.2f * 7, 0x50FFFFFF},  {87, 2, 5.2f * 2, 0x50FFFFFF},  {456, 2, 5.2f * 7, 0x50FFFFFF},
        {387, 0, 3.8f * 7, 0x50FF6446}, {387, 3, 3.8f * 3, 0x50FF6446}, {457, 3, 3.8f * 7, 0x50FF6446},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " scale " + std::to_string(c.scale));
        ResetEffects();
        DispatchEffect(request(c.id, c.scale));
        const sink_record_t rec = record();
        const auto rings = coloured(rec, "circle_04", {c.ring});
        ASSERT_FALSE(rings.empty());
        EXPECT_FLOAT_EQ(rings[0]->billboard->sizeChannel.p1.x, c.ring_size);
    }
}

TEST_F(catalogue_gathering, TheRollingBurstMakesEightWavesAndRoarsOnce)
{
    for (int id : {491, 564}) {
        SCOPED_TRACE(id);
        ResetEffects();
        burst_plays().clear();
        DispatchEffect(request(id, 1));
        const sink_record_t rec = record();
        const auto streaks = rec.with_texture("hit2");
        ASSERT_EQ(streaks.size(), 128u);
        double latest = 0;
        for (const auto* s : streaks) {
            EXPECT_EQ(s->kind, "primitive");
            EXPECT_EQ(s->start.color, 0xF03232C8u);
            latest = std::min(latest, s->age);
        }
        EXPECT_GT(latest, -0.7 - 0.04 - 1e-9);
        EXPECT_LT(latest, -0.7 + 1e-9) << "the last wave starts 0.7 s late";
        const auto concentrates = live<CConcentrate>();
        ASSERT_EQ(concentrates.size(), 16u);
        EXPECT_NEAR(concentrates.back()->time, -0.7, 1e-12);
        const std::vector<std::string> roar =
            id == 564 ? std::vector<std::string>{"ef026", "ef300"} : std::vector<std::string>{"ef026"};
        EXPECT_EQ(played(), roar);
        if (id == 564) EXPECT_LT(burst_plays()[0].attenuation, burst_plays()[1].attenuation) << "ef026 at 95 %";
    }
}

} // namespace
