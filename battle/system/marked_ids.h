#pragma once
// The presentation's set of marked object ids (the units and floor objects whose map marker
// was discovered), as the battle's save and restore reach it. The interface module installs
// the battle presentation's set here; without it nothing is marked.
#include <cstdint>
#include <set>
#include <vector>

class hvdl_node_t;

namespace halvex::Interface {

class interface_t;

class marked_ids_t {
public:
    virtual ~marked_ids_t() = default;
    // The facade's set serialized as a tagged array of i32 (the state record's "marker").
    virtual std::vector<std::uint8_t> save_marks(interface_t* facade);
    // Reads the record's "marker" into the facade's set and hands the ids over as saved,
    // leaving the set empty. A missing or unreadable member gives no ids.
    virtual std::set<std::int32_t> restore_marks(interface_t* facade, const hvdl_node_t& record);
};

// The installed set, or one that saves an empty array and restores no ids.
marked_ids_t& marked_ids();
// Null puts the empty one back.
void install_marked_ids(marked_ids_t* ids);

} // namespace halvex::Interface
