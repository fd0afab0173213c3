#pragma once
// The start of a camp facility from the scripts. The camp installs its starter; until then
// the stand-in opens nothing and answers false.
#include <cstdint>
#include <vector>

namespace halvex::data {

enum class camp_facility : std::int32_t {
    camp = 1,
    shop = 2,
    refinery = 3,
    storage = 4,
    delivery = 5,
    shop_special = 6, // a shop in mode 2
    barn = 7,
};

class camp_starter_t {
public:
    virtual ~camp_starter_t() = default;
    // Makes the facility with a fresh camp game-state view and starts it; `goods` lists the
    // item ids of a shop.
    virtual bool start(camp_facility facility, const std::vector<std::int32_t>& goods) = 0;
};
// The caller keeps the starter alive; null puts the stand-in back.
void set_camp_starter(camp_starter_t* starter);
camp_starter_t& camp_starter();

} // namespace halvex::data
