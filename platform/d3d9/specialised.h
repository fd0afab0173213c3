#pragma once
// Fixed-function programs generated for one combination of state. The general program
// (fixed_function.h) reads every stage, light and fog setting from uniforms and pays for all
// of them at every pixel; a specialised program holds only the paths the state selects, with
// the same arithmetic, so that both draw the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform::d3d9 {

// What a specialised program is built for. Only bytes, so that it compares and hashes as memory.
struct ff_key_t {
    struct stage_t {
        std::uint8_t colour_op, colour_arg1, colour_arg2, colour_arg0; // op 0: any op we do not know
        std::uint8_t alpha_op, alpha_arg1, alpha_arg2, alpha_arg0;     // op 1: keep the current alpha
        std::uint8_t to_temp;                                          // the result goes to the temporary register
        std::uint8_t textured;                                         // the stage samples its texture
        std::uint8_t coord;     // vertex coordinate set it reads; none_coord for (0, 0)
        std::uint8_t transform; // 0 none, 1 by its matrix, 2..4 by its matrix then divided by y, z or w
    };
    static constexpr std::uint8_t none_coord = 255;

    std::uint8_t pretransformed, has_normal, has_diffuse, has_specular;
    std::uint8_t lighting, light_count, directional; // bit i: the i-th enabled light is directional
    // Where the material colours come from: 0 the material, 1 the diffuse, 2 the specular vertex colour.
    std::uint8_t diffuse_source, ambient_source, specular_source, emissive_source;
    std::uint8_t specular;                                        // specular lighting and its sum
    std::uint8_t fog, fog_table_mode, fog_vertex_mode, range_fog; // modes 1 exp, 2 exp2, 3 linear, 4 none
    std::uint8_t clip_enable;                                     // bit per user clip plane
    std::uint8_t alpha_func;                                      // 0 without alpha test
    std::uint8_t stage_count;                                     // stages before the first disabled one
    stage_t stages[3];

    bool operator==(const ff_key_t& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(sizeof(ff_key_t) == 19 + 3 * sizeof(ff_key_t::stage_t), "the key must have no padding");

struct ff_key_hash_t {
    std::size_t operator()(const ff_key_t& k) const
    {
        // FNV-1a over the key's bytes.
        const auto* p = reinterpret_cast<const std::uint8_t*>(&k);
        std::uint64_t h = 14695981039346656037ull;
        for (std::size_t i = 0; i < sizeof k; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        return std::size_t(h);
    }
};

std::string specialised_vertex_source(const ff_key_t& key);
std::string specialised_fragment_source(const ff_key_t& key);

} // namespace platform::d3d9
