// The effect placement records: the sample tables' fields land where the file puts them (the
// unaligned times too), a lookup finds the first record of its key and nothing else, and a
// file the loader refuses leaves the table empty.
#include "base/path.h"
#include "interface/records/effect_records.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace halvex::Interface {
namespace {

namespace fs = std::filesystem;

class effect_records : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = testing_env::make_temp_dir("effect_records");
        fs::create_directories(dir_ + "/data");
        paths::set_program_folder(platform::wide_from_utf8(dir_));
        unload_effect_record_tables();
    }
    void TearDown() override
    {
        unload_effect_record_tables();
        paths::set_program_folder(L"");
    }
    void copy_sample(const std::string& name)
    {
        fs::copy_file(testing_env::binary_dir() + "/data/info/" + name + ".dat", dir_ + "/data/" + name + ".dat");
    }

    std::string dir_;
};

TEST_F(effect_records, TheSampleTablesReadEveryFieldAtItsOffset)
{
    copy_sample("btSingly");
    copy_sample("btEffect");

    const singlyinf_t* factors = find_singlyinf(33);
    ASSERT_NE(factors, nullptr);
    EXPECT_EQ(factors->effect_id, 27) << "the cure sparks";
    EXPECT_TRUE(std::isnan(factors->height_offset) && std::isnan(factors->scale));
    EXPECT_EQ(factors->height_factor, 0.5f);
    EXPECT_EQ(factors->scale_factor, 1.0f);
    const singlyinf_t* silent = find_singlyinf(36);
    ASSERT_NE(silent, nullptr);
    EXPECT_TRUE(silent->has_flag(singlyinf_t::silent_bit));
    EXPECT_FALSE(silent->has_flag(singlyinf_t::half_volume_bit));
    EXPECT_EQ(silent->height_offset, 2.0f);
    EXPECT_EQ(find_singlyinf(38)->effect_id, 696) << "the twinkle aura's resident effect";
    // One row of each height mode and flag, the item pop-up's row and the auras' sizes.
    EXPECT_FALSE(std::isnan(find_singlyinf(50)->height_factor));
    EXPECT_TRUE(std::isnan(find_singlyinf(51)->height_factor) && find_singlyinf(51)->height_offset == 3.0f);
    EXPECT_TRUE(std::isnan(find_singlyinf(52)->height_factor) && std::isnan(find_singlyinf(52)->height_offset));
    EXPECT_EQ(find_singlyinf(53)->effect_id, flash_effect_id);
    EXPECT_TRUE(find_singlyinf(54)->has_flag(singlyinf_t::silent_bit));
    EXPECT_TRUE(find_singlyinf(55)->has_flag(singlyinf_t::half_volume_bit));
    EXPECT_NE(find_singlyinf(82), nullptr);
    for (std::int32_t key = 90; key <= 96; ++key) {
        const singlyinf_t* aura = find_singlyinf(key);
        ASSERT_NE(aura, nullptr) << key;
        float depth = 0.0f;
        std::memcpy(&depth, &aura->aura_value, sizeof depth);
        EXPECT_EQ(depth, 0.5f) << "the auras read the value as a float";
    }

    const effectinf_t* flight = find_effectinf(5);
    ASSERT_NE(flight, nullptr);
    EXPECT_EQ(flight->effect_id, special_effect_id);
    EXPECT_EQ(flight->start_height, 0.5f);
    EXPECT_EQ(flight->end_height, 1.5f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(flight->time(i), 0.6) << "time " << i;
    EXPECT_EQ(flight->first_value, 0.6f) << "the flight's seconds";
    EXPECT_EQ(flight->second_value, 4.0f) << "its height above the middle";
    const effectinf_t* by_distance = find_effectinf(1);
    ASSERT_NE(by_distance, nullptr);
    EXPECT_TRUE(by_distance->flag1(effectinf_t::timing_by_distance));
    EXPECT_EQ(by_distance->time(0), 0.08);
    EXPECT_EQ(by_distance->time(3), 0.5);
    EXPECT_TRUE(find_effectinf(2)->flag1(effectinf_t::self_only));
    EXPECT_TRUE(find_effectinf(3)->flag2(effectinf_t::end_on_square_ring));
    EXPECT_EQ(find_effectinf(6)->effect_id, 81) << "the training master's drain";

    // Keys below and above every record, and between two.
    for (const std::int32_t key : {0, 34, 1000}) {
        EXPECT_EQ(find_singlyinf(key), nullptr) << key;
        EXPECT_EQ(find_effectinf(key == 34 ? 7 : key), nullptr) << key;
    }
}

TEST_F(effect_records, ADuplicateKeyFindsTheFirstInTheFileAndARefusedFileLeavesTheTableEmpty)
{
    // Two records of key 7 after one of key 9, in a file the loader takes.
    singlyinf_t records[3] = {};
    records[0].key = 9, records[1].key = 7, records[2].key = 7;
    records[0].effect_id = 90, records[1].effect_id = 71, records[2].effect_id = 72;
    std::string bytes = "FLD1";
    const auto put = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += char(v >> (8 * i));
    };
    put(16 + sizeof records);
    put(sizeof(singlyinf_t));
    put(3);
    bytes.append(reinterpret_cast<const char*>(records), sizeof records);
    testing_env::write_file_bytes(dir_ + "/data/btSingly.dat", bytes);
    ASSERT_NE(find_singlyinf(7), nullptr);
    EXPECT_EQ(find_singlyinf(7)->effect_id, 71);
    EXPECT_EQ(find_singlyinf(9)->effect_id, 90);

    bytes.replace(0, 4, "FLDX");
    testing_env::write_file_bytes(dir_ + "/data/btSingly.dat", bytes);
    unload_effect_record_tables();
    EXPECT_EQ(find_singlyinf(7), nullptr);
    EXPECT_TRUE(singly_table().empty());
    EXPECT_EQ(find_effectinf(1), nullptr) << "no btEffect file at all";
}

} // namespace
} // namespace halvex::Interface
