#pragma once
// The start of a camp facility from the scripts.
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

// Makes the facility with a fresh camp game-state view and starts it; `goods` lists the item
// ids of a shop. Installed by the camp module.
class camp_starter_t {
public:
    virtual bool start(camp_facility facility, const std::vector<std::int32_t>& goods) = 0;

protected:
    ~camp_starter_t() = default;
};
// The caller keeps the starter alive; null withdraws it. Without a starter `_DAT_Camp` logs
// and answers false.
void set_camp_starter(camp_starter_t* starter);
camp_starter_t* camp_starter();

} // namespace halvex::data
