// The catalogue's teardown: each class that holds pictures, a model or elements of its own lets
// go of them when its owner deletes it and when the effects are reset, and one that was never
// registered leaves the table alone. The owned elements themselves are the sanitizer's to
// count: a leak ends the program.
#include "catalogue_sink.h"
#include "effect/catalogue/critical.h"
#include "effect/catalogue/crush.h"
#include "effect/catalogue/field_marks.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/ice_needle.h"
#include "effect/catalogue/machine_gun.h"
#include "effect/catalogue/piercing_thrust.h"
#include "effect/catalogue/popup.h"
#include "effect/catalogue/smoke_test.h"
#include "effect/catalogue/special_fire.h"
#include "effect/catalogue/thrust_hits.h"
#include "effect/catalogue/web_trap.h"
#include "graphics/model/object.h"

#include <algorithm>
#include <functional>

namespace {

using namespace efEffect;

struct row_t {
    const char* name;
    std::function<CEffect*()> make;
    // A picture the class holds for its life ("" for none).
    const char* picture;
};

efEffect::burning_t burning()
{
    return {D3DXVECTOR3(0, 0, 0), 0.2f, 1.0f, 4, 0xC8C86432, 0xC8FFC832, 0.05, 0.5, 1.0f, 1.0f};
}

const D3DXVECTOR3 here(0, 0, 0), ahead(0, 0, 1);

const row_t rows[] = {
    {"special fire: owned area, field fade", [] { return new CSpecialFire(here, 0.3f); }, "explo_16"},
    {"fireball of the rain: owned head", [] { return new CSpFire(here, 0.5, 6, 1, 0.3f); }, ""},
    {"flare burst: owned area", [] { return new CFlareBurst(here, 0.5, 0, 1, 1); }, ""},
    {"machine gun: owned beam", [] { return new CMachineGun(here, 1, 1, 4, 0.5, 0); }, ""},
    {"web trap: owned quads", [] { return new CSetTrap(here, 1); }, "s_spiderweb"},
    {"crush: the shared model, the resources", [] { return CCrush::Spawn(here, D3DXVECTOR3(1, 1, 1)); }, ""},
    {"fire: the resources", [] { return new CFire(burning(), false); }, "smoke_00"},
    {"molotov: the resources", [] { return new CMolotov(burning()); }, "smoke_00"},
    {"circle trap: the resources", [] { return new CCircleTrap(here, 1); }, "ball_03"},
    {"twinkle: the resources", [] { return new CTwinkle(here, 1); }, "cross_00"},
    {"smoke test: the resources", [] { return new CSmokeTest(here, 1); }, "smoke_00"},
    {"critical hit: the resources", [] { return new CCriticalHit(here, 0xFFFFFFFF, 0xFFFFFFFF, 1); }, "recite_0"},
    {"ice needle row: the resources", [] { return new CIceNeedle2(here, ahead, 3, 1); }, "ice_00"},
    {"bubble poison: nothing of its own", [] { return new CBubblePoison(here, ahead, 0xC8FFFFFF, 1); }, ""},
    {"skill 7: nothing of its own", [] { return new CErmidSkill7(here, ahead, 1); }, ""},
    {"pop-up: nothing of its own", [] { return new CPopup(here, 12, 0, false); }, ""},
};

class catalogue_teardown : public catalogue_sink {
protected:
    // References on the picture besides the test's own.
    static LONG others_on(D3DTexture* picture) { return picture ? picture->count - 1 : 0; }
};

TEST_F(catalogue_teardown, EveryClassLetsGoOfWhatItHoldsWhenDeletedOrReset)
{
    for (const bool by_reset : {false, true}) {
        for (const row_t& r : rows) {
            SCOPED_TRACE(testing::Message() << r.name << (by_reset ? ", by the reset" : ", by its owner"));
            D3DTexture* picture = nullptr;
            if (*r.picture) ASSERT_TRUE(LoadEffectTexture(&picture, r.picture));
            const unsigned live_before = LiveEffectCount();
            CEffect* effect = r.make();
            ASSERT_TRUE(effect);
            if (!(effect->flags & CEffect::flag_registered)) effect->RegisterEffect(1);
            step({0, 0.05});
            if (picture) EXPECT_GT(others_on(picture), 0) << "the class holds its picture";
            // Some have ended by themselves by now, and the table has deleted them.
            const auto& entries = GetEffectTable().entries;
            const bool alive = std::find(entries.begin(), entries.end(), effect) != entries.end();
            if (!by_reset && alive) delete effect;
            // The reset also takes what the effect left in its layers.
            ResetEffects();
            EXPECT_EQ(LiveEffectCount(), 0u);
            EXPECT_EQ(live_before, 0u);
            if (picture) EXPECT_EQ(others_on(picture), 0) << "a reference outlived the effect";
            EXPECT_EQ(D3D_FindObject("crush_break"), nullptr) << "the thrown-object model was kept";
            if (picture) picture->Release();
        }
    }
}

TEST_F(catalogue_teardown, AnEffectNeverRegisteredLeavesTheTableAlone)
{
    // The shot's slug makes the manager of its layer on first use: make it before looking.
    delete new CMachineGun(here, 1, 1, 4, 0.5, 0);
    auto* first = new CPopup(here, 10);
    auto* second = new CPopup(here, 11);
    delete first;
    const std::vector<int> free_before = GetEffectTable().freeIndices;
    const std::uint32_t entries_before = GetEffectTable().count();
    const int layer_count = GetEffectTable().layerCounts[effect_layer_none];

    // Built unregistered for a requester that never took it.
    for (CEffect* unregistered : {static_cast<CEffect*>(new CMachineGun(here, 1, 1, 4, 0.5, 0)),
                                  static_cast<CEffect*>(new CFlareBurst(here, 0.5, 0, 1, 1))}) {
        EXPECT_FALSE(unregistered->flags & CEffect::flag_registered);
        delete unregistered;
    }
    EXPECT_EQ(GetEffectTable().freeIndices, free_before);
    EXPECT_EQ(GetEffectTable().count(), entries_before);
    EXPECT_EQ(GetEffectTable().layerCounts[effect_layer_none], layer_count);
    EXPECT_EQ(GetEffectTable().entries[std::size_t(second->index)], second);
    delete second;
}

} // namespace
