#include "battle/system/marked_ids.h"

#include "base/log.h"
#include "battle/system/battle_state.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/read.h"
#include "hvlib/hvdl/writer.h"

namespace halvex::Interface {

namespace {
marked_ids_t* installed = nullptr;
}

marked_ids_t& marked_ids()
{
    return installed ? *installed : marked_ids_stand_in();
}

void install_marked_ids(marked_ids_t* ids)
{
    installed = ids;
}

marked_ids_stand_in_t& marked_ids_stand_in()
{
    static marked_ids_stand_in_t stand_in;
    return stand_in;
}

std::vector<std::uint8_t> marked_ids_stand_in_t::saved_marked_ids()
{
    calls.push_back("save");
    auto root = hvdl_writer_t::open_root_array();
    for (const std::int32_t id : ids)
        root.put_int(id);
    return root.finish();
}

std::set<std::int32_t> marked_ids_stand_in_t::take_marked_ids(const hvdl_node_t& record)
{
    calls.push_back("take");
    ids.clear();
    const auto bytes = hvdl_read_binary(record[battle::battle_keys().marker]);
    if (!bytes) return {};
    const hvdl_result_t parsed = hvdl_deserialize(*bytes);
    if (!parsed.root.is_array()) {
        log_printf("marked ids: the saved marker cannot be read (%u bytes); no unit is marked\n",
                   static_cast<unsigned>(bytes->size()));
        return {};
    }
    std::set<std::int32_t> taken;
    for (std::size_t i = 0; i < parsed.root.size(); ++i)
        if (const auto id = hvdl_read_i32(parsed.root[i])) taken.insert(*id);
    return taken;
}

} // namespace halvex::Interface
