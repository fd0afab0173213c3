#include "camp/node/node.h"

#include "camp/system/system.h"

namespace halvex::camp {

node_t::node_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path)
    : system(system), io(system ? system->io_raw : nullptr), facility(system ? system->facility_raw : nullptr),
      self_(self)
{
    path.reserve(parent_path.size() + 1);
    for (const auto& entry : parent_path)
        if (!entry.expired()) path.push_back(entry);
    path.push_back(self);
}

node_t::~node_t()
{
    if (instance_count == 1 && system) system->settle_input();
}

void node_t::activate(bool first)
{
    if (!first || !system) return;
    if (const auto me = self()) {
        system->suiciders.add(me);
        system->core_node_refs.push_back(me);
    }
}

} // namespace halvex::camp
