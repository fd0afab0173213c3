#include "sprite/bone/pose.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

namespace articulated::detail {
namespace {

constexpr float degrees_to_radians = -0.017453292f; // also turns the authoring tool's y-up angles

// Buffers of part values kept with their capacity, so evaluation stops allocating once one is
// large enough.
struct values_pool_t {
    std::mutex lock;
    std::vector<std::vector<CPartValues>> buffers;

    std::vector<CPartValues> take()
    {
        std::lock_guard<std::mutex> hold(lock);
        if (buffers.empty()) return {};
        std::vector<CPartValues> b = std::move(buffers.back());
        buffers.pop_back();
        return b;
    }
    void give(std::vector<CPartValues>&& b)
    {
        b.clear();
        std::lock_guard<std::mutex> hold(lock);
        buffers.push_back(std::move(b));
    }
};

values_pool_t& values_pool()
{
    static values_pool_t pool;
    return pool;
}

bool read_number(const key_selection_t& keys, float& out)
{
    if (keys.interpolates()) {
        out = CPose::InterpolateValue(keys);
        return true;
    }
    return RealOf(keys.left->value, out);
}

bool read_flag(const key_selection_t& keys, bool& out)
{
    if (keys.interpolates()) {
        out = CPose::InterpolateValue(keys) > 0.5f;
        return true;
    }
    const any::CAny& value = keys.left->value;
    const any::CAny converted = value.tag() == any::CAny::tag_bool ? value : value.as_bool();
    if (converted.tag() != any::CAny::tag_bool) return false;
    out = converted.bool_value();
    return true;
}

float* size_record(CPartValues& v)
{
    if (!v.size) {
        v.size.reset(new float[2]);
        v.size[0] = v.size[1] = std::numeric_limits<float>::quiet_NaN();
    }
    return v.size.get();
}

float* uv_record(CPartValues& v)
{
    if (!v.uv) v.uv.reset(new float[5]{0, 0, 0, 1, 1});
    return v.uv.get();
}

void apply_number(CPartValues& v, int kind, float x)
{
    switch (kind) {
    case ss::attr_posx: v.pos[0] = x; break;
    case ss::attr_posy: v.pos[1] = -x; break;
    case ss::attr_posz: v.pos[2] = x; break;
    case ss::attr_rotx: v.rot[0] = x * degrees_to_radians; break;
    case ss::attr_roty: v.rot[1] = x * degrees_to_radians; break;
    case ss::attr_rotz: v.rot[2] = x * degrees_to_radians; break;
    case ss::attr_sclx: v.scale[0] = x; break;
    case ss::attr_scly: v.scale[1] = x; break;
    case ss::attr_alph: v.alpha = x; break;
    case ss::attr_prio: v.prio = x; break;
    case ss::attr_pvtx: v.pivot[0] = x; break;
    case ss::attr_pvty: v.pivot[1] = x; break;
    case ss::attr_ancx: v.anchor[0] = x; break;
    case ss::attr_ancy: v.anchor[1] = -x; break;
    case ss::attr_sizx: size_record(v)[0] = x; break;
    case ss::attr_sizy: size_record(v)[1] = x; break;
    case ss::attr_uvtx: uv_record(v)[0] = x; break;
    case ss::attr_uvty: uv_record(v)[1] = x; break;
    case ss::attr_uvrz: uv_record(v)[2] = x * degrees_to_radians; break;
    case ss::attr_uvsx: uv_record(v)[3] = x; break;
    case ss::attr_uvsy: uv_record(v)[4] = x; break;
    case ss::attr_bndr: v.bounds = x; break;
    default: break;
    }
}

bool* flag_of(CPartValues& v, int kind)
{
    switch (kind) {
    case ss::attr_flph: return &v.flipH;
    case ss::attr_flpv: return &v.flipV;
    case ss::attr_iflh: return &v.imageFlipH;
    case ss::attr_iflv: return &v.imageFlipV;
    case ss::attr_hide: return &v.hide;
    default: return nullptr;
    }
}

int blend_of(int part_blend)
{
    switch (part_blend) {
    case ss::part_blend_mix: return blend_mix;
    case ss::part_blend_mul: return blend_multiply;
    case ss::part_blend_add: return blend_add;
    case ss::part_blend_sub: return blend_subtract;
    default: return blend_none;
    }
}

// Truncated into 0..255. NaN (a NaN alpha, say) counts as 0: converting it is undefined.
std::uint8_t clamp_byte(float x)
{
    if (x >= 255.0f) return 255;
    if (!(x > 0.0f)) return 0;
    return static_cast<std::uint8_t>(x);
}

// A colour channel of 0..1 as a byte, rounded.
std::uint8_t to_byte(float f)
{
    return clamp_byte(f * 255.0f + 0.5f);
}

std::uint32_t pack_argb(const rgba_t& c)
{
    return (std::uint32_t{to_byte(c.a)} << 24) | (std::uint32_t{to_byte(c.r)} << 16) |
           (std::uint32_t{to_byte(c.g)} << 8) | to_byte(c.b);
}

D3DXMATRIX translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

D3DXMATRIX scaling(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, x, y, z);
    return m;
}

} // namespace

rgba_t BlendVertexColor(const SsColorAnime::color_t& e, const rgba_t& base, float alpha, int blend)
{
    const rgba_t k{e.r * e.rate, e.g * e.rate, e.b * e.rate, e.a * e.rate};
    rgba_t out;
    switch (blend) {
    case blend_add: out = {k.r + base.r, k.g + base.g, k.b + base.b, k.a + base.a}; break;
    case blend_subtract: out = {base.r - k.r, base.g - k.g, base.b - k.b, base.a - k.a}; break;
    case blend_multiply: out = {k.r * base.r, k.g * base.g, k.b * base.b, k.a * base.a}; break;
    default: {
        const float keep = 1 - e.rate;
        out = {k.r + keep * base.r, k.g + keep * base.g, k.b + keep * base.b, k.a + keep * base.a};
    }
    }
    out.a *= alpha;
    return out;
}

void CPose::BuildParts(const animation_ref_t& ref)
{
    poseDirty = true;
    parts.clear();
    drawList.clear();
    if (!ref.valid()) return;
    const auto& animes = ref.anime->partAnimes;
    parts.reserve(std::max(ref.pack->model.partList.size(), animes.size()));
    std::unordered_set<const SsPartAnime*> handled;
    // Parents first: a part anime waits while its parent anime is not placed. The passes are
    // bounded so that parent links forming a loop cannot keep them going.
    for (std::size_t pass = 0; pass <= animes.size(); ++pass) {
        bool waiting = false;
        for (const auto& anime : animes) {
            if (handled.count(anime.get())) continue;
            if (!anime->part) {
                handled.insert(anime.get());
                continue;
            }
            const SsPartAnime* parent_anime = anime->parentAnime;
            if (parent_anime && !handled.count(parent_anime)) {
                waiting = true;
                continue;
            }
            CPartState state;
            D3DXMatrixIdentity(&state.vertexMatrix);
            state.part = anime->part;
            state.anime = anime.get();
            state.index = static_cast<int>(parts.size());
            if (parent_anime)
                for (CPartState& p : parts)
                    if (p.part == parent_anime->part) state.parent = &p;
            parts.push_back(std::move(state));
            handled.insert(anime.get());
        }
        if (!waiting) break;
    }
    // No shrinking: the parent links point into this storage.
}

void CPose::apply_cell(CPartState& state, const SsAnimePack& pack, const key_selection_t& keys)
{
    if (keys.left == state.lastCellKey) return;
    state.lastCellKey = keys.left;
    int m = -1;
    std::string name;
    DecodeCellKey(keys.left->value, m, name);
    if (state.cell && state.mapIndex == m && state.cell->name == name) return;
    auto find = [&](const SsCellMap* map) -> SsCell* {
        const auto found = map->cellsByName.find(name);
        return found == map->cellsByName.end() ? nullptr : found->second;
    };
    if (state.cellMap && state.mapIndex == m)
        if (SsCell* cell = find(state.cellMap)) {
            state.cell = cell;
            return;
        }
    const auto& maps = pack.cellMaps;
    if (m >= 0 && static_cast<std::size_t>(m) < maps.size() && maps[m])
        if (SsCell* cell = find(maps[m])) {
            state.mapIndex = m;
            state.cellMap = maps[m];
            state.cell = cell;
            return;
        }
    for (std::size_t i = 0; i < maps.size(); ++i)
        if (maps[i])
            if (SsCell* cell = find(maps[i])) {
                state.mapIndex = static_cast<int>(i);
                state.cellMap = maps[i];
                state.cell = cell;
                return;
            }
}

void CPose::Evaluate(const animation_ref_t& ref, int frame)
{
    poseDirty = false;
    drawList.clear();
    if (parts.empty() || !ref.valid()) {
        screenDirty = false;
        return;
    }
    screenDirty = true;
    std::vector<CPartValues> values = values_pool().take();
    values.resize(parts.size());

    for (std::size_t i = 0; i < parts.size(); ++i) {
        CPartState& state = parts[i];
        CPartValues& v = values[i];
        state.values = &v;
        const SsPart& part = *state.part;
        state.rates = !state.parent || part.inheritType == ss::inherit_self ? part.ineheritRates : state.parent->rates;

        key_selection_t keys;
        for (const auto& attribute : state.anime->attributes) {
            if (!SelectKeys(*attribute, frame, keys)) continue;
            const int kind = attribute->tag;
            if (kind == ss::attr_cell) {
                apply_cell(state, *ref.pack, keys);
            } else if (bool* flag = flag_of(v, kind)) {
                if (kind != ss::attr_hide || keys.in_range) read_flag(keys, *flag);
            } else if (kind == ss::attr_vcol) {
                v.color = std::make_unique<SsColorAnime>(keys.interpolates() ? InterpolateColor(keys)
                                                                             : DecodeColorKey(keys.left->value));
            } else if (kind == ss::attr_vert) {
                const SsVertexAnime d =
                    keys.interpolates() ? InterpolateVertex(keys) : DecodeVertexKey(keys.left->value);
                const bool moved = d.valid() && std::any_of(d.offsets, d.offsets + 8, [](float o) { return o != 0; });
                v.vertex = moved ? std::make_unique<SsVertexAnime>(d) : nullptr;
            } else if (kind != ss::attr_user) {
                float x;
                if (read_number(keys, x)) apply_number(v, kind, x);
            }
        }

        const SsCell* cell = state.cell;
        const float w = v.size && !std::isnan(v.size[0]) ? v.size[0] : cell ? cell->size[0] : 0.0f;
        const float h = v.size && !std::isnan(v.size[1]) ? v.size[1] : cell ? cell->size[1] : 0.0f;

        D3DXMATRIX rotation;
        D3DXMatrixRotationYawPitchRoll(&rotation, v.rot[1], v.rot[0], v.rot[2]);
        v.local = scaling(v.scale[0], v.scale[1], 1) * rotation * translation(v.pos[0], v.pos[1], v.pos[2]);
        if (state.parent) v.local = v.local * state.parent->values->local;

        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        if (v.imageFlipH) m = m * translation(-w / 2, 0, 0) * scaling(-1, 1, 1) * translation(w / 2, 0, 0);
        if (v.imageFlipV) m = m * translation(0, -h / 2, 0) * scaling(1, -1, 1) * translation(0, h / 2, 0);
        const float px = 0.5f + (cell ? cell->pivot[0] : 0.0f) + v.pivot[0];
        const float py = 0.5f - (cell ? cell->pivot[1] : 0.0f) - v.pivot[1];
        m = m * translation(-w * px, -h * py, 0);
        if (v.flipH) m = m * scaling(-1, 1, 1);
        if (v.flipV) m = m * scaling(1, -1, 1);
        state.vertexMatrix = m * v.local;

        state.blend = blend_of(part.alphaBlendType);
        state.color = std::move(v.color);
        state.opacity = v.alpha * (state.parent ? state.parent->opacity : 1.0f);

        const bool hidden = state.parent && state.rates[ss::attr_hide] > 0.5f ? state.parent->values->hide : v.hide;
        if (!part.show || !state.cellMap || hidden) continue;

        state.hasVert = v.vertex ? 1 : 0;
        UpdatePartColors(state);
        float uL = 0, vT = 0, uR = 0, vB = 0;
        if (cell) {
            const float fu = state.cellMap->uvScale[0], fv = state.cellMap->uvScale[1];
            uL = cell->pos[0] * fu;
            vT = cell->pos[1] * fv;
            uR = (cell->pos[0] + cell->size[0]) * fu;
            vB = (cell->pos[1] + cell->size[1]) * fv;
        }
        vertex_t* vx = state.vertices;
        if (cell && cell->rotated) {
            vx[corner_lt].u = uL, vx[corner_lt].v = vB;
            vx[corner_rt].u = uL, vx[corner_rt].v = vT;
            vx[corner_lb].u = uR, vx[corner_lb].v = vB;
            vx[corner_rb].u = uR, vx[corner_rb].v = vT;
        } else {
            vx[corner_lt].u = uL, vx[corner_lt].v = vT;
            vx[corner_rt].u = uR, vx[corner_rt].v = vT;
            vx[corner_lb].u = uL, vx[corner_lb].v = vB;
            vx[corner_rb].u = uR, vx[corner_rb].v = vB;
        }
        vx[corner_centre].u = (uL + uR) / 2, vx[corner_centre].v = (vT + vB) / 2;

        D3DXVECTOR3* p = state.positions;
        p[corner_lt] = {0, 0, 0};
        p[corner_rt] = {w, 0, 0};
        p[corner_lb] = {0, h, 0};
        p[corner_rb] = {w, h, 0};
        int count = 4;
        if (v.vertex) {
            for (int c = 0; c < 4; ++c) {
                p[c].x += v.vertex->offsets[c * 2];
                p[c].y += v.vertex->offsets[c * 2 + 1];
            }
            float radius = 0;
            if (FAILED(D3DXComputeBoundingSphere(p, 4, sizeof(D3DXVECTOR3), &p[corner_centre], &radius)))
                p[corner_centre] = {w / 2, h / 2, 0};
            count = 5;
        }
        for (int c = 0; c < count; ++c)
            D3DXVec3TransformCoord(&p[c], &p[c], &state.vertexMatrix);
        state.sortKey = v.prio;
        drawList.push_back(&state);
    }

    const SsAnimationSettings& settings = ref.anime->overrideSettings ? ref.anime->settings : ref.pack->settings;
    sort_draw_list(settings.sortMode);

    for (CPartState& state : parts)
        state.values = nullptr;
    values_pool().give(std::move(values));
}

void CPose::sort_draw_list(int sort_mode)
{
    if (drawList.size() < 2) return;
    if (sort_mode == ss::sort_prio) {
        for (CPartState* s : drawList)
            s->sortKey = std::floor(s->sortKey + 0.001f);
    } else if (sort_mode == ss::sort_z) {
        for (CPartState* s : drawList) {
            const D3DXVECTOR3 origin(0, 0, 0);
            D3DXVECTOR3 z;
            D3DXVec3TransformCoord(&z, &origin, &s->vertexMatrix);
            s->sortKey = z.z;
        }
    } else {
        return;
    }
    const auto before = [](const CPartState* a, const CPartState* b) { return a->sortKey < b->sortKey; };
    if (drawList.size() <= 32) {
        for (std::size_t i = 1; i < drawList.size(); ++i) {
            CPartState* s = drawList[i];
            std::size_t j = i;
            for (; j > 0 && before(s, drawList[j - 1]); --j)
                drawList[j] = drawList[j - 1];
            drawList[j] = s;
        }
        return;
    }
    // Bottom-up merge sort; std::merge takes from the first run on ties, so it is stable.
    scratch_.resize(drawList.size());
    const std::size_t n = drawList.size();
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::merge(drawList.begin() + lo, drawList.begin() + mid, drawList.begin() + mid, drawList.begin() + hi,
                       scratch_.begin() + lo, before);
        }
        drawList.swap(scratch_);
    }
}

void CPose::UpdatePartColors(CPartState& state)
{
    const float a = state.opacity * alpha;
    const rgba_t base{static_cast<float>((baseColor >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((baseColor >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(baseColor & 0xFF) / 255.0f, static_cast<float>(baseColor >> 24) / 255.0f};
    const int count = state.hasVert ? 5 : 4;
    const SsColorAnime* anime = state.color.get();
    if (!anime) {
        std::uint32_t c = baseColor;
        if (a != 1.0f) {
            const std::uint32_t byte = clamp_byte(static_cast<float>(baseColor >> 24) * a + 0.5f);
            c = (c & 0x00FFFFFF) | (byte << 24);
        }
        for (int i = 0; i < count; ++i)
            state.vertices[i].color = c;
    } else if (anime->target == 0) {
        const std::uint32_t c = pack_argb(BlendVertexColor(anime->colors[0], base, a, anime->blend));
        for (int i = 0; i < count; ++i)
            state.vertices[i].color = c;
    } else if (anime->target == 1) {
        rgba_t sum{0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            const rgba_t c = BlendVertexColor(anime->colors[i], base, a, anime->blend);
            state.vertices[i].color = pack_argb(c);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
        }
        if (state.hasVert)
            state.vertices[corner_centre].color = pack_argb({sum.r / 4, sum.g / 4, sum.b / 4, sum.a / 4});
    }
}

} // namespace articulated::detail
