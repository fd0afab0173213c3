#include "battle/floor/catalogue.h"

#include "battle/floor/floor.h"

#include <cstdio>
#include <set>
#include <stdexcept>

namespace halvex::stratum {

namespace {
std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes)
        h = (h ^ b) * 0x100000001b3ull;
    return h;
}
} // namespace

std::string floor_catalogue(unsigned states)
{
    std::set<std::uint32_t> ids;
    for (const roominf_t& r : room_table())
        ids.insert(r.id);
    std::string text;
    // One map and one buffer for all: generation resets every grid it fills.
    ROGUE::CRogueMap map;
    std::vector<std::uint8_t> saved;
    for (std::uint32_t id : ids) {
        for (std::uint32_t seed = 0; seed < states; ++seed) {
            const xorshift128_state_t state{seed * 2654435761u + 1u, seed ^ 0x9e3779b9u, ~seed, seed + 12345u};
            char line[160];
            int n = std::snprintf(line, sizeof line, "%08x %08x %08x %08x %u ", state.x, state.y, state.z, state.w, id);
            try {
                CreateRogueMap(map, id, state);
                saved.clear();
                save_map_bytes(map, saved);
                std::snprintf(line + n, sizeof line - std::size_t(n), "%dx%d %zu %016llx\n", map.tile_width,
                              map.tile_height, map.tile_rooms.size(), static_cast<unsigned long long>(fnv1a(saved)));
            } catch (const std::domain_error&) {
                std::snprintf(line + n, sizeof line - std::size_t(n), "failed\n");
            }
            text += line;
        }
    }
    return text;
}

} // namespace halvex::stratum
