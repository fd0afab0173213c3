#pragma once
// The in-memory model of a SpriteStudio project: a project owns its animation packs and cell
// maps, a pack its parts, animations and settings, and so on down. Strings are CP932 bytes.
// Fields named in the *ByName, cellMaps, part, parentAnime, texture and uvScale slots are filled
// by the project cache after loading; the loader leaves them empty.
#include "hvlib/any.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct D3DTexture;

namespace ss {

// Part types.
enum { part_null = 0, part_normal = 1, part_text = 2, part_instance = 3 };
// Bounds types.
enum {
    bounds_none = 0,
    bounds_quad = 1,
    bounds_aabb = 2,
    bounds_circle = 3,
    bounds_circle_smin = 4,
    bounds_circle_smax = 5
};
// Inherit types.
enum { inherit_parent = 0, inherit_self = 1 };
// Part blend types, as the files number them (the player numbers its blends differently).
enum { part_blend_mix = 0, part_blend_mul = 1, part_blend_add = 2, part_blend_sub = 3 };
// Sort modes.
enum { sort_prio = 0, sort_z = 1 };
// Wrap modes.
enum { wrap_clamp = 0, wrap_repeat = 1, wrap_mirror = 2 };
// Filter modes.
enum { filter_nearest = 0, filter_linear = 1 };
// Interpolations.
enum {
    ip_invalid = -1,
    ip_none = 0,
    ip_linear = 1,
    ip_hermite = 2,
    ip_bezier = 3,
    ip_acceleration = 4,
    ip_deceleration = 5
};
// Attribute kinds.
enum attribute_kind_t {
    attr_cell,
    attr_posx,
    attr_posy,
    attr_posz,
    attr_rotx,
    attr_roty,
    attr_rotz,
    attr_sclx,
    attr_scly,
    attr_alph,
    attr_prio,
    attr_flph,
    attr_flpv,
    attr_hide,
    attr_vcol,
    attr_vert,
    attr_pvtx,
    attr_pvty,
    attr_ancx,
    attr_ancy,
    attr_sizx,
    attr_sizy,
    attr_iflh,
    attr_iflv,
    attr_uvtx,
    attr_uvty,
    attr_uvrz,
    attr_uvsx,
    attr_uvsy,
    attr_bndr,
    attr_user,
    attr_count
};

// The enumeration readers: file words compared exactly, anything else gives the default.
int PartTypeFromString(const std::string& word);
int BoundsTypeFromString(const std::string& word);
int InheritTypeFromString(const std::string& word);
int BlendTypeFromString(const std::string& word);
int SortModeFromString(const std::string& word);
int WrapModeFromString(const std::string& word);
int FilterModeFromString(const std::string& word);
int InterpolationFromString(const std::string& word);
int AttributeKindFromString(const std::string& word);

} // namespace ss

struct SsAnimationSettings {
    virtual ~SsAnimationSettings() = default;
    int fps = 0;
    int frameCount = 0;
    int sortMode = -1;
    float canvasSize[2] = {0, 0};
    float pivot[2] = {0, 0};
};

struct SsPart {
    SsPart();
    virtual ~SsPart() = default;
    std::string name;
    int arrayIndex = 0;
    int parentIndex = 0;
    int type = -1;
    int boundsType = -1;
    int inheritType = -1;
    int alphaBlendType = -1;
    int show = 0;
    int locked = 0;
    // By attribute kind; read from the part's ineheritRates element when it has one.
    float ineheritRates[ss::attr_count];
};

struct SsModel {
    virtual ~SsModel() = default;
    std::vector<std::unique_ptr<SsPart>> partList;
};

struct SsKeyframe {
    virtual ~SsKeyframe() = default;
    int time = 0;
    int ipType = ss::ip_none;
    // The first four come from the file (hermite and bezier keys); the last two are key times
    // the interpolation fills in.
    float curve[6] = {0, 0, 0, 0, 0, 0};
    any::CAny value;
};

struct SsAttribute {
    virtual ~SsAttribute() = default;
    int tag = -1;
    std::vector<std::unique_ptr<SsKeyframe>> keyframes;
    // For equal times the later keyframe wins.
    std::map<int, SsKeyframe*> keyframesByTime;
    void RebuildTimeMap();
};

struct SsPartAnime {
    virtual ~SsPartAnime() = default;
    std::string partName;
    std::vector<std::unique_ptr<SsAttribute>> attributes;
    SsPart* part = nullptr;
    SsPartAnime* parentAnime = nullptr;
};

struct SsAnimation {
    virtual ~SsAnimation() = default;
    std::string name;
    bool overrideSettings = false;
    SsAnimationSettings settings;
    std::vector<std::unique_ptr<SsPartAnime>> partAnimes;
};

struct SsCell {
    virtual ~SsCell() = default;
    std::string name;
    float pos[2] = {0, 0};
    float size[2] = {0, 0};
    float pivot[2] = {0, 0};
    bool rotated = false;
};

struct SsCellMap {
    virtual ~SsCellMap() = default;
    std::string name;
    std::string imagePath;
    float pixelSize[2] = {0, 0};
    bool overrideTexSettings = false;
    int wrapMode = -1;
    int filterMode = -1;
    std::vector<std::unique_ptr<SsCell>> cells;
    std::shared_ptr<D3DTexture> texture;
    float uvScale[2] = {0, 0};
    std::unordered_map<std::string, SsCell*> cellsByName;
};

struct SsAnimePack {
    virtual ~SsAnimePack() = default;
    SsAnimationSettings settings;
    std::string name;
    SsModel model;
    std::vector<std::string> cellmapNames;
    std::vector<std::unique_ptr<SsAnimation>> animeList;
    std::vector<SsCellMap*> cellMaps;
    std::unordered_map<std::string, SsAnimation*> animesByName;
};

struct SsProject {
    virtual ~SsProject() = default;
    std::string animeBaseDirectory;
    std::string cellMapBaseDirectory;
    std::string imageBaseDirectory;
    std::string exportBaseDirectory;
    bool queryExportBaseDirectory = false;
    int wrapMode = -1;
    std::vector<std::string> cellmapNames;
    std::vector<std::string> animepackNames;
    std::vector<std::unique_ptr<SsAnimePack>> animeList;
    std::vector<std::unique_ptr<SsCellMap>> cellmapList;
    std::unordered_map<std::string, SsAnimePack*> packsByName;
    // The project file's folder with its trailing separator.
    std::string directory;
};
