#pragma once
// Dressing a floor as a 3-D field: scene settings from "<folder>\<name>_env.txt", one model
// piece per tile chosen by a small autotiling table, passage backgrounds, look-alike variants
// drawn from the floor's state, a border band and an optional water plane.
#include "battle/floor/floor.h"
#include "graphics/field/field_param.h"
#include "platform/d3d9/d3dx9math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFieldMap;
class CXFileExtend;

namespace halvex::stratum {

struct field_container_t {
    SFieldParam settings;
    void* context = nullptr;
    std::vector<std::shared_ptr<CFieldMap>> maps;
    // Makes one placed piece; null makes a CFieldMap from the file (tests record instead).
    std::function<std::shared_ptr<CFieldMap>(const std::string& path, CXFileExtend* desc, SFieldParam& settings,
                                             const D3DXMATRIX& world)>
        make_piece;
};

// The piece number of a rock tile from its carved neighbours (with background pieces on,
// walls beside passages turn along them).
int wall_piece(const ROGUE::CRogueMap& map, int x, int z, bool background_mode);
struct background_piece_t {
    int number;
    char letter;
    friend bool operator==(const background_piece_t&, const background_piece_t&) = default;
};
// The background piece of a carved passage tile; {5, 'a'} without oriented backgrounds.
background_piece_t background_piece(const ROGUE::CRogueMap& map, int x, int z, bool oriented);

// The folder of an environment (without a trailing backslash) and its name, the folder's
// last part (a path without folder is both); the joined text is "folder\name".
struct env_path_t {
    std::string joined;
    std::string folder;
    std::string name;
};
env_path_t split_env_path(const char* path);

// True when the settings were read and every piece was placed. `mode` < 2 draws variants
// uniformly (1 also avoids repeating the last one); 2 and above favour variant 'a'.
bool floor_env_load(floor_t& floor, field_container_t& field, const xorshift128_state_t* state, int mode,
                    const char* base_path);

} // namespace halvex::stratum
