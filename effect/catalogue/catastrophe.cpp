#include "effect/catalogue/catastrophe.h"

#include "effect/burst/random.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/special_fire.h"
#include "effect/catalogue/tubes.h"

#include <cmath>

namespace efEffect {
namespace {

// The area the stones and eruptions cover, per unit of size.
constexpr float area_radius = 45;
// The height above the centre every stone rises to, whatever the size.
constexpr float stone_top = 112.5f;

} // namespace

CCatastrophe::CCatastrophe(const D3DXVECTOR3& P, float K) : CCatalogueEffect(effect_layer_none), centre(P), size(K)
{
    // Kept for the whole spell, so that every explosion finds it loaded.
    Preload({"explo_16"});
}

CCatastrophe::~CCatastrophe()
{
    CFieldFade::Create(1.0, 1.0f, 0);
}

bool CCatastrophe::Update(double dt)
{
    const double t = time;
    const float K = size;
    const D3DXVECTOR3& P = centre;
    if (t < 4.4)
        for (std::uint32_t n = EmissionCount(t, dt, 0.03), i = 0; i < n; ++i) {
            const char* mesh = (IntegerDraw() & 1u) ? "effect\\space_stone02" : "effect\\space_stone01";
            const float s = (1.2f + 0.6f * Uniform()) * K;
            const float s2 = (0.7f + 0.7f * Uniform()) * s;
            const float a = effect_turn * Uniform();
            const float rho = area_radius * K * std::sqrt(Uniform());
            // It starts buried as deep as it is tall.
            const float h = 22.5f * s2;
            const D3DXVECTOR3 start(P.x + rho * std::cos(a), P.y - h, P.z + rho * std::sin(a));
            const float spin = 2.4f * effect_half_turn * Uniform() - 1.2f * effect_half_turn;
            const double life = (0.8 + 0.4 * RandomFraction()) * 3;
            new CCatasStone(mesh, D3DXVECTOR3(s, s2, s), start, h + stone_top, spin, life);
            PlaySounds({(IntegerDraw() & 1u) ? "ef060" : "ef073"});
        }
    if (t >= 0.55 && t < 6.0)
        for (std::uint32_t n = EmissionCount(t, dt, 0.1), i = 0; i < n; ++i) {
            const float r = Uniform();
            const float a = effect_turn * Uniform();
            const D3DXVECTOR3 at = P + area_radius * K * r * D3DXVECTOR3(std::cos(a), 0, std::sin(a));
            const double life = 0.5 + 0.4 * RandomFraction();
            const float width = (0.2f + 0.2f * Uniform()) * area_radius * K;
            const float height = (0.4f + 0.4f * Uniform()) * area_radius * K;
            SpawnStoneBurst(at, bursts & 1, life, width, height, true);
            for (int e = 0; e < 3; ++e) {
                const float reach = 54 * K * std::sqrt(Uniform());
                const float b = effect_turn * Uniform();
                const float blast = (0.2f + 0.2f * Uniform()) * area_radius * K;
                SpawnExplosionSprite(P + reach * D3DXVECTOR3(std::cos(b), 0, std::sin(b)), true, 1.0, blast, 0);
            }
            ++bursts;
            PlaySounds({(IntegerDraw() & 1u) ? "ef803" : "ef061"});
        }
    if (t - dt < 4.5)
        for (std::uint32_t n = EmissionCount(t, dt, 2.0), i = 0; i < n; ++i)
            PlaySounds({"ef077b", "ef147", "ef148"});
    return t < 7.5;
}

} // namespace efEffect
