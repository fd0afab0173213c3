#pragma once
// Info record tables built in the test: records written field by field and packed into FLD
// files in the fixture's data folder.
#include "battle/data/inventory_limits.h"
#include "battle/data/reset.h"
#include "battle/info/tables.h"
#include "battle_fixture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <vector>

class record_builder {
public:
    explicit record_builder(std::size_t size) : bytes_(size) {}
    template <class V> record_builder& put(std::size_t offset, V v)
    {
        std::memcpy(bytes_.data() + offset, &v, sizeof v);
        return *this;
    }
    record_builder& i32(std::size_t offset, std::int32_t v) { return put(offset, v); }
    record_builder& u32(std::size_t offset, std::uint32_t v) { return put(offset, v); }
    record_builder& i16(std::size_t offset, std::int16_t v) { return put(offset, v); }
    record_builder& u16(std::size_t offset, std::uint16_t v) { return put(offset, v); }
    record_builder& u8(std::size_t offset, std::uint8_t v) { return put(offset, v); }
    record_builder& f32(std::size_t offset, float v) { return put(offset, v); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// An FLD1 file of whole records.
inline std::vector<std::uint8_t> fld1_file(std::size_t record_size, const std::vector<record_builder>& records)
{
    std::vector<std::uint8_t> out(16);
    const std::uint32_t header[4] = {0x31444C46u, std::uint32_t(16 + record_size * records.size()),
                                     std::uint32_t(record_size), std::uint32_t(records.size())};
    std::memcpy(out.data(), header, sizeof header);
    for (const record_builder& r : records)
        out.insert(out.end(), r.bytes().begin(), r.bytes().end());
    return out;
}

// An FLD0 file whose record area is `area` bytes long (whole records or not).
inline std::vector<std::uint8_t> fld0_file(const std::vector<std::uint8_t>& area)
{
    std::vector<std::uint8_t> out(8);
    const std::uint32_t header[2] = {0x30444C46u, std::uint32_t(8 + area.size())};
    std::memcpy(out.data(), header, sizeof header);
    out.insert(out.end(), area.begin(), area.end());
    return out;
}

class info_fixture : public battle_fixture {
protected:
    // The reset keeps "btRaceNo" loaded for the whole run; each test starts without it.
    void SetUp() override
    {
        battle_fixture::SetUp();
        halvex::info::raceno_table().unload();
        halvex::data::set_storage_settings({}); // they outlive resets too
        halvex::data::reask_storage_settings();
        // Every battle reaches and aims through the sample range table; a test may write its own.
        testing_env::write_file_bytes(
            dir_ + "/data/btRange.dat",
            testing_env::read_file_bytes(testing_env::binary_dir() + "/data/config/btRange.dat"));
    }
    // The sample info tables as the build makes them from data/info/src, over any written ones.
    void use_sample_info_tables()
    {
        for (const auto& entry : std::filesystem::directory_iterator(testing_env::binary_dir() + "/data/info"))
            if (entry.path().extension() == ".dat")
                std::filesystem::copy_file(entry.path(), dir_ + "/data/" + entry.path().filename().string(),
                                           std::filesystem::copy_options::overwrite_existing);
        halvex::data::reset_game_globals();
    }
    // "btConfig" with these settings as reals, the rest 0, and the checker markers.
    void write_config(const std::vector<std::pair<int, double>>& values)
    {
        auto root = hvdl_writer_t::open_root_array();
        for (int id = 0; id < 256; ++id) {
            const auto it = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == id; });
            if (id >= 240)
                root.put_uint(0x48564346u);
            else if (it != values.end())
                root.put_real(it->second);
            else
                root.put_int(0);
        }
        write_data("btConfig", root.finish());
    }
    void write_table(const std::string& name, std::size_t record_size, const std::vector<record_builder>& records)
    {
        write_data(name, fld1_file(record_size, records));
    }
    // "btLevel" whose levels 1 to 5 begin at 0, 10, 40, 90 and 160 experience.
    void write_levels_to_five()
    {
        std::vector<record_builder> rows;
        for (std::int32_t e : {0, 0, 10, 40, 90, 160})
            rows.push_back(record_builder(12).i32(8, e));
        write_table("btLevel", 12, rows);
    }
};
