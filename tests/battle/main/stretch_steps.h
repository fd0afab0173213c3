#pragma once
// The steps of the stretch tests: a turn in which the player waits, and the pieces of their
// transcripts, the log lines the latest orders add and the digest of a step.
#include "base/string.h"
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/main/turn_driver.h"
#include "battle/system/interface.h"
#include "testing/recording_interface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace stretch {

// One turn in which the player waits, after its upkeep; its orders.
inline halvex::battle::act::order_list_t waiting_turn(halvex::battle::system_t& system,
                                                      halvex::battle::unit::unit_t& player,
                                                      halvex::battle::turn_services_t& services)
{
    using namespace halvex::battle;
    act::order_list_t list = logic::begin_player_turn(system);
    const choose_t choose = [](act::order_list_t&, std::shared_ptr<act::action_t>&, flick_weapon_t&) { return true; };
    const act::order_list_t rest = run_turns(player, choose, false, false, services);
    list.insert(list.end(), rest.begin(), rest.end());
    return list;
}

// The log lines `orders` adds to the view that `seen` does not hold yet, each on a line of its
// own: the whole list plays, so that every unit's actor is there, and the lines come in the
// order the presentation shows them, which need not be the order of the list. `seen` takes
// them.
inline std::string new_log_lines(const halvex::battle::act::order_list_t& orders, std::vector<std::string>& seen)
{
    halvex::Interface::recording_interface_t iface;
    halvex::battle::act::playback_state_t state;
    halvex::battle::act::play_orders(orders, iface, state);
    iface.play();
    std::vector<std::string> known = seen;
    std::string out;
    for (const std::string& line : iface.actors.log_lines()) {
        const auto it = std::find(known.begin(), known.end(), line);
        if (it != known.end()) {
            known.erase(it);
            continue;
        }
        out += "  " + line + "\n";
        seen.push_back(line);
    }
    return out;
}

// The log's text as the engine keeps it (CP932).
inline std::string engine_text(const wchar_t* text)
{
    return halvex::string_cast_t<char, wchar_t>{}(text).str();
}

inline std::string digest_line(std::uint64_t digest)
{
    char line[32];
    std::snprintf(line, sizeof line, "  digest %016llx\n", static_cast<unsigned long long>(digest));
    return line;
}

} // namespace stretch
