// The ids that share one class or burst function with different constants.
#include "effect/burst/bursts.h"
#include "effect/dispatch/bodies.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace efEffect::dispatch {
namespace {

// Assigns one body to every id of a list.
void assign(body_table_t& t, std::initializer_list<int> ids, body_fn body)
{
    for (int id : ids)
        t[std::size_t(id)] = body;
}

void assign_range(body_table_t& t, int first, int last, body_fn body)
{
    for (int id = first; id <= last; ++id)
        t[std::size_t(id)] = body;
}

// Looks an id up in a table of {id, ...} rows; the rows are few, so a scan does.
template <class Row, std::size_t N> const Row& row_of(const Row (&rows)[N], int id)
{
    return *std::find_if(std::begin(rows), std::end(rows), [id](const Row& r) { return r.id == id; });
}

// CHealing (position, s, a second size, a factor, a colour, a mode and a float).
struct healing_t {
    int id;
    D3DCOLOR colour;
    int form; // 0: factor 0.9 mode 0; 1: factor 1.0 mode 4; 2: factor 1.0 mode 6 with 3.6 s
    bool second_from_param;
};
constexpr healing_t healing_rows[] = {
    {21, 0xc86464c8, 1, true},   {22, 0xc86464c8, 2, true},   {89, 0xc86464c8, 0, true},   {91, 0xc8c86496, 0, true},
    {514, 0xc8969632, 0, false}, {515, 0xc8969632, 1, false}, {516, 0xc8969632, 2, false}, {517, 0xc86464c8, 0, false},
    {518, 0xc86464c8, 1, false}, {519, 0xc86464c8, 2, false}, {520, 0xc8643296, 0, false}, {521, 0xc8643296, 1, false},
    {522, 0xc8643296, 2, false}, {523, 0xc8c83296, 0, false}, {524, 0xc8c83296, 1, false}, {525, 0xc8c83296, 2, false},
    {605, 0xc8a050f0, 1, true},  {606, 0xc8a050f0, 2, true},  {681, 0xc850c810, 0, true},  {682, 0xc850c810, 1, true},
    {683, 0xc850c810, 2, true},
};

CEffect* healing(const request_t& r)
{
    const healing_t& h = row_of(healing_rows, r.id);
    const float s = r.scale;
    const float second = h.second_from_param ? r.param : 2 * s;
    const float factor = h.form == 0 ? 0.9f : 1.0f;
    const float mode = h.form == 0 ? 0.0f : h.form == 1 ? 4.0f : 6.0f;
    const float extra = h.form == 2 ? 3.6f * s : 0.0f;
    CEffect* e = piece(S::CHealing, r).colour(h.colour).with({second, factor, mode, extra}).run();
    if (r.id == 89) piece(S::CCureBadStatus, r).colour(0x78ffffff).with({1.0f}).run();
    return e;
}

// CUpper (position, colour, 1.0, a sound flag 1, a layer, s).
struct upper_t {
    int id;
    D3DCOLOR colour;
    int layer;
};
constexpr upper_t upper_rows[] = {
    {43, 0xc8643296, 5},  {44, 0xc83232c8, 5},  {85, 0xc8000000, 5},  {86, 0xc8000000, 2},
    {350, 0xc8c83232, 5}, {351, 0xc8c86432, 5}, {352, 0xc8643296, 5}, {353, 0xc864f064, 5},
    {354, 0xc83232c8, 5}, {643, 0xc832c832, 5}, {644, 0xc8c83232, 2},
};

CEffect* upper(const request_t& r)
{
    const upper_t& u = row_of(upper_rows, r.id);
    // The stat-change marks show only while the request's param is exactly 0.
    if (r.id >= 350 && r.id <= 354 && r.param != 0.0f) return nullptr;
    return piece(S::CUpper, r).colour(u.colour).in_layer(u.layer).with({1.0f, 1.0f}).run();
}

CEffect* upper_enchant(const request_t& r)
{
    if (r.param == 0.0f) piece(S::CUpper, r).colour(0xc8000000).in_layer(5).with({r.param2, 1.0f}).run();
    return piece(S::CEffectEnchant, r).colour(0x64000000).sized(r.param2 * r.scale).run();
}

struct colour_row_t {
    int id;
    D3DCOLOR colour;
};

constexpr colour_row_t cure_rows[] = {
    {366, 0xa032c832}, {367, 0xa0c86496}, {368, 0xa0c86432}, {369, 0xa0969632},
    {370, 0xa064fa14}, {371, 0x78ffffff}, {621, 0xa05050ff}, {622, 0xa0c83232},
};

CEffect* cure(const request_t& r)
{
    return piece(S::CCureBadStatus, r).colour(row_of(cure_rows, r.id).colour).with({1.0f}).run();
}

constexpr colour_row_t downer_rows[] = {{38, 0xc8969632}, {357, 0xc8643296}, {358, 0xc832c832}, {359, 0xc83232c8}};

CEffect* downer(const request_t& r)
{
    return piece(S::CDowner, r).colour(row_of(downer_rows, r.id).colour).with({3.0f}).sized(r.scale + 1).run();
}

// CRevival (position, s, a count, a float, a flag).
CEffect* revival(const request_t& r)
{
    const float count = float(int(r.param));
    switch (r.id) {
    case 25: return piece(S::CRevival, r).with({count, r.scale, 1}).run();
    case 317: return piece(S::CRevival, r).with({count, 0, 0}).run();
    case 416: return piece(S::CRevival, r).with({3, 0, 1}).run();
    case 417: return piece(S::CRevival, r).with({4, 2, 1}).run();
    default: return piece(S::CRevival, r).with({8, 3, 1}).run();
    }
}

constexpr colour_row_t fire_ball_rows[] = {
    {110, 0xc8c85032}, {111, 0xc86464c8}, {112, 0xc8969632}, {113, 0xc8643296}, {119, 0xc8969632}, {120, 0xc8643296},
};

// CFireBall and CFireBreath2 (position, colour, param, start time, angle, s).
CEffect* fire_ball(const request_t& r)
{
    const S slot = r.id <= 113 ? S::CFireBall : S::CFireBreath2;
    return piece(slot, r)
        .colour(row_of(fire_ball_rows, r.id).colour)
        .with({r.param, float(r.start_time), r.orientation[0]})
        .run();
}

constexpr colour_row_t fire_burst_rows[] = {
    {121, 0xc832c832}, {122, 0xc8c85032}, {123, 0xc86464c8}, {124, 0xc8969632}, {125, 0xc8643296},
};

CEffect* fire_burst(const request_t& r)
{
    return piece(S::CFireBurst_Create, r).colour(row_of(fire_burst_rows, r.id).colour).run();
}

CEffect* ground_flame(const request_t& r)
{
    const D3DCOLOR colour = r.id == 126 ? 0xc8643296 : 0xc8c85032;
    return piece(S::CGroundFlame_Create, r).colour(colour).with({r.id == 143 ? 1.0f : 0.0f}).run();
}

// CCombo pairs: (inner, outer, mode, layer), then a glow ring.
CEffect* combo(const request_t& r)
{
    struct pair_t {
        D3DCOLOR inner, outer;
        float mode;
        int layer;
    };
    const auto run_pair = [&r](const pair_t& p) {
        piece(S::CCombo, r).colour(p.inner, p.outer).in_layer(p.layer).with({p.mode}).run();
    };
    switch (r.id) {
    case 7:
        run_pair({0x64c85050, 0x78c83232, 0, 5});
        run_pair({0x64000000, 0x78000000, 1, 2});
        piece(S::SpawnGlowRing, r).colour(0xc8c83232).in_layer(5).run();
        break;
    case 8:
        run_pair({0x643232c8, 0x783232c8, 0, 5});
        run_pair({0x32ffffff, 0x3cffffff, 1, 2});
        piece(S::SpawnGlowRing, r).colour(0xc83232c8).in_layer(5).run();
        break;
    case 10:
        EffectCreationGroupFlag = 1;
        run_pair({0x64c85050, 0x78c83232, 0, 5});
        run_pair({0x64c86432, 0x78502814, 1, 5});
        piece(S::SpawnGlowRing, r).colour(0xc8c86432).in_layer(5).run();
        EffectCreationGroupFlag = 0;
        break;
    case 178:
    case 179:
        EffectCreationGroupFlag = 1;
        run_pair(r.id == 178 ? pair_t{0x64c86432, 0x78c83232, 1, 5} : pair_t{0x646464c8, 0x783232c8, 1, 5});
        EffectCreationGroupFlag = 0;
        break;
    default: { // 331: the pair by param
        constexpr D3DCOLOR pairs[7][2] = {
            {0x646464c8, 0x786464c8}, {0x64c86432, 0x78c83232}, {0x646464c8, 0x783232c8}, {0x6464fa14, 0x78145014},
            {0x64969632, 0x78502814}, {0x64643296, 0x7828143c}, {0x64c86432, 0x78502814},
        };
        const int v = int(r.param);
        const auto& c = pairs[v >= 1 && v <= 6 ? v : 0];
        EffectCreationGroupFlag = 1;
        run_pair({c[0], c[1], 1, 5});
        EffectCreationGroupFlag = 0;
    }
    }
    return nullptr;
}

// 658: a combo, a mark and the enchantment it returns, coloured by variant.
CEffect* combo_enchant(const request_t& r)
{
    D3DCOLOR c = 0xc832c832, second = 0x78145014;
    switch (r.variant) {
    case 1: c = 0xc8c86432, second = 0x78c83232; break;
    case 4: c = 0xc8969632, second = 0x78502814; break;
    case 5: c = 0xc8643296, second = 0x7828143c; break;
    case 7: c = 0xc86464c8, second = 0x783232c8; break;
    default: break;
    }
    EffectCreationGroupFlag = 1;
    piece(S::CCombo, r).colour(halve_alpha(c), second).in_layer(5).with({1}).run();
    piece(S::CUpper, r).colour(c).in_layer(5).with({1.0f, 1.0f}).run();
    EffectCreationGroupFlag = 0;
    return piece(S::CEffectEnchant, r).colour(halve_alpha(c)).run();
}

// 591: two rings and two bursts in the colour of the variant.
CEffect* hokaku(const request_t& r)
{
    constexpr D3DCOLOR colours[8] = {0x64787878, 0x6efa5032, 0x823c3cfa, 0x6432c832,
                                     0x64789632, 0x785032a0, 0x6ec88232, 0x6e64a0dc};
    const D3DCOLOR c = colours[r.variant >= 1 && r.variant <= 7 ? r.variant : 0];
    const float s = r.scale;
    piece(S::CHokaku, r).colour(halve_alpha(c)).sized(1.3f * s).with({-1.0f, 1.0f}).run();
    piece(S::CHokaku, r).colour(c).sized(s).with({1.0f, 1.0f}).run();
    piece(S::SpawnEffectId591, r).colour(c).run();
    piece(S::SpawnEffectId591, r).colour(c).after(0.5).run();
    return nullptr;
}

// 584: the strike twice, the second 0.15 s after the first.
CEffect* strike_584(const request_t& r)
{
    piece(S::SpawnEffectId584, r).run();
    piece(S::SpawnEffectId584, r).after(0.15).run();
    return nullptr;
}

CEffect* magic_square(const request_t& r)
{
    const float s = r.scale;
    piece(S::CMagicSquare, r).colour(0x286464c8).sized(1.3f * s).with({-1.0f}).run();
    piece(S::CMagicSquare, r).colour(0x506464c8).sized(s).with({1.0f}).run();
    if (r.id == 9) {
        piece(S::SpawnGlowRing, r).colour(0xc83232c8).run();
        piece(S::SpawnGlowRing, r).colour(0xc86464c8).after(0.3).run();
        piece(S::SpawnGlowRing, r).colour(0xc86464c8).after(0.6).run();
    }
    return nullptr;
}

CEffect* bat_poison(const request_t& r)
{
    const float s = r.scale;
    if (r.id == 581) {
        piece(S::CBatPoison, r).colour(0xa0000000, 0x78000000).in_layer(2).sized(s / 3).with({0.6f}).run();
        piece(S::CBatPoison, r).colour(0xa0643296, 0x78643296).in_layer(5).sized(s / 3).with({0.6f}).run();
        return nullptr;
    }
    piece(S::CBatPoison, r).colour(0xa0c86496, 0x78c86496).in_layer(5).sized(s / 3).with({0.6f}).run();
    return nullptr;
}

CEffect* bat_fail_item(const request_t& r)
{
    const bool orange = r.id == 364;
    piece(S::CBatFailItem, r)
        .colour(orange ? 0xa0c86432 : 0xa0b4b4b4, orange ? 0x78c86432 : 0x78b4b4b4)
        .sized(r.scale / 3)
        .with({0.8f})
        .run();
    return nullptr;
}

// SpawnEffectId51 / 53 (position, a kind, a size, the whole request, a flag).
CEffect* kinds_51_53(const request_t& r)
{
    const S slot = r.id <= 52 ? S::SpawnEffectId51 : S::SpawnEffectId53;
    if (r.id == 51 || r.id == 53)
        piece(slot, r).sized(r.id == 51 ? 1.6f : 2.0f).with({3, 1}).run();
    else
        // The count goes on as the request gave it: the field truncates and bounds it.
        piece(slot, r).with({r.param, r.param2 != 0.0f ? 1.0f : 0.0f}).run();
    return nullptr;
}

// SpawnEffectId69..71 (position, direction, s, a flag, param).
CEffect* flights_69(const request_t& r)
{
    static constexpr S slots[3] = {S::SpawnEffectId69, S::SpawnEffectId70, S::SpawnEffectId71};
    int first = 69;
    float flag = r.param2 != 0.0f ? 1.0f : 0.0f;
    if (r.id >= 237 && r.id <= 239) first = 237, flag = 0;
    if (r.id >= 274 && r.id <= 276) first = 274, flag = 1;
    if (r.id >= 327 && r.id <= 329) first = 327, flag = 0;
    piece(slots[r.id - first], r).with({flag, r.param}).run();
    return nullptr;
}

CEffect* burst_492(const request_t& r)
{
    constexpr D3DCOLOR colours[][2] = {
        {0xa032c832, 0x7832c832}, {0xa0c86496, 0x78c86496}, {0xa0c86432, 0x78c86432},
        {0x78ffffff, 0x5affffff}, {0xa0643296, 0x78643296}, {0xa0505050, 0x78505050},
        {0xa0c83232, 0x78c83232}, {0xa0c85032, 0x78c85032}, {0xa03232c8, 0x783232c8},
    };
    const float s = r.scale;
    if (r.id == 582) {
        piece(S::SpawnEffectId492, r).colour(0x78000000, 0x5a000000).in_layer(2).with({s / 3}).run();
        piece(S::SpawnEffectId492, r).colour(0x78643296, 0x5a643296).in_layer(5).with({s / 3}).run();
        return nullptr;
    }
    const int row = r.id <= 498 ? r.id - 492 : r.id - 501 + 7;
    piece(S::SpawnEffectId492, r).colour(colours[row][0], colours[row][1]).in_layer(5).with({s / 3}).run();
    return nullptr;
}

CEffect* explosion_combo(const request_t& r)
{
    struct row_t {
        int id;
        D3DCOLOR colour;
        float size;
    };
    constexpr row_t rows[] = {
        {480, 0xc8c85032, 4}, {481, 0xc8c85032, 8},    {482, 0xc8c85032, 13},
        {483, 0xc8643296, 4}, {484, 0xc8643296, 8},    {485, 0xc8643296, 13},
        {486, 0xc8c85032, 4}, {489, 0xc8969632, 3.5f}, {490, 0xc8969632, 6},
    };
    const row_t& row = row_of(rows, r.id);
    piece(S::SpawnExplosionCombo, r).colour(row.colour).sized(row.size).run();
    return nullptr;
}

CEffect* area_bursts(const request_t& r)
{
    int kind = 2, step = r.id - 596;
    if (r.id >= 623) {
        constexpr int kinds[5] = {1, 7, 4, 6, 3};
        kind = kinds[(r.id - 623) / 3];
        step = (r.id - 623) % 3 + 1;
    }
    piece(S::SpawnAreaBursts, r).with({float(kind), float(step)}).run();
    return nullptr;
}

CEffect* trap(const request_t& r)
{
    constexpr D3DCOLOR colours[11] = {
        0xb4f01414, 0x6400ff00, 0x64ffff00, 0x78000000, 0xf02828ff, 0xf01e30ff,
        0xf02a1eff, 0xf03c14f0, 0xf01450f0, 0x64ffffff, 0x64ffffff,
    };
    const float flag_a = r.id >= 473 && r.id <= 477 ? 1.0f : 0.0f;
    const float flag_b = r.id == 479 ? 1.0f : 0.0f;
    return piece(S::CTrap, r).colour(colours[r.id - 469]).with({flag_a, flag_b}).run();
}

CEffect* point_cure(const request_t& r)
{
    struct row_t {
        int id;
        D3DCOLOR colour;
        float flag, factor;
    };
    constexpr row_t rows[] = {
        {213, 0xc8c86496, 0, 1.0f}, {214, 0xc8c85032, 1, 1.0f}, {676, 0xc864fa14, 0, 1.0f}, {677, 0xc864fa14, 1, 1.2f},
        {678, 0xc8ffd700, 0, 1.0f}, {679, 0xffff6446, 0, 1.0f}, {680, 0xffff6446, 1, 1.2f},
    };
    const row_t& row = row_of(rows, r.id);
    auto call = piece(S::CPointCure, r).colour(row.colour).with({row.flag, row.factor});
    if (r.id == 213 || r.id == 214) call.position.y += r.scale;
    return call.run();
}

// The pop-ups: the words of 687 and 688, and the numbers of 689..695.
CEffect* popup(const request_t& r)
{
    if (r.id <= 688) {
        piece(S::CPopup, r).with({r.id == 687 ? 10.0f : 11.0f}).run();
        return nullptr;
    }
    constexpr int styles[7] = {0, 3, 0, 1, 2, 3, 4};
    auto call = piece(S::CPopup, r).with({float(styles[r.id - 689]), r.param2 != 0.0f ? 1.0f : 0.0f});
    call.run();
    return nullptr;
}

CEffect* cut_in(const request_t& r)
{
    if (r.id == 657) {
        EffectCreationGroupFlag = 1;
        piece(S::CCutIn, r)
            .with(
                {float(int(r.param)), float(int(r.param2)), int(r.orientation[0]) < 0 ? 1.0f : 0.0f, r.scale, r.scale})
            .run();
        EffectCreationGroupFlag = 0;
        return nullptr;
    }
    const float number = r.id == 555 ? 10.0f : r.id == 556 ? 20.0f : float(r.number);
    piece(S::CCutIn, r).with({number, -1, 0, 1.0f, 1, 1}).run();
    return nullptr;
}

CEffect* twinkle_bomb(const request_t& r)
{
    piece(S::CreateCutIn, r)
        .with({float(int(r.param)), float(int(r.param2)), float(int(r.orientation[0])), r.id == 590 ? 1.0f : 0.0f})
        .run();
    return nullptr;
}

CEffect* falling_leaves(const request_t& r)
{
    constexpr const char* textures[4] = {"sakura", "maple", "ginkgo", "plume"};
    constexpr D3DCOLOR colours[4] = {0xd2ffffff, 0xe1ffffff, 0xe1ffffff, 0xd2ffffff};
    constexpr float leaf[4] = {0.5f, 0.8f, 0.7f, 0.8f};
    const int k = r.id - 701;
    auto call = piece(S::CSakura, r)
                    .colour(colours[k])
                    .with({120, 10 * r.scale, 2 * r.scale, r.position[1], r.param != 0.0f ? r.param : 2.0f, r.param2,
                           leaf[k] * r.scale});
    call.named(textures[k]).run();
    return nullptr;
}

CEffect* burst_177(const request_t& r)
{
    constexpr colour_row_t rows[] = {{177, 0xc8ffffff}, {558, 0xc8ff4646}, {559, 0xc8dcdc28},
                                     {560, 0xc8648cff}, {561, 0xc8a028ff}, {562, 0xc8c8c8c8}};
    piece(S::SpawnEffectId177, r).colour(row_of(rows, r.id).colour).run();
    return nullptr;
}

// A flash ring, spark balls and streaks that start when the flash says.
CEffect* flash_ring_hit(const request_t& r)
{
    struct row_t {
        int id;
        std::uint32_t rgb;
        D3DCOLOR sparks, streaks;
    };
    constexpr row_t rows[] = {
        {176, 0xdc4669, 0x8cc86432, 0xf0c83232}, {451, 0x32c832, 0x8c64fa14, 0xf0145014},
        {452, 0x969632, 0x8cc86432, 0xf03c3c14}, {607, 0x6464c8, 0x8c87cdeb, 0xf03232c8},
        {608, 0xc85032, 0x8cc86432, 0xf0c83232},
    };
    const row_t& row = row_of(rows, r.id);
    const float s = r.scale;
    const D3DXVECTOR3 p = position_of(r);
    const auto flash =
        piece(S::SpawnImpactFlashRing, r).colour(0x8c000000 | row.rgb, 0xc8000000 | row.rgb).with({s, s, r.param});
    flash.run();
    spark_balls(p, row.sparks, s, flash.result);
    SpawnHitStreaks(p, row.streaks, 1.2f * s, 12, 0.5f, 0.8, flash.result);
    return nullptr;
}

// A shine flash and the held burst of 114.
CEffect* shine_114(const request_t& r)
{
    struct row_t {
        int id;
        std::uint32_t inner, outer;
        D3DCOLOR colour;
        float flag_a, flag_b;
    };
    constexpr row_t rows[] = {
        {114, 0x6464c8, 0x3232c8, 0xc86464c8, 1, 0}, {115, 0x969632, 0xc86432, 0xc8969632, 1, 0},
        {116, 0xc86496, 0x643296, 0xc8643296, 1, 0}, {117, 0xc86496, 0x643296, 0xc8643296, 1, 1},
        {158, 0xc86496, 0x643296, 0xc8643296, 0, 0},
    };
    const row_t& row = row_of(rows, r.id);
    SpawnShineFlash(position_of(r), row.inner, 2 * r.scale, 0.5, row.outer, 0.0);
    return piece(S::SpawnEffectId114, r).colour(row.colour).with({row.flag_a, row.flag_b}).run();
}

CEffect* dark_magic(const request_t& r)
{
    const float s = r.scale;
    switch (r.id) {
    case 345: piece(S::CDarkMagic, r).with({1.0f, 2.5f * s, 0, 0, 0, 1}).run(); break;
    case 347: piece(S::CDarkMagic, r).with({1.0f, 2.5f * s, 1, 20, 1, 1}).run(); break;
    default: piece(S::CDarkMagic, r).with({1.0f, 2.5f * s, 1, 16, 0, 1}).run(); break;
    }
    return nullptr;
}

CEffect* heal(const request_t& r)
{
    const float factor = r.param2 != 0.0f ? r.param2 : 1.0f;
    switch (r.id) {
    case 318: piece(S::CHeal, r).colour(0xc828c828).with({factor, 0, 0}).run(); return nullptr;
    case 319: piece(S::CHeal, r).colour(0xc85014f0).with({factor, 0, 0}).run(); return nullptr;
    default:
        return piece(S::CHeal, r)
            .colour(r.id == 348 ? 0xc85050f0 : 0xc89664f0)
            .with({factor, float(int(r.param)), 1})
            .run();
    }
}

CEffect* spark_strike(const request_t& r)
{
    const float s = r.scale;
    const float huge = std::numeric_limits<float>::max();
    switch (r.id) {
    case 321: piece(S::SpawnSparkStrike, r).with({r.param, r.orientation[0], 1.0f, 0, 0, 4}).run(); break;
    case 322: piece(S::SpawnSparkStrike, r).with({r.param, r.orientation[0], 1.4f, 1.5f * s, 0, 4}).run(); break;
    case 323: piece(S::SpawnSparkStrike, r).with({r.param, r.orientation[0], 3.0f, 2 * s, 1, 4}).run(); break;
    case 468: piece(S::SpawnSparkStrike, r).with({huge, huge, 3.0f, 2 * s, 1, 4}).run(); break;
    case 595: piece(S::SpawnSparkStrike, r).with({huge, huge, 3.0f, 0, 1, 4}).run(); break;
    default: piece(S::SpawnSparkStrike, r).with({huge, huge, 3.0f, 0, 1, 3}).run(); break;
    }
    return nullptr;
}

CEffect* burst_308(const request_t& r)
{
    const float s = r.scale;
    constexpr float first[3] = {1.0f, 1.4f, 3.0f};
    const float second[3] = {0, 1.5f * s, 2 * s};
    const int k = r.id - 308;
    piece(S::SpawnEffectId308, r).with({r.param, r.orientation[0], first[k], second[k], k == 2 ? 1.0f : 0.0f}).run();
    return nullptr;
}

CEffect* arrow(const request_t& r)
{
    const float s = r.scale;
    const int k = r.id - 271;
    const float size[3] = {0.2f * s, 0.3f * s, 0.4f * s};
    const float second[3] = {0, 0, 3 * s};
    piece(S::CArrow_Create, r).with({size[k], second[k], float(k + 1), r.param}).run();
    return nullptr;
}

CEffect* burst_534(const request_t& r)
{
    constexpr float values[3][2] = {{0.45f, 4.5f}, {0.6f, 5.5f}, {0.75f, 6.5f}};
    const auto& v = values[r.id - 534];
    piece(S::SpawnEffectId534, r).with({r.orientation[0], v[0], v[1]}).run();
    return nullptr;
}

CEffect* skill(const request_t& r)
{
    const float big = std::max(3.0f, r.scale);
    if (r.id == 511) {
        piece(S::CSkill, r).colour(0x6464c8).with({1.0f, big, 4 * big}).run();
        return nullptr;
    }
    constexpr D3DCOLOR colours[8] = {0xc8ffffff, 0xc8c85032, 0xc86464c8, 0xa064fa14,
                                     0xc8969632, 0xc8643296, 0xc8c86432, 0xc86464c8};
    const D3DCOLOR c = r.variant >= 1 && r.variant <= 7 ? colours[r.variant] : colours[0];
    piece(S::CSkill, r).colour(c).with({1.2f, big, 4 * big}).run();
    return nullptr;
}

CEffect* move_fire(const request_t& r)
{
    piece(S::CMoveFire, r).colour(r.id == 526 ? 0xa0c85032 : 0x786464c8).with({r.param}).run();
    return nullptr;
}

CEffect* bubble_poison(const request_t& r)
{
    piece(S::CBubblePoison, r).toward(heading(r.orientation[0])).colour(r.id == 576 ? 0xc832c832 : 0xc8c86432).run();
    return nullptr;
}

// The bodies that pass a fixed size in place of the request's scale.
CEffect* fixed_size(const request_t& r)
{
    switch (r.id) {
    case 46:
    case 529: piece(S::SpawnEffectId46, r).sized(3).run(); break;
    case 61: piece(S::SpawnEffectId61, r).sized(15).run(); break;
    case 62: piece(S::SpawnEffectId62, r).sized(15).run(); break;
    case 488: piece(S::SpawnEffectId488, r).sized(3).run(); break;
    case 528: piece(S::SpawnEffectId333, r).sized(2).run(); break;
    default: // 530
        piece(S::SpawnEffectId335, r).sized(4).run();
        break;
    }
    return nullptr;
}

CEffect* knife_slash(const request_t& r)
{
    const bool long_slash = r.id == 389;
    piece(S::SpawnKnifeSlash, r)
        .colour(0xa06464c8)
        .with({long_slash ? 24.0f : 16.0f, 8, 0.03f, long_slash ? 1.0f : 0.0f})
        .run();
    return nullptr;
}

CEffect* glaciation(const request_t& r)
{
    const float s = r.scale;
    switch (r.id) {
    case 49: return piece(S::CGlaciation, r).sized(1).with({0.6f}).run();
    case 338: return piece(S::CGlaciation, r).sized(s / 5).with({1.3f}).run();
    default: // 563
        return piece(S::CGlaciation, r).sized(0.5f).with({0.6f}).run();
    }
}

CEffect* thunder_volt(const request_t& r)
{
    const float s = r.scale;
    if (r.id == 342) return piece(S::CThunderVolt, r).sized(2 * s / 3).with({0}).run();
    auto call = piece(S::CThunderVolt, r).sized(s).with({r.id == 127 ? 1.0f : 0.0f, r.param, float(r.start_time)});
    call.position = D3DXVECTOR3(r.position[0], 0.3f, r.position[2] - 1);
    return call.run();
}

} // namespace

void add_family_bodies(body_table_t& t)
{
    assign(t, {21, 22, 89, 91, 605, 606, 681, 682, 683}, &healing);
    assign_range(t, 514, 525, &healing);
    assign(t, {43, 44, 85, 86, 350, 351, 352, 353, 354, 643, 644}, &upper);
    t[372] = &upper_enchant;
    assign(t, {366, 367, 368, 369, 370, 371, 621, 622}, &cure);
    assign(t, {38, 357, 358, 359}, &downer);
    assign(t, {25, 317, 416, 417, 418}, &revival);
    assign(t, {110, 111, 112, 113, 119, 120}, &fire_ball);
    assign_range(t, 121, 125, &fire_burst);
    assign(t, {97, 126, 143}, &ground_flame);
    assign(t, {7, 8, 10, 178, 179, 331}, &combo);
    t[658] = &combo_enchant;
    assign(t, {9, 512}, &magic_square);
    t[591] = &hokaku;
    t[584] = &strike_584;
    assign(t, {34, 581}, &bat_poison);
    assign(t, {37, 364}, &bat_fail_item);
    assign(t, {51, 52, 53, 54}, &kinds_51_53);
    assign(t, {69, 70, 71, 237, 238, 239, 274, 275, 276, 327, 328, 329}, &flights_69);
    assign(t, {492, 493, 494, 495, 496, 497, 498, 501, 502, 582}, &burst_492);
    assign(t, {480, 481, 482, 483, 484, 485, 486, 489, 490}, &explosion_combo);
    assign_range(t, 597, 599, &area_bursts);
    assign_range(t, 623, 637, &area_bursts);
    assign_range(t, 469, 479, &trap);
    assign(t, {213, 214, 676, 677, 678, 679, 680}, &point_cure);
    assign_range(t, 687, 695, &popup);
    assign(t, {555, 556, 557, 657}, &cut_in);
    assign(t, {406, 590}, &twinkle_bomb);
    assign_range(t, 701, 704, &falling_leaves);
    assign(t, {177, 558, 559, 560, 561, 562}, &burst_177);
    assign(t, {176, 451, 452, 607, 608}, &flash_ring_hit);
    assign(t, {114, 115, 116, 117, 158}, &shine_114);
    assign(t, {345, 346, 347, 459}, &dark_magic);
    assign(t, {318, 319, 348, 349}, &heal);
    assign(t, {321, 322, 323, 468, 595, 596}, &spark_strike);
    assign_range(t, 308, 310, &burst_308);
    assign_range(t, 271, 273, &arrow);
    assign_range(t, 534, 536, &burst_534);
    assign(t, {510, 511}, &skill);
    assign(t, {526, 527}, &move_fire);
    assign(t, {576, 577}, &bubble_poison);
    assign(t, {46, 529, 61, 62, 488, 528, 530}, &fixed_size);
    assign(t, {66, 389}, &knife_slash);
    assign(t, {49, 338, 563}, &glaciation);
    assign(t, {102, 127, 342}, &thunder_volt);
}

} // namespace efEffect::dispatch
