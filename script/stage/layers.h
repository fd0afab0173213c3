#pragma once
// The scenario scene: a list of named layers, each a picture plane with scenario fields and
// its own list of timed actions, sorted by priority before it is drawn or advanced.
#include "graphics/plane/plane.h"
#include "sprite/sprite/sprite.h"

#include <cstdint>
#include <string>
#include <vector>

struct D3DEffect;
struct D3DTexture;

namespace halvex::script {

// One timed change of a layer; the arrays of a layer hold them by value.
struct LayerAction {
    static constexpr std::uint32_t active = 0x1;
    static constexpr std::uint32_t wait = 0x2;
    std::uint32_t flags = 0;
    std::int32_t kind = 0;
    // Floats for most kinds, integers for 4, 9, 11, 13, 15 and 16.
    union value_t {
        float f;
        std::int32_t i;
    } value1{0.0f}, value2{0.0f}, start1{0.0f}, start2{0.0f};
    double duration = 0.0;
    std::int32_t easing = 0;
    std::string label;
    std::int32_t started = 0;
    double elapsed = 0.0;
};

class CLayer : public D3DPlane {
public:
    std::vector<LayerAction> actions;
    float base_x = 0, base_y = 0;
    float shake_x = 0, shake_y = 0;
    double shake_clock = 0.0;
    float repeat_x = 1, repeat_y = 1;
    float scroll_u = 0, scroll_v = 0;
    std::int32_t rule_coordinates = 0; // 1 rebuild asked, −1 rebuilt
    std::int32_t mosaic_block = 0;
    float region_width = 0, region_height = 0;
    float mosaic_ratio_x = 1, mosaic_ratio_y = 1; // region ÷ mosaic texture size
    std::int32_t standing_slot = 0;
    float placement_scale = 1.0f;
    // Links brighten a hovered picture (3) and dim the others (0.5) when drawn.
    float colour_factor = 1.0f;
};

// A sprite layer: an animated sprite with the scenario's fields. The scene draws it while
// its visible bit (ISprite::flag_auto_draw) is set.
class CSprite : public ISprite {
public:
    std::string layer_name;
    std::vector<LayerAction> actions;
    float shake_x = 0, shake_y = 0;
    float base_x = 0, base_y = 0;
    double shake_clock = 0.0;
    std::int32_t moved = 0;
};

struct LayerEntry {
    std::int32_t kind = 0; // 0 picture/fill/capture, 1 standing portrait, 2 sprite
    std::int32_t priority = 0;
    std::string name;
    CLayer* plane = nullptr;   // counted reference
    CSprite* sprite = nullptr; // owned; exactly one of plane and sprite is set
    bool motion_exempt = false;
    D3DTexture* rule = nullptr; // counted reference
    float smoothness = 0.0f;
    D3DEffect* effect = nullptr; // the transition shader, counted reference; null: fixed function
    int technique = -1;
};

// The list in its current (creation, then sorted) order; entries are owned by it.
std::vector<LayerEntry*>& layer_list();
std::string& last_layer_name();

// Stable merge sort: lower priority first; equal priorities of two planes put the greater x
// first; any other pair keeps its order. The comparison is no strict weak order, so the
// standard sorts may not be used with it.
void SortLayers();

LayerEntry* FindLayer(const char* name);    // case-insensitive prefix of the name
CLayer* FindLayerPlane(const char* name);   // whole name
CSprite* FindLayerSprite(const char* name); // whole name
LayerEntry* FindLayerEntry(const CLayer* plane);
// Null: every layer. "*X": every layer not named X. Otherwise layers named exactly so.
void ReleaseLayers(const char* name);
void ReleaseLayerObjects(LayerEntry* entry);
// Unlinks and frees one entry with its plane and rule picture.
void EraseLayer(LayerEntry* entry);

HRESULT CreateLayer(const char* name, D3DCOLOR colour, int priority, int width, int height);
HRESULT CreateImageLayer(int kind, const char* name, const char* picture, int priority, float repeat_x, float repeat_y);
// A sprite layer (priority 110) from a sprite file, or "#name" for a copy of that layer's
// sprite; null when the file does not load or the source is missing.
CSprite* CreateSpriteLayer(const char* name, const char* file);
// `_sprite`: x and y are fractions of the canvas; an empty name becomes "sp%04d".
void ScriptCmdSprite(const char* name, const char* file, const char* animation, bool loop, double x, double y);
// `_patch`: a difference picture ("visual\\<picture>") pasted at (x, y) into the texture of the
// layer of that name, cut to the texture.
void ScriptCmdPatch(const char* picture, int x, int y);
// The part of a rectangle inside a texture of width × height (empty when none).
RECT ClipPatchRect(const RECT& rect, UINT width, UINT height);
// The number the next unnamed sprite layer is named with.
int& automatic_sprite_number();
void ScriptCmdLayer(const char* picture, const char* name, int alpha, int red, int green, int blue, int priority,
                    double width, double height);

} // namespace halvex::script
