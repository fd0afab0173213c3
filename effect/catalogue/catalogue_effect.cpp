#include "effect/catalogue/catalogue_effect.h"

#include "base/log.h"
#include "base/random.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/core/curves.h"
#include "effect/core/state_guard.h"

#include <cmath>
#include <set>
#include <string>

namespace efEffect {
namespace {

std::set<std::string>& warned_names()
{
    static std::set<std::string> names;
    return names;
}

// trunc(x) as the unsigned count it stands for; a negative quotient (the time before the start
// of a delayed effect, or not a number) counts no intervals.
std::uint64_t whole_intervals(double x)
{
    if (!(x > 0)) return 0;
    if (x >= 18446744073709551615.0) return ~std::uint64_t(0);
    return std::uint64_t(x);
}

} // namespace

CCatalogueEffect::CCatalogueEffect(int layer_, double time_)
    : CEffect(layer_, halvex::core::effect_group_ordinary, 1, time_, 1)
{
}

CCatalogueEffect::CCatalogueEffect(int layer_, double time_, int mode)
    : CEffect(layer_, halvex::core::effect_group_ordinary, 1, time_, mode)
{
}

void CCatalogueEffect::Preload(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        D3DTexture* texture = nullptr;
        if (LoadEffectTexture(&texture, name))
            resources.textures.push_back(texture);
        else
            WarnOnce("picture", name);
    }
}

std::uint32_t EmissionCount(double time, double dt, double interval)
{
    if (!(interval > 0)) return 0;
    const std::uint64_t now = whole_intervals(time / interval);
    const std::uint64_t before = whole_intervals((time - dt) / interval);
    return std::uint32_t(now - before);
}

bool CueDue(double time, double dt, double at)
{
    return time >= at && time - dt < at;
}

float Uniform()
{
    static constexpr float_range_t unit{0.0f, 0.99999994f};
    return random_float_in_range(unit);
}

D3DXVECTOR3 RandomDirection()
{
    const float a = effect_turn * Uniform();
    const float b = effect_turn * Uniform();
    D3DXVECTOR3 d;
    DirectionFromAngles(&d, a, b);
    return d;
}

std::uint32_t IntegerDraw()
{
    return global_xorshift_next();
}

CBillboard* AddParticle(const char* texture, CBillboard* billboard)
{
    CBillboard* added = AddBillboardWithTexture(texture, billboard);
    if (added && !added->texture) WarnOnce("picture", texture);
    return added;
}

BillboardDesc Desc(const D3DXVECTOR3& position, float width, float height, float rotation, D3DCOLOR colour,
                   const D3DXVECTOR4& uv)
{
    BillboardDesc d;
    MakeBillboardDesc(d, position, D3DXVECTOR2(width, height), colour, uv, rotation);
    return d;
}

void DrawOwnedElement(CBillboard* element)
{
    IDirect3DDevice9* device = EffectDevice();
    if (!device) return;
    RenderStateGuard lighting(device, D3DRS_LIGHTING, FALSE);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, &identity);
    if (element) element->Draw();
}

void FadeInOut(CBillboard& billboard, float in, float out)
{
    billboard.alphaChannel.Set(AnimFadeInOut, EaseLinear, in, out);
}

void HoldingSheet(CBBSprite& sprite, int side, int frames, int first, double cycle)
{
    SpriteSheet& sheet = sprite.sheet;
    sheet.mode = 2;
    sheet.cycle = cycle;
    sheet.cellWidth = sheet.cellHeight = 1.0f / float(side);
    sheet.columns = sheet.rows = std::uint32_t(side);
    sheet.frameCount = frames;
    sheet.firstFrame = first;
    sheet.curve = EaseLinear;
}

void WarnOnce(const char* what, const char* name)
{
    const std::string shown = name ? name : "";
    LogOnce(std::string(what) + ":" + shown, "efEffect: warning: missing " + std::string(what) + "(" + shown + ")");
}

void LogOnce(const std::string& key, const std::string& line)
{
    if (warned_names().insert(key).second) log_write_line(line.c_str());
}

void ClearWarnings()
{
    warned_names().clear();
}

} // namespace efEffect
