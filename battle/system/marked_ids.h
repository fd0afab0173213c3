#pragma once
// The presentation's set of marked object ids (the units and floor objects whose map marker
// is held), as the battle's save and restore reach it. The interface layer keeps the set once
// it comes and installs itself here; until then a recording stand-in keeps it.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class hvdl_node_t;

namespace halvex::Interface {

class marked_ids_t {
public:
    virtual ~marked_ids_t() = default;
    // The set serialized as a tagged array of i32 (the state record's "marker").
    virtual std::vector<std::uint8_t> saved_marked_ids() = 0;
    // Reads the record's "marker" bytes into the set, decodes them and hands the ids over as
    // saved, leaving the set empty. A missing or unreadable member gives no ids.
    virtual std::set<std::int32_t> take_marked_ids(const hvdl_node_t& record) = 0;
};

// The installed set, or the stand-in.
marked_ids_t& marked_ids();
// Null puts the stand-in back.
void install_marked_ids(marked_ids_t* ids);

class marked_ids_stand_in_t : public marked_ids_t {
public:
    std::vector<std::uint8_t> saved_marked_ids() override;
    std::set<std::int32_t> take_marked_ids(const hvdl_node_t& record) override;

    std::set<std::int32_t> ids;
    // The calls made, in order ("save", "take").
    std::vector<std::string> calls;
};
marked_ids_stand_in_t& marked_ids_stand_in();

} // namespace halvex::Interface
