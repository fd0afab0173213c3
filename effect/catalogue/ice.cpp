#include "effect/catalogue/ice.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/burst/shards.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "graphics/texture/texture.h"

#include <cmath>
#include <string>
#include <string_view>

namespace efEffect {
namespace {

constexpr float ice_turn = 6.2831855f;
constexpr float ice_half_pi = 1.5707964f;
constexpr float ice_quarter_turn = 0.7853982f;
constexpr D3DCOLOR ice_blue = 0x006464C8;

float EaseFullAlpha(double)
{
    return 1.0f;
}

struct ice_dome_t {
    std::array<D3DXVECTOR3, 25> directions{};
    bool built = false;
    int builds = 0;
};

ice_dome_t& ice_dome()
{
    static ice_dome_t dome;
    return dome;
}

void build_ice_dome()
{
    ice_dome_t& dome = ice_dome();
    if (dome.built) return;
    auto& d = dome.directions;
    d[0] = D3DXVECTOR3(0, 1, 0);
    int k = 1;
    const struct {
        int count;
        float elevation, first;
    } bands[] = {
        {3, 3 * ice_turn / 16, 0},
        {6, ice_turn / 8, ice_turn / 6},
        {9, ice_turn / 16, ice_turn / 12},
        {6, 0, ice_turn / 18},
    };
    for (const auto& band : bands)
        for (int i = 0; i < band.count; ++i)
            DirectionFromAngles(&d[std::size_t(k++)], band.elevation,
                                band.first + ice_turn * float(i) / float(band.count));
    dome.built = true;
    ++dome.builds;
}

// The file name of a texture without its folder and extension (at most 511 characters), in
// `out`; a crystal shatters by the dozen a frame, so no string is made for it.
const char* ice_texture_name(const D3DTexture* texture, char (&out)[512])
{
    out[0] = '\0';
    if (!texture) return out;
    std::string_view name = texture->name;
    const auto slash = name.find_last_of("\\/");
    if (slash != std::string_view::npos) name = name.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    name = name.substr(0, sizeof out - 1);
    name.copy(out, name.size());
    out[name.size()] = '\0';
    return out;
}

// The triangle shards of a crystal where it stands, its texture rectangle carried over.
void ice_shards(CEffectModel& m)
{
    char texture[512];
    ice_texture_name(m.texture, texture);
    D3DXMATRIX uv;
    const D3DXVECTOR3 scaling(m.uvRect.z - m.uvRect.x, m.uvRect.w - m.uvRect.y, 0);
    const D3DXVECTOR3 translation(m.uvRect.x, m.uvRect.y, 0);
    D3DXMatrixTransformation(&uv, nullptr, nullptr, &scaling, nullptr, nullptr, &translation);
    // A two-coordinate texture transform takes its translation from the third row.
    uv._31 = uv._41;
    uv._32 = uv._42;
    D3DXMATRIX world;
    m.BuildWorldMatrix(world);
    SpawnTriangleShards(m.mesh, texture, m.layer, &world, &uv, 1.0, 13.0f);
}

CBBAfter* ice_streak(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float size, D3DCOLOR colour, double lifetime)
{
    CBBAfter* streak = SpawnCrossStreak(from, to, size, colour, lifetime);
    if (streak) streak->afterImageDuration = lifetime / 3;
    return streak;
}

// The invisible billboard of a screen area: never handed to a layer.
CBillboard* ice_area(const D3DXVECTOR3& at, double lifetime, float width, float anchor_y, const D3DXVECTOR2& to,
                     EaseCurve curve)
{
    BillboardDesc d = Desc(at, width, 0, 0, 0xFFFFFFFF);
    d.anchorY = anchor_y;
    auto* area = new CBillboard(lifetime, d, 5);
    area->sizeChannel.Set(AnimLerp2D, curve, to);
    return area;
}

} // namespace

void SpawnIceGlow(const D3DXVECTOR3& at, double lifetime, float size, D3DCOLOR colour, double age)
{
    auto* glow = SpawnParticle<CBillboard>("ball_02", lifetime, Desc(at, size, size, 0, colour), 5);
    if (!glow) return;
    FadeInOut(*glow, 0.1f, 0.9f);
    glow->zEnable = 0;
    glow->age = age;
}

void SpawnIceWind(const D3DXVECTOR3& at, D3DCOLOR colour, double lifetime, float m)
{
    SpawnWindPuff(at, colour, lifetime, 0.4f * m, m, 2);
    SpawnWindPuff(at, colour, lifetime, 0.2f * m, 0.7f * m, 2);
}

float EaseRiseSqrt15(double t)
{
    return t < 0.15 ? float(std::sqrt(t / 0.15)) : 1.0f;
}

float EaseRiseSqrt20(double t)
{
    return t < 0.2 ? float(std::sqrt(t / 0.2)) : 1.0f;
}

float EaseRiseSqrt40(double t)
{
    return t < 0.4 ? float(std::sqrt(t / 0.4)) : 1.0f;
}

void AppendAreaRect(const CBillboard* area, std::vector<RECT>& rects)
{
    if (!area) return;
    float r[4];
    area->GetScreenRect(r);
    rects.push_back(RECT{LONG(r[0]), LONG(r[1]), LONG(r[2]), LONG(r[3])});
}

void AdvanceAreas(std::vector<CBillboard*>& areas, double dt)
{
    for (CBillboard*& area : areas) {
        if (!area) continue;
        area->age += dt;
        if (!area->Animate(dt)) {
            delete area;
            area = nullptr;
        }
    }
}

CEffectModel* SpawnIceCrystal(const D3DXVECTOR3& base, double lifetime, float width, float height,
                              const D3DXVECTOR3& axis, int user_value, CEffectModel::end_callback_t end,
                              EaseCurve growth)
{
    ModelDesc d;
    d.position = base;
    d.scale = D3DXVECTOR3(width, 0, width);
    d.angle = 0;
    d.topColor = d.bottomColor = ice_blue;
    d.uvRect = D3DXVECTOR4(0, 0, 2, 3);
    auto* crystal = new CEffectModel(lifetime, d, 5);
    const std::uint32_t sides = 3 + (IntegerDraw() & 1u);
    if (!crystal->mesh.CreateSphere(sides, 2, 0, 3.1415927f)) {
        delete crystal;
        return nullptr;
    }
    if (!LoadEffectTexture(&crystal->texture, "ice_00")) WarnOnce("picture", "ice_00");
    crystal->endCallback = end;
    crystal->userValue = user_value;
    crystal->mesh.SetAlphaGradient(255, -240, EaseLinear);
    crystal->channels.alpha.Set(AnimLerp1D, EaseFullAlpha, 1.0f);
    const float u0 = 0.1f * Uniform();
    const float v0 = 0.1f + 0.2f * Uniform();
    crystal->channels.uvRect.Set(AnimLerp4D, EaseLinear, D3DXVECTOR4(u0, v0, 2, 3));
    crystal->alignToAxis = 1;
    crystal->axis = axis;
    crystal->channels.scale.Set(AnimLerp3D, growth, D3DXVECTOR3(width, height, width));
    return crystal;
}

bool ShatterIceModel(CEffectModel* m)
{
    ice_shards(*m);
    const int c = m->userValue;
    if (c == 0) return false;
    const float z = float(c);
    const D3DXVECTOR3 q = m->position;
    for (int i = 0; i < 2; ++i) {
        const double d = 0.7 + 0.4 * Uniform();
        const float w = 0.6f + 0.6f * Uniform();
        const std::uint32_t alpha = 80 + IntegerDraw() % 100;
        const float distance = (0.7f + 0.6f * Uniform()) * z;
        D3DXVECTOR3 e;
        RandomUnitVector(&e);
        ice_streak(q, q + e * distance + D3DXVECTOR3(0, distance, 0), w, (alpha << 24) + 0x6464C8, d);
    }
    constexpr float rise[4] = {2, 2, 1, 1};
    for (float k : rise) {
        const float chip = (0.1f - 0.06f * Uniform()) * z;
        const double d = 0.4 + 0.1 * RandomFraction();
        const float rotation = ice_turn * Uniform();
        auto* b = SpawnParticle<CBillboard>("ice_01", d, Desc(q, chip, chip, rotation, 0xC86464C8), 5);
        const float a = ice_turn * Uniform();
        const float distance = (0.7f + 0.6f * Uniform()) * z;
        if (!b) continue;
        b->positionChannel.Set(
            AnimLerp3D, EaseSqrt,
            D3DXVECTOR3(q.x + distance * std::cos(a), q.y + k * distance, q.z + distance * std::sin(a)));
        FadeInOut(*b, 0.1f, 0.7f);
        b->zEnable = 0;
        b->age = -0.15 * RandomFraction();
    }
    return false;
}

bool ShatterIceShard(CEffectModel* m)
{
    ice_shards(*m);
    const int c = m->userValue;
    if (c == 0) return false;
    const D3DXVECTOR3 q = m->position;
    for (int i = 0; i < 2; ++i) {
        const double d = 0.7 + 0.4 * Uniform();
        const float w = 0.6f + 0.6f * Uniform();
        const float distance = (0.7f + 0.6f * Uniform()) * float(c);
        const std::uint32_t alpha = 80 + IntegerDraw() % 100;
        const float a = ice_turn * Uniform();
        const float b = ice_turn * Uniform();
        D3DXVECTOR3 e;
        DirectionFromAngles(&e, a, b);
        ice_streak(q, q + e * distance, w, (alpha << 24) + 0x6464C8, d);
    }
    return false;
}

void SpawnCrossGlint(const D3DXVECTOR3& q, D3DCOLOR colour, double lifetime, float size, float rotation, double delay)
{
    if (auto* cross = SpawnParticle<CBillboard>("cross_01", lifetime, Desc(q, 0, 0, rotation, colour), 5)) {
        cross->sizeChannel.Set(AnimLerp2D, EaseSinHalf, D3DXVECTOR2(size, size));
        FadeInOut(*cross, 0.1f, 0.6f);
        cross->zEnable = 0;
        cross->age = -delay;
    }
    const D3DCOLOR halo_colour = WithAlpha(colour, AlphaOf(colour) / 3);
    if (auto* halo =
            SpawnParticle<CBillboard>("circle_01", lifetime, Desc(q, 0.3f * size, 0.3f * size, 0, halo_colour), 5)) {
        halo->sizeChannel.Set(AnimLerp2D, EaseSinHalf, D3DXVECTOR2(0.4f * size, 0.4f * size));
        FadeInOut(*halo, 0.1f, 0.6f);
        halo->zEnable = 0;
        halo->age = -delay;
    }
}

// The needle row.

CIceNeedle::CIceNeedle(const D3DXVECTOR3& position_, int count_, bool registered, double start_time, float facing_,
                       float size_)
    : CCatalogueEffect(5, start_time, registered ? 5 : 0), position(position_), facing(facing_), size(size_),
      count(count_ < 1 ? 1 : count_)
{
    D3DXVECTOR3 tilt(facing, 3, 0);
    D3DXVec3Normalize(&tiltAxis, &tilt);
    Preload({"ice_00", "cross_00", "wind_00"});
}

CIceNeedle::~CIceNeedle()
{
    for (CBillboard* area : areas)
        delete area;
}

CIceNeedle* CIceNeedle::Create(const halvex::core::EffectRequest& r)
{
    const int first = int(std::trunc(r.param));
    const float facing = r.param < 0 ? -r.orientation[0] : r.orientation[0];
    return new CIceNeedle(D3DXVECTOR3(r.position[0], r.position[1], r.position[2]), first < 0 ? -first : first, false,
                          r.start_time, facing, r.scale);
}

void CIceNeedle::Needle(int k)
{
    const float z = size * float(count + 1 + k) / float(2 * count);
    const D3DXVECTOR3 foot(position.x + 1.5f * z * facing * float(k), position.y + 0.3f, position.z);
    const double lag = time - needleInterval * k;

    const D3DXVECTOR3 area_at = facing == 0 ? foot : D3DXVECTOR3(foot.x + 0.8f * facing * z, foot.y, foot.z);
    const D3DXVECTOR2 area_size = facing == 0 ? D3DXVECTOR2(1.5f * z, 3.45f * z) : D3DXVECTOR2(2.1f * z, 3.45f * z);
    CBillboard* area = ice_area(area_at, needleLife, z, 1.0f, area_size, EaseRiseSqrt20);
    area->age = lag;
    areas.push_back(area);

    constexpr float heights[5] = {2.3f, 1.5f, 1.5f, 1.0f, 1.0f};
    constexpr float lean[5] = {0, -1, 1, -2, 2};
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, -0.3f * facing);
    for (int j = 0; j < 5; ++j) {
        D3DXVECTOR3 axis = tiltAxis;
        axis.x = lean[j] * tiltAxis.x;
        D3DXVECTOR3 turned;
        D3DXVec3TransformNormal(&turned, &axis, &turn);
        CEffectModel* crystal = SpawnIceCrystal(foot, needleLife, z, 3 * z * heights[j], turned, int(2 * z),
                                                ShatterIceModel, EaseRiseSqrt20);
        if (crystal) crystal->time = lag;
    }
    SpawnIceGlow(foot, needleLife, 1.4f * z, 0xA0643296);
    SpawnIceGlow(foot, needleLife, 1.4f * z, 0xA06464C8);
    const float m = 2.8f * z * (0.8f + 0.4f * Uniform());
    SpawnIceWind(foot, 0xB4FFFFFF, needleLife, m);
    PlayEffectSound("ef051", 100, 0);
    ++made;
}

bool CIceNeedle::Update(double dt)
{
    AdvanceAreas(areas, dt);
    if (made < count) {
        std::uint32_t n = EmissionCount(time, dt, needleInterval);
        if (made == 0 && n == 0) n = 1;
        for (std::uint32_t i = 0; i < n && made < count; ++i)
            Needle(made);
    }
    if (time >= needleLife) PlayEffectSound("ef095", 100, 0);
    return time < (count - 1) * needleInterval + needleLife;
}

void CIceNeedle::CollectScreenRects(std::vector<RECT>& rects)
{
    for (const CBillboard* area : areas)
        AppendAreaRect(area, rects);
}

// The pillar.

CIceSpecial::CIceSpecial(const halvex::core::EffectRequest& r)
    : CCatalogueEffect(5, r.start_time, 0), top(r.position[0], r.position[1] + 52.5f * r.scale, r.position[2]),
      height(52.5f * r.scale), width(2.25f * r.scale)
{
}

CIceSpecial::~CIceSpecial()
{
    for (CBillboard* area : areas)
        delete area;
}

CIceSpecial* CIceSpecial::Create(const halvex::core::EffectRequest& r)
{
    const float s = r.scale;
    const float needle = 1.5f * s, w = 2.25f * s;
    for (int j = 0; j < 6; ++j) {
        const float y = r.position[1] + 6 * s * float(5 - j);
        const double start = -0.04 * j;
        new CIceNeedle(D3DXVECTOR3(r.position[0] + w, y, r.position[2]), 1, true, start, 1, needle);
        new CIceNeedle(D3DXVECTOR3(r.position[0] - w, y, r.position[2]), 1, true, start, -1, needle);
        new CIceNeedle(D3DXVECTOR3(r.position[0], y, r.position[2]), 1, true, start, 0, w);
    }
    return new CIceSpecial(r);
}

bool CIceSpecial::Update(double dt)
{
    AdvanceAreas(areas, dt);
    if (areas.empty())
        areas.push_back(ice_area(top + D3DXVECTOR3(0, 0.3f, 0), lifetime, 1.5f * width, -1.0f,
                                 D3DXVECTOR2(3 * width, 0.5f * height), EaseRiseSqrt40));
    return time < lifetime;
}

void CIceSpecial::CollectScreenRects(std::vector<RECT>& rects)
{
    for (const CBillboard* area : areas)
        AppendAreaRect(area, rects);
}

// The glaciation.

const std::array<D3DXVECTOR3, 25>& GlaciationDome()
{
    build_ice_dome();
    return ice_dome().directions;
}

int GlaciationDomeBuilds()
{
    return ice_dome().builds;
}

void ResetGlaciationDome()
{
    ice_dome() = ice_dome_t{};
}

CGlaciation::CGlaciation(const D3DXVECTOR3& position_, double formation_time, double delay, float size_)
    : CCatalogueEffect(5, 0.0), formationTime(formation_time), position(position_), size(size_)
{
    if (size >= 1) {
        area = new CBillboard(formationTime, Desc(position, 100, 100, 0, 0xFFFFFFFF), 5);
    } else {
        area = ice_area(position, formationTime, 0, 1.0f, D3DXVECTOR2(12 * size, 12 * size), EaseRiseSqrt15);
    }
    build_ice_dome();
    Preload({"ice_00", "cross_00", "wind_00"});
    PlayEffectSound("ef376", 100, delay);
    PlayEffectSound("ef051", 100, delay);
    time = -delay;
}

CGlaciation::~CGlaciation()
{
    delete area;
}

bool CGlaciation::Update(double dt)
{
    if (!area) return false;
    area->age += dt;
    area->Animate(dt);
    const double before = time - dt;
    if (before < 0.6) {
        const std::uint32_t n = EmissionCount(time, dt, 0.1);
        for (std::uint32_t i = 0; i < n; ++i) {
            const double d = 0.7 + 0.2 * Uniform();
            SpawnIceWind(position, 0xC8FFFFFF, d, 23.8f * size * (0.8f + 0.4f * Uniform()));
        }
    }
    if (made < 25) {
        const std::uint32_t n = EmissionCount(time, dt, 0.01);
        const auto& dome = GlaciationDome();
        for (std::uint32_t i = 0; i < n && made < 25; ++i) {
            const float w = 3 * size * (0.8f + 0.4f * Uniform());
            const D3DXVECTOR3 a = dome[std::size_t(made)];
            const float h = (std::asin(a.y) / ice_half_pi + 1) * 12 * size;
            const double d = formationTime - time;
            SpawnIceCrystal(position, d, w, h, a, int(17 * size));
            SpawnIceGlow(position + a * (h * std::sqrt(Uniform())), d, 0.8f * w, 0xA0643296);
            SpawnIceGlow(position + a * (h * std::sqrt(Uniform())), d, 0.8f * w, 0xA06464C8);
            const double glint_life = 1.5 + 0.7 * Uniform();
            const float elevation = ice_turn * Uniform();
            const float azimuth = ice_turn * Uniform();
            D3DXVECTOR3 e;
            DirectionFromAngles(&e, elevation, azimuth);
            const float spread = 8.5f * size * (1 + 0.5f * Uniform());
            const float reach = spread * std::sqrt(Uniform());
            const float glint = (2 + 2 * Uniform()) * size;
            SpawnCrossGlint(position + D3DXVECTOR3(0, 8.5f * size, 0) + e * reach, 0xFF6464C8, glint_life, glint,
                            ice_quarter_turn, 0);
            ++made;
        }
    }
    if (made == 25 && time >= formationTime && before < formationTime)
        for (const char* sound : {"ef095", "ef376", "ef806", "ef803"})
            PlayEffectSound(sound, 100, 0);
    const double end = formationTime + 1.9;
    return !(time >= end && before < end);
}

void CGlaciation::CollectScreenRects(std::vector<RECT>& rects)
{
    if (time < formationTime) AppendAreaRect(area, rects);
}

CGlaciation* SpawnEffectId146(const halvex::core::EffectRequest& r)
{
    return new CGlaciation(D3DXVECTOR3(r.position[0], r.position[1], r.position[2] - 1), 1.3, 0, r.scale);
}

CEffectModel* SpawnEffectId487(const D3DXVECTOR3& q, const D3DXVECTOR3& lean, float s)
{
    const float w = 4 * s, h = 24 * s;
    D3DXVECTOR3 axis = lean + D3DXVECTOR3(0, 1, 0);
    D3DXVec3Normalize(&axis, &axis);
    CEffectModel* crystal = SpawnIceCrystal(q, 0.8, w, h, axis, int(17 * s));
    for (int i = 0; i < 2; ++i) {
        const double d = 0.7 + 0.2 * RandomFraction();
        SpawnIceWind(q, 0xC8FFFFFF, d, 7 * s * (0.8f + 0.4f * Uniform()));
    }
    SpawnIceGlow(q, 0.8, 1.2f * w, 0x406464C8);
    SpawnIceGlow(q + D3DXVECTOR3(0, Uniform() * h, 0), 0.8, 0.8f * w, 0xA0643296);
    SpawnIceGlow(q + D3DXVECTOR3(0, Uniform() * h, 0), 0.8, 0.8f * w, 0xA03232C8);
    const D3DXVECTOR3 at = q + D3DXVECTOR3(0, Uniform() * h, 0);
    const double life = 1.5 + 0.7 * RandomFraction();
    SpawnCrossGlint(at, 0xFF6464C8, life, (4 + 4 * Uniform()) * s, ice_quarter_turn, 0);
    PlayEffectSound("ef376", 100, 0);
    PlayEffectSound("ef051", 100, 0);
    PlayEffectSound("ef095", 100, 0.8);
    PlayEffectSound("ef376", 100, 0.8);
    return crystal;
}

void SpawnIceCrystalRow(const D3DXVECTOR3& p)
{
    SpawnEffectId487(p, D3DXVECTOR3(0, 0, 0), 0.55f);
    SpawnEffectId487(p + D3DXVECTOR3(-1, 0, -1), D3DXVECTOR3(-0.15f, 0, 0), 0.4f);
    SpawnEffectId487(p + D3DXVECTOR3(1, 0, -1), D3DXVECTOR3(0.15f, 0, 0), 0.4f);
    SpawnEffectId487(p + D3DXVECTOR3(-2, 0, 0), D3DXVECTOR3(-0.3f, 0, 0), 0.35f);
    SpawnEffectId487(p + D3DXVECTOR3(2, 0, 0), D3DXVECTOR3(0.3f, 0, 0), 0.35f);
}

} // namespace efEffect
