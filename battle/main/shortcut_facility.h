#pragma once
// The dungeon's way into the camp: a request (menu mode the camp's command list, shortcut mode
// the shortcut list) goes to the camp, which installs itself; without it the dungeon opens
// nothing.
#include <cstdint>
#include <memory>

namespace halvex::battle {

inline constexpr std::int32_t facility_menu_mode = 1, facility_shortcut_mode = 10;

class system_t;

// The camp's answer to a request from the battle (null: none): the camp system now running
// (the dungeon waits while it lives), or empty. The camp installs its own; the stand-in, a
// program without the camp, answers empty.
class camp_requests_t {
public:
    virtual std::shared_ptr<void> request(system_t* battle, std::int32_t mode, std::int32_t value) = 0;

protected:
    ~camp_requests_t() = default;
};
// The caller keeps it alive; null puts the stand-in back.
void set_camp_requests(camp_requests_t* requests);
camp_requests_t& camp_requests();

} // namespace halvex::battle
