// The scenario layer list: lookups, release, fill and picture layers, and the sort.
#include "script/stage/layers.h"

#include "base/ascii.h"
#include "base/file.h"
#include "base/format.h"
#include "base/log.h"
#include "base/name.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/model/effect.h"
#include "graphics/texture/texture.h"
#include "script/message/message_bank.h"
#include "script/stage/links.h"

#include <cmath>

namespace halvex::script {

std::vector<LayerEntry*>& layer_list()
{
    static std::vector<LayerEntry*> list;
    return list;
}

std::string& last_layer_name()
{
    static std::string name;
    return name;
}

namespace {

bool goes_before(const LayerEntry* a, const LayerEntry* b)
{
    if (a->priority != b->priority) return a->priority < b->priority;
    return a->plane && b->plane && a->plane->x > b->plane->x;
}

void merge_sort(std::vector<LayerEntry*>& list, std::vector<LayerEntry*>& scratch, std::size_t lo, std::size_t hi)
{
    if (hi - lo < 2) return;
    const std::size_t mid = lo + (hi - lo) / 2;
    merge_sort(list, scratch, lo, mid);
    merge_sort(list, scratch, mid, hi);
    std::size_t i = lo, j = mid, k = lo;
    // Takes from the right half only when it strictly goes first: equal pairs keep their order.
    while (i < mid && j < hi)
        scratch[k++] = goes_before(list[j], list[i]) ? list[j++] : list[i++];
    while (i < mid)
        scratch[k++] = list[i++];
    while (j < hi)
        scratch[k++] = list[j++];
    for (k = lo; k < hi; ++k)
        list[k] = scratch[k];
}

LayerEntry* append_entry(int kind, const char* name, int priority, CLayer* plane)
{
    auto* entry = new LayerEntry;
    entry->kind = kind;
    entry->priority = priority;
    entry->name = name;
    entry->plane = plane;
    layer_list().push_back(entry);
    return entry;
}

} // namespace

void SortLayers()
{
    auto& list = layer_list();
    static std::vector<LayerEntry*> scratch;
    scratch.resize(list.size());
    merge_sort(list, scratch, 0, list.size());
}

LayerEntry* FindLayer(const char* name)
{
    const std::string_view key = name ? name : "";
    for (LayerEntry* e : layer_list())
        if (names::starts_with(e->name, key)) return e;
    return nullptr;
}

CLayer* FindLayerPlane(const char* name)
{
    const std::string_view key = name ? name : "";
    for (LayerEntry* e : layer_list())
        if (e->plane && names::equal(e->name, key)) return e->plane;
    return nullptr;
}

CSprite* FindLayerSprite(const char* name)
{
    const std::string_view key = name ? name : "";
    for (LayerEntry* e : layer_list())
        if (e->sprite && names::equal(e->name, key)) return e->sprite;
    return nullptr;
}

LayerEntry* FindLayerEntry(const CLayer* plane)
{
    for (LayerEntry* e : layer_list())
        if (e->plane == plane) return e;
    return nullptr;
}

void EraseLayer(LayerEntry* entry)
{
    std::erase(layer_list(), entry);
    ReleaseLayerObjects(entry);
    delete entry;
}

void ReleaseLayerObjects(LayerEntry* entry)
{
    if (entry->plane) entry->plane->Release();
    if (entry->sprite) ForgetLinkSprite(entry->sprite);
    delete entry->sprite;
    if (entry->rule) entry->rule->Release();
    if (entry->effect) entry->effect->Release();
    entry->plane = nullptr;
    entry->sprite = nullptr;
    entry->rule = nullptr;
    entry->effect = nullptr;
}

void ReleaseLayers(const char* name)
{
    // A copy: releasing never touches entries other than the one released.
    const std::vector<LayerEntry*> entries = layer_list();
    for (LayerEntry* e : entries) {
        bool match = !name;
        if (name && name[0] == '*')
            match = !names::equal(e->name, name + 1);
        else if (name)
            match = names::equal(e->name, name);
        if (match) EraseLayer(e);
    }
}

HRESULT CreateLayer(const char* name, D3DCOLOR colour, int priority, int width, int height)
{
    ReleaseLayers(name);
    const RECT canvas = canvas_rect();
    const float scale = float(canvas_scale());
    auto* plane = new CLayer;
    plane->image_width = plane->region_width = float(width) * scale;
    plane->image_height = plane->region_height = float(height) * scale;
    plane->x = plane->base_x = float(canvas.left);
    plane->y = plane->base_y = float(canvas.top);
    plane->z = 0.1f;
    plane->colour = colour;
    plane->SetName(name);
    plane->flags |= plane_retransform;
    append_entry(0, name, priority, plane);
    return S_OK;
}

HRESULT CreateImageLayer(int kind, const char* name, const char* picture, int priority, float repeat_x, float repeat_y)
{
    // Without a device there are no pictures; scripts run on all the same (headless tools).
    if (!d3d_application() || !d3d_application()->device) return E_FAIL;
    ReleaseLayers(name);
    const RECT canvas = canvas_rect();
    const float scale = kind == 1 ? 1.0f : float(canvas_scale());
    auto* plane = new CLayer;
    if (picture[0] == '#') {
        const CLayer* source = FindLayerPlane(picture[1] ? picture + 1 : "BG");
        if (!source || !source->texture) {
            plane->Release();
            return E_FAIL;
        }
        source->texture->AddRef();
        plane->texture = source->texture;
        plane->flags |= plane_texture_held;
        plane->image_width = source->image_width, plane->image_height = source->image_height;
        plane->pivot_x = source->pivot_x, plane->pivot_y = source->pivot_y;
        plane->x = source->x, plane->y = source->y;
        plane->scale_x = source->scale_x, plane->scale_y = source->scale_y;
        plane->rotation = source->rotation;
        plane->colour = source->colour;
        plane->filter = source->filter;
        plane->src_blend = source->src_blend, plane->dest_blend = source->dest_blend;
        plane->repeat_x = source->repeat_x, plane->repeat_y = source->repeat_y;
        std::copy(std::begin(source->source_uv), std::end(source->source_uv), plane->source_uv);
        plane->shake_x = source->shake_x, plane->shake_y = source->shake_y;
        plane->base_x = source->base_x, plane->base_y = source->base_y;
        plane->shake_clock = source->shake_clock;
        plane->scroll_u = source->scroll_u, plane->scroll_v = source->scroll_v;
        plane->placement_scale = source->placement_scale;
    } else {
        const char* path = ResourcePath(resource_path_table, 18, picture);
        const HRESULT hr = path ? plane->LoadTexture(path) : E_FAIL;
        if (FAILED(hr)) {
            log_printf("CreateImageLayer: error: picture \"%s\" not loaded.", picture);
            plane->Release();
            return FAILED(hr) ? hr : E_FAIL;
        }
        const float w = plane->image_width, h = plane->image_height;
        plane->repeat_x = repeat_x, plane->repeat_y = repeat_y;
        plane->image_width = w * repeat_x;
        plane->image_height = h * repeat_y;
        plane->pivot_x = plane->image_width / 2, plane->pivot_y = plane->image_height / 2;
        plane->scale_x = plane->scale_y = scale;
        plane->x = plane->base_x = float(canvas.left) + plane->pivot_x * scale;
        plane->y = plane->base_y = float(canvas.top) + plane->pivot_y * scale;
        if (const D3DTexture* t = plane->texture; t && t->surface_width && t->surface_height) {
            // Repeats tile the picture (the scene draws with wrapping addressing).
            plane->source_uv[2] = float(t->usable_width) / float(t->surface_width) * repeat_x;
            plane->source_uv[3] = float(t->usable_height) / float(t->surface_height) * repeat_y;
        }
    }
    plane->z = 0;
    plane->SetName(name);
    plane->flags |= plane_retransform;
    append_entry(kind, name, priority, plane);
    return S_OK;
}

int& automatic_sprite_number()
{
    static int number = 0;
    return number;
}

CSprite* CreateSpriteLayer(const char* name, const char* file)
{
    static int instances = 0;
    ReleaseLayers(name);
    auto* sprite = new CSprite;
    if (file[0] == '#') {
        const CSprite* source = FindLayerSprite(file + 1);
        if (!source || !source->data) {
            log_printf("CreateSpriteLayer: error: no sprite layer \"%s\" to copy.", file + 1);
            delete sprite;
            return nullptr;
        }
        source->CopyTo(sprite);
        sprite->actions.clear();
        sprite->end_callback = nullptr;
        sprite->end_user = nullptr;
        sprite->serial = ++instances;
    } else if (!sprite->Load(file, 1)) {
        log_printf("CreateSpriteLayer: error: sprite \"%s\" not loaded.", file);
        delete sprite;
        return nullptr;
    }
    const float scale = float(canvas_scale());
    sprite->scale[0] = sprite->scale[1] = scale;
    sprite->scale[2] = 1.0f;
    sprite->layer_name = name;
    auto* entry = append_entry(2, name, 110, nullptr);
    entry->sprite = sprite;
    return sprite;
}

void ScriptCmdSprite(const char* name, const char* file, const char* animation, bool loop, double x, double y)
{
    std::string layer = name ? name : "";
    if (layer.empty()) layer = halvex::format("sp%04d", automatic_sprite_number()++);
    std::string upper = file ? file : "";
    for (char& c : upper)
        c = ascii_upper(c);
    last_layer_name() = layer;
    CSprite* sprite = CreateSpriteLayer(layer.c_str(), upper.c_str());
    if (!sprite) return;
    const RECT canvas = canvas_rect();
    const double scale = canvas_scale();
    sprite->position[0] = sprite->base_x = float(x * 1280 * scale + canvas.left);
    sprite->position[1] = sprite->base_y = float(y * 720 * scale + canvas.top);
    // The scene draws sprite layers while their visible bit is set; a new one is shown.
    sprite->flags |= ISprite::flag_auto_draw;
    if (animation && *animation)
        sprite->SetAnimationByName(animation, ISprite::flag_auto_draw | (8 + 16 * (loop ? 1 : 0)), 0.0);
}

void ScriptCmdLayer(const char* picture, const char* name, int alpha, int red, int green, int blue, int priority,
                    double width, double height)
{
    const std::string layer = name && *name ? name : "BG";
    if (priority < 0) priority = name && *name ? 1 : 0;
    last_layer_name() = layer;
    if (!picture || !*picture) {
        const D3DCOLOR colour = D3DCOLOR(std::uint32_t(alpha) << 24 | std::uint32_t(red & 255) << 16 |
                                         std::uint32_t(green & 255) << 8 | std::uint32_t(blue & 255));
        CreateLayer(layer.c_str(), colour, priority, width < 0 ? 1280 : int(std::lround(width)),
                    height < 0 ? 720 : int(std::lround(height)));
        return;
    }
    const std::string path = picture[0] == '#' ? std::string(picture) : std::string("visual\\") + picture;
    CreateImageLayer(0, layer.c_str(), path.c_str(), priority, width < 0 ? 1.0f : float(width),
                     height < 0 ? 1.0f : float(height));
}

} // namespace halvex::script
