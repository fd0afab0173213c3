#pragma once
// The material description of a model: "<model path with extension txt>" beside the X file.
// Each "material <name or index>" line opens a block; the lines after it set that material:
//   diffuse 0xAARRGGBB        emissive 0xAARRGGBB     specular 0xAARRGGBB power
//   alpha a (0..1)            blend src dst (D3DBLEND values)
//   alphatest ref (0..255)    cull none|cw|ccw        zwrite 0|1     lighting 0|1
//   texture stage file        uvscroll du dv (per second)
#include <cstdint>
#include <string>
#include <vector>

class CXFileExtend {
public:
    // Bits of `set`: which values the description gives (the X file keeps the rest).
    enum field_t : unsigned {
        DIFFUSE = 1u << 0,
        EMISSIVE = 1u << 1,
        SPECULAR = 1u << 2,
        ALPHA = 1u << 3,
        BLEND = 1u << 4,
        ALPHATEST = 1u << 5,
        CULL = 1u << 6,
        ZWRITE = 1u << 7,
        LIGHTING = 1u << 8,
        UVSCROLL = 1u << 9,
    };
    struct texture_t {
        int stage;
        std::string file;
    };
    struct material_t {
        std::string name; // empty when chosen by index
        int index = -1;
        unsigned set = 0;
        uint32_t diffuse = 0xFFFFFFFF, emissive = 0, specular = 0;
        float power = 0;
        float alpha = 1;
        uint32_t blend_src = 5, blend_dst = 6; // D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA
        int alpha_ref = 0;
        uint32_t cull = 1; // D3DCULL_NONE 1, CW 2, CCW 3
        bool zwrite = true;
        bool lighting = true;
        float uv_scroll[2] = {0, 0};
        std::vector<texture_t> textures;
    };

    std::vector<material_t> materials;

    // Reads description text; `path` only names the file in log lines. False after an error line.
    bool Parse(const char* text, size_t size, const char* path);
    bool Load(const char* path);
    // The entry for a model material: by name first, then by index; null when none.
    const material_t* Find(const std::string& name, int index) const;
};

// The description beside a model file, or null when there is none. The caller deletes it.
CXFileExtend* LoadModelDescription(const char* model_path);
// The description path of a model: its extension replaced by "txt".
std::string ModelDescriptionPath(const char* model_path);
