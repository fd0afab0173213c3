#pragma once
// The effects the dispatcher builds itself: it makes the effect base (layer, groups, start and
// registration as the effect id says) and fills the fields in order. Each class does its own
// update and draw (effect/catalogue).
#include "effect/core/effect.h"
#include "effect/mesh/effect_mesh.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <string>

class CBillboard;
struct D3DObject;

namespace efEffect {

enum class in_place_kind_t {
    projectile,
    zav_strike,
    last_curse,
    bat_blind,
    sakura,
    flower_light,
    resonance,
    energy_ball,
    magma,
    yinyang,
    count
};

class CInPlaceEffect : public CEffect {
public:
    // Update and draw groups 1 (the update group 2 while the creation flag is set); registered
    // at once (mode 1) or left to the caller.
    CInPlaceEffect(in_place_kind_t kind, int layer, double start, bool registered);
    bool Update(double dt) override = 0;
    bool Draw() override = 0;

    const in_place_kind_t kind;
};

// An arrow flown from a start point over an apex to an end point in a fixed time, spinning
// about its own axis: kind 0 plain, 1 glowing with a trail of sparks (layer 5), 2 bursting on
// arrival (effect/catalogue/projectile.cpp).
struct CProjectile : CInPlaceEffect {
    // Registered at once, with the shared "arrow01" model.
    CProjectile(int kind, const D3DXVECTOR3& start, const D3DXVECTOR3& apex, const D3DXVECTOR3& end, float scale,
                double flight_time);
    ~CProjectile() override;
    // The glowing kind with its glow, the apex at the midpoint.
    static CProjectile* Create(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float scale, double flight_time);
    static void* operator new(std::size_t size) { return ::operator new(size, std::align_val_t(16)); }
    static void operator delete(void* p) { ::operator delete(p, std::align_val_t(16)); }
    bool Update(double dt) override;
    bool Draw() override;

    // 0, 1 or 2 as above (the base's `kind` is the in-place family).
    int projectileKind = 0;
    double flightTime = 0;
    D3DXVECTOR3 start{0, 0, 0}, apex{0, 0, 0}, end{0, 0, 0};
    float size = 0;
    D3DObject* mesh = nullptr;
    // Model units the mesh sits ahead along its axis at launch; 0.2 of it at arrival.
    float offsetLength = 3.0f;
    D3DXMATRIX world;
    // Owned and drawn at the arrow; the glowing kind only.
    CBillboard* glow = nullptr;
};

struct CZavStrike : CInPlaceEffect {
    CZavStrike() : CInPlaceEffect(in_place_kind_t::zav_strike, effect_layer_none, 0.0, true) {}
    // Falls, lands with a squash, smoke and shock rings, holds and fades (effect/catalogue).
    bool Update(double dt) override;
    bool Draw() override { return true; }

    int meshCount = 1;
    EffectMesh mesh;
    float alpha = 1.0f, fade = 1.0f;
    int phase = 0;
    float times[3] = {0, 0, 0};
    float width = 0, size = 0;
    D3DXVECTOR3 position{0, 0, 0};
    float height = 0, angle = 0;
    int counter = 0;
    D3DXMATRIX world;
};

struct CLastCurse : CInPlaceEffect {
    CLastCurse() : CInPlaceEffect(in_place_kind_t::last_curse, effect_layer_none, 0.0, true) {}
    // Gathers, swirls, implodes, bursts and fades the screen to black on a clock of twice the
    // frame's pace (effect/catalogue).
    bool Update(double dt) override;
    bool Draw() override { return true; }

    int phase = 0;
    float radius = 0;
    D3DXVECTOR3 position{0, 0, 0};
    float size = 0;
};

// A short shower of falling crosses with two bursts of glints over 0.4 s, left unregistered
// for its requester (effect/catalogue/heal.cpp).
struct CSimpleHeal : CEffect {
    CSimpleHeal();
    void SetPosition(const D3DXVECTOR3& position) override;
    // 0 ends it at its next update.
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    D3DXVECTOR3 position{0, 0, 0};
    float size = 0;
    std::uint32_t rgb = 0;
    int alpha = 0;
    // Glint bursts to make, and made so far.
    int count = 0, bursts = 0;
    bool stopped = false;
};

// Blinding smoke: ten bubble-less bursts of the bubble column, one per 0.1 s boundary and at
// most one a frame, from the first update to 0.9 s (effect/catalogue/ailments.cpp).
struct CBatBlind : CInPlaceEffect {
    CBatBlind() : CInPlaceEffect(in_place_kind_t::bat_blind, effect_layer_none, 0.0, true) {}
    bool Update(double dt) override;
    bool Draw() override { return true; }

    D3DXVECTOR3 position{0, 0, 0};
    float size = 0;
    D3DCOLOR colour = 0;
    // Bursts made so far.
    int phase = 0;
};

// Petals or leaves thrown up and out from a centre, ten every 0.01 s until the count is made;
// each flutters down to the ground height and lies there (thrown), or rises and drifts
// (effect/catalogue/petals.cpp).
struct CSakura : CInPlaceEffect {
    CSakura(std::string texture, const D3DXVECTOR3& centre, D3DCOLOR colour, float spread, int count,
            float ground_height, int petal_layer, bool thrown, double duration, double start_delay, float petal_size);
    bool Update(double dt) override;
    bool Draw() override { return true; }

    std::string texture;
    // The petals' mean lifetime.
    double duration = 0;
    D3DXVECTOR3 centre{0, 0, 0};
    float petalSize = 0;
    D3DCOLOR colour = 0;
    float spread = 0;
    int count = 0;
    int emitted = 0;
    float groundHeight = 0;
    int petalLayer = 2;
    bool thrown = true;
};

// A golden glow its owner moves, resizes, pauses (SetFlag) and ends (SetAlpha 0); it never
// ends by itself (effect/catalogue/lasting_auras.cpp).
struct CFlowerLight : CInPlaceEffect {
    CFlowerLight() : CInPlaceEffect(in_place_kind_t::flower_light, effect_layer_none, 0.0, true) {}
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetScale(float scale) override;
    void SetAlpha(int alpha) override;
    bool SetFlag(bool on, int unused) override;
    bool Update(double dt) override;
    bool Draw() override { return true; }

    D3DXVECTOR3 position{0, 0, 0};
    float size = 0;
    bool emitting = true, ended = false;
};

// Seven rainbow ring pulses with widening cylinders, one every 0.09 s; ends on the seventh
// (effect/catalogue/capture.cpp).
struct CResonance : CInPlaceEffect {
    CResonance() : CInPlaceEffect(in_place_kind_t::resonance, effect_layer_none, 0.0, true) {}
    bool Update(double dt) override;
    bool Draw() override { return true; }

    D3DXVECTOR3 position{0, 0, 0};
    float size = 0;
    int phase = 0;
};

// A charge its holder keeps: particles stream into the point and swirls turn round it, in the
// colours of the variant; it follows the point and scale it is given and never ends by itself
// (effect/catalogue/galaxy_ball.cpp).
struct CEnergyBall : CInPlaceEffect {
    CEnergyBall() : CInPlaceEffect(in_place_kind_t::energy_ball, 5, 0.0, false) {}
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetScale(float scale) override;
    bool Update(double dt) override;
    bool Draw() override { return true; }

    D3DXVECTOR3 position{0, 0, 0};
    float size = 0;
    int variant = 0;
};

// Molten blobs thrown up from a glowing disc at the point, as the energy ball is held
// (effect/catalogue/galaxy_ball.cpp).
struct CMagma : CInPlaceEffect {
    CMagma() : CInPlaceEffect(in_place_kind_t::magma, 5, 0.0, false) {}
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetScale(float scale) override;
    bool Update(double dt) override;
    bool Draw() override { return true; }

    D3DXVECTOR3 position{0, 0, 0};
    float size = 0;
};

// A turning yin-yang sign on the ground with ring pulses, rising streaks and motes, strong and
// weak copies in turn; it lasts until its owner deletes it (effect/catalogue/lasting_auras.cpp).
struct CYinyang : CInPlaceEffect {
    CYinyang() : CInPlaceEffect(in_place_kind_t::yinyang, effect_layer_none, 0.0, true) {}
    bool Update(double dt) override;
    bool Draw() override { return true; }

    D3DXVECTOR3 position{0, 0, 0};
    float size = 0;
    bool ringToggle = false, streakToggle = false, moteToggle = false;
};

} // namespace efEffect
