#pragma once
// The pose of a bone sprite: its animated parts, evaluated at a frame into textured quads in
// sprite space, with their colours and texture coordinates, in drawing order.
#include "platform/d3d9/d3dx9math.h"
#include "sprite/bone/keyframes.h"
#include "sprite/spritestudio/ss_model.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace articulated {
class CArticulated;

// Blend codes of the player (not the file's part blend numbering).
enum { blend_none = 0, blend_mix = 1, blend_add = 2, blend_subtract = 3, blend_multiply = 4 };

// An animation is valid only when both are set.
struct animation_ref_t {
    SsAnimePack* pack = nullptr;
    SsAnimation* anime = nullptr;
    bool valid() const { return pack && anime; }
    bool operator==(const animation_ref_t&) const = default;
};

namespace detail {

// One part's values in one evaluation.
struct CPartValues {
    float pos[3] = {0, 0, 0};
    float rot[3] = {0, 0, 0}; // radians
    float scale[2] = {1, 1};
    float alpha = 1;
    float prio = 0;
    bool flipH = false, flipV = false;
    bool hide = true;
    std::unique_ptr<SsColorAnime> color;
    std::unique_ptr<SsVertexAnime> vertex;
    float pivot[2] = {0, 0};
    float anchor[2] = {0, 0};
    std::unique_ptr<float[]> size; // SIZX, SIZY; NaN when not given
    bool imageFlipH = false, imageFlipV = false;
    std::unique_ptr<float[]> uv; // UVTX, UVTY, UVRZ, UVSX, UVSY
    float bounds = std::numeric_limits<float>::quiet_NaN();
    D3DXMATRIX local;
};

// Pre-transformed vertex: position with reciprocal w, ARGB colour, one texture pair.
struct vertex_t {
    float x = 0, y = 0, z = 0, rhw = 1.0f;
    std::uint32_t color = 0xFFFFFFFF;
    float u = 0, v = 0;
};
static_assert(sizeof(vertex_t) == 28);

enum { corner_lt, corner_rt, corner_lb, corner_rb, corner_centre };

struct CPartState {
    SsPart* part = nullptr;
    CPartState* parent = nullptr;
    SsPartAnime* anime = nullptr;
    int mapIndex = 0;
    SsCellMap* cellMap = nullptr;
    SsCell* cell = nullptr;
    const SsKeyframe* lastCellKey = nullptr;
    CPartValues* values = nullptr;
    const float* rates = nullptr;
    int index = -1;
    int blend = blend_none;
    float opacity = 1;
    std::unique_ptr<SsColorAnime> color;
    D3DXMATRIX vertexMatrix;
    D3DXVECTOR3 positions[5];
    vertex_t vertices[5];
    int hasVert = 0;
    float sortKey = 0; // the draw-order key of the last evaluation
};

class CPose {
public:
    explicit CPose(CArticulated* owner = nullptr) : owner(owner) {}
    CPose(const CPose&) = delete;
    CPose& operator=(const CPose&) = delete;

    // Rebuilds the part states for an animation (parents before children); marks the pose dirty.
    void BuildParts(const animation_ref_t& ref);
    // Recomputes the pose at a frame; clears poseDirty.
    void Evaluate(const animation_ref_t& ref, int frame);
    void UpdatePartColors(CPartState& state);

    static float InterpolateValue(const key_selection_t& keys);
    static SsColorAnime DecodeColorKey(const any::CAny& value);
    static SsColorAnime InterpolateColor(const key_selection_t& keys);
    static SsVertexAnime DecodeVertexKey(const any::CAny& value);
    static SsVertexAnime InterpolateVertex(const key_selection_t& keys);
    static void DecodeCellKey(const any::CAny& value, int& map_index, std::string& name);

    CArticulated* owner;
    std::vector<CPartState> parts;
    std::vector<CPartState*> drawList;
    std::unique_ptr<int[]> blendRemap; // four codes for mix, add, subtract, multiply; 0 keeps
    std::uint32_t tint = 0;
    std::uint32_t baseColor = 0xFFFFFFFF;
    float alpha = 1.0f;
    float groundHeight = std::numeric_limits<float>::quiet_NaN();
    int cameraSerial = 0;
    bool visible = true;
    bool poseDirty = false;
    bool screenDirty = false;

private:
    void apply_cell(CPartState& state, const SsAnimePack& pack, const key_selection_t& keys);
    void sort_draw_list(int sort_mode);
    std::vector<CPartState*> scratch_; // merge buffer of long draw lists, kept between frames
};

struct rgba_t {
    float r, g, b, a;
};
// The colour of a vertex from a colour-anime entry over the base colour.
rgba_t BlendVertexColor(const SsColorAnime::color_t& entry, const rgba_t& base, float alpha, int blend);

} // namespace detail
} // namespace articulated
