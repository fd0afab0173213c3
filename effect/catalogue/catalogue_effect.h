#pragma once
// What every effect of the catalogue shares: the base that registers it in the effect table
// and releases what it preloaded, the emission count of an interval, the random draws of the
// recipes, and the spawning of one billboard into the manager of its layer.
//
// Recipes draw their random numbers one per statement, in the order the recipe lists them:
// that order is part of the recipe, since a seeded generator must give the same picture.
#include "effect/billboard/billboard.h"
#include "effect/billboard/kinds.h"
#include "effect/core/effect.h"
#include "effect/core/texture.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace efEffect {

// A catalogue effect: registered on construction (the most recently freed entry of the table,
// else a new one), update group 1 (group 2 while such an effect is advanced), draw group 1.
// Its `resources` hold the textures it preloaded for its particles; the destructor releases
// them and unregisters the effect.
class CCatalogueEffect : public CEffect {
public:
    explicit CCatalogueEffect(int layer = effect_layer_none, double time = 0.0);
    // Registered with that mode of `CEffect::RegisterEffect`, or left to the caller with 0.
    CCatalogueEffect(int layer, double time, int mode);

protected:
    // Loads each picture through the texture cache (smaller by the player's reduction setting)
    // and keeps one reference while the effect lives; a picture that cannot be loaded is left
    // out and logged once by name.
    void Preload(std::initializer_list<const char*> names);

    EffectResources resources;
};

// Particles due this frame for one every `interval` seconds: trunc(t / i) − trunc((t − dt) / i)
// with t the time after the advance. None for an interval of 0 (or not a positive number), and
// a quotient below 0 counts as 0, so the first frame after a start delay emits nothing.
std::uint32_t EmissionCount(double time, double dt, double interval);
// Whether a cue at `at` seconds fires this frame: once, on the frame where the time reaches it
// (t ≥ at > t − dt). So a cue at 0 never fires: the first update has no step.
bool CueDue(double time, double dt, double at);

// A uniform float in [0, 1) from the shared generator: the u of the recipes.
float Uniform();
// The direction of an elevation and an azimuth each drawn as 2π u, in that order.
D3DXVECTOR3 RandomDirection();
// One step of the shared generator; recipes use it modulo n or by its low bit.
std::uint32_t IntegerDraw();

// The colour's RGB with another alpha byte.
constexpr D3DCOLOR WithAlpha(D3DCOLOR colour, std::uint32_t alpha)
{
    return (colour & 0xFFFFFFu) | ((alpha & 0xFFu) << 24);
}
constexpr std::uint32_t AlphaOf(D3DCOLOR colour)
{
    return colour >> 24;
}

// `AddBillboardWithTexture`, with a missing picture logged once by name.
CBillboard* AddParticle(const char* texture, CBillboard* billboard);
// Builds a billboard of kind B (lifetime, start values, layer and the extra constructor
// arguments), hands it to its layer with the texture of that name and answers it, or null
// when the layer refused it. The caller sets its channels and flags on the answer only.
template <class B, class... Extra>
B* SpawnParticle(const char* texture, double lifetime, const BillboardDesc& desc, int layer, Extra&&... extra)
{
    return static_cast<B*>(AddParticle(texture, new B(lifetime, desc, layer, extra...)));
}

// The start values of a billboard: position, half extents, rotation, colour and a UV rectangle
// (all of the picture unless given).
BillboardDesc Desc(const D3DXVECTOR3& position, float width, float height, float rotation, D3DCOLOR colour,
                   const D3DXVECTOR4& uv = D3DXVECTOR4(0, 0, 1, 1));

// Holds an element back `delay` seconds (a negative age); nothing for a refused one.
inline void DelayElement(CBillboard* billboard, double delay)
{
    if (billboard) billboard->age = -delay;
}

// The alpha channel that fades in over the first `in` of the life and out from `out`.
void FadeInOut(CBillboard& billboard, float in, float out);

// Steps a sprite billboard through `frames` cells of a side × side sheet from `first` along a
// linear curve over `cycle` seconds, holding the last cell.
void HoldingSheet(CBBSprite& sprite, int side, int frames, int first, double cycle);

// Draws an element an effect owns in world space, lighting off; nothing without one.
void DrawOwnedElement(CBillboard* element);

// Writes a warning the first time it is asked about a name, and nothing after; so that a
// missing picture, mesh or sound is reported once however many particles ask for it.
void WarnOnce(const char* what, const char* name);
// Writes the line the first time its key comes, and nothing after.
void LogOnce(const std::string& key, const std::string& line);
// Forgets the names warned about (the effect reset does it).
void ClearWarnings();

} // namespace efEffect
