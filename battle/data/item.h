#pragma once
// Items as the game state holds them, and the three inventories' value type.
#include <cstdint>
#include <vector>

namespace halvex::info {
struct unitinf_t;
}

namespace halvex::data {

struct item_t {
    std::int32_t id = 0; // 0 = empty
    const info::unitinf_t* info = nullptr;
    std::uint32_t flags = 0;        // bit 0 an equipment piece, bit 5 a fixed one
    std::int32_t count = 0;         // stack count of a plain item, owner of an equipment piece
    std::uint32_t value = 0;        // rot (float bits) of a plain item, plus level of a piece
    std::int32_t extra[2] = {0, 0}; // append slots of an equipment piece

    bool is_equipment() const { return flags & 1u; }
    float rot() const;
    void set_rot(float rot);
    bool operator==(const item_t& other) const;
};

struct inventory_t {
    std::vector<item_t> items;
    std::int32_t limit = 0; // compared unsigned: -1 is no limit
};

} // namespace halvex::data
