#include "battle/system/marked_ids.h"

#include "hvlib/hvdl/writer.h"

namespace halvex::Interface {

namespace {
marked_ids_t* installed = nullptr;
}

std::vector<std::uint8_t> marked_ids_t::save_marks(interface_t*)
{
    return hvdl_writer_t::open_root_array().finish();
}

std::set<std::int32_t> marked_ids_t::restore_marks(interface_t*, const hvdl_node_t&)
{
    return {};
}

marked_ids_t& marked_ids()
{
    static marked_ids_t none;
    return installed ? *installed : none;
}

void install_marked_ids(marked_ids_t* ids)
{
    installed = ids;
}

} // namespace halvex::Interface
