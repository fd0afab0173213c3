#pragma once
// The plain attack's motion for any kind, as the sample's motion table writes it: a sound, the
// user's step, a voice, the hit point, damage poses, a hit mark and a shake. What the benches
// that build presentations share.
#include "battle/act/motion.h"
#include "hvlib/hvdl/writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench_battle {

inline constexpr std::int32_t plain_attack_motion = 0x23000001;

inline halvex::battle::act::motion_table_t attack_motion()
{
    auto root = hvdl_writer_t::open_root_object();
    {
        root.key(std::to_string(plain_attack_motion));
        auto kinds = root.open_object();
        kinds.key("0");
        auto list = kinds.open_array();
        list.put_string("ATTACK0");
        list.open_array().put_int(3).put_string("ef228").put_real(0.8);
        list.open_array().put_int(0x200001).put_real(0.0).write_null().put_real(0.1);
        list.open_array().put_int(15).put_int(1);
        list.open_array().put_int(0x200).put_real(0.1);
        list.open_array().put_int(0x80);
        list.open_array().put_int(0x10002).put_int(3);
        list.open_array().put_int(0x10004).put_int(52);
        list.open_array().put_int(0x10009).put_real(0.3).put_real(0.2);
    }
    const std::vector<std::uint8_t> bytes = root.finish();
    halvex::battle::act::motion_table_t table;
    halvex::battle::act::read_motion_table(bytes, table);
    return table;
}

} // namespace bench_battle
