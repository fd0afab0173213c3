#pragma once
// How a camp visit starts: from the scripts with a facility, or from the dungeon with a
// request, as the immediate "Camp" process over a new camp system.
#include "battle/script/camp_link.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::core {
class core_t;
}

namespace halvex::camp {

struct io_t;
class facilitator_t;
class system_t;

// Makes the camp system for a facility and a game-state view and records it as the current.
std::shared_ptr<system_t> make_camp_system(const std::shared_ptr<facilitator_t>& facility,
                                           const std::shared_ptr<io_t>& io);

// The process factory: a new camp system on every call.
class camp_factory_t {
public:
    camp_factory_t(std::shared_ptr<facilitator_t> facility, std::shared_ptr<io_t> io)
        : facility_(std::move(facility)), io_(std::move(io))
    {
    }
    std::shared_ptr<core::core_t> operator()() const;

private:
    std::shared_ptr<facilitator_t> facility_;
    std::shared_ptr<io_t> io_;
};

// Drops the last start's hold on a body that still exists, then starts the camp process:
// 1 started, -1 while a body is still held elsewhere.
int start_camp(const std::shared_ptr<io_t>& io, const std::shared_ptr<facilitator_t>& facility);

// The scripts' entry: the camp game-state view with the facility. True unless the start
// answered 0.
bool camp_io_create(const std::shared_ptr<facilitator_t>& facility);

// A camp start asked by the dungeon: kind 1 the camp facility, kind 10 the shortcut list of
// the value.
struct camp_request_t {
    std::int32_t kind = 0;
    std::int32_t value = 0;
};
inline constexpr std::int32_t camp_request_camp = 1, camp_request_shortcut = 10;
// The camp system now running, or empty; any other kind plays "se003" and starts nothing.
std::shared_ptr<system_t> shortcut_facility_create(const std::shared_ptr<io_t>& io, camp_request_t request);

// The facility `_DAT_Camp` names, made for its goods (a shop's item ids).
std::shared_ptr<facilitator_t> make_script_facility(data::camp_facility kind, const std::vector<std::int32_t>& goods);

// The scripts' camp starter.
class script_camp_starter_t final : public data::camp_starter_t {
public:
    bool start(data::camp_facility facility, const std::vector<std::int32_t>& goods) override;
};

// Installs the camp into the scripts (`_DAT_Camp`) and the dungeon (its menu and shortcut keys).
void register_camp();

} // namespace halvex::camp
