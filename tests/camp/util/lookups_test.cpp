// The table look-ups the camp leans on: the master records by id and the runs of passive
// records of one id.
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"

#include <gtest/gtest.h>

namespace {
class CampLookupsTest : public info_fixture {
protected:
    void TearDown() override
    {
        halvex::info::master_table().unload();
        halvex::info::passive_table().unload();
        info_fixture::TearDown();
    }
};
} // namespace

TEST_F(CampLookupsTest, AMasterRecordIsFoundOnlyByItsOwnId)
{
    write_table("btMaster", 128,
                {record_builder(128).i32(0, 20).i32(4, 1), record_builder(128).i32(0, 40).i32(4, 2),
                 record_builder(128).i32(0, 60).i32(4, 3)});
    for (const std::int32_t id : {20, 40, 60}) {
        SCOPED_TRACE(id);
        const auto* r = masterinf_find(id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->i32(0), id);
    }
    for (const std::int32_t id : {0, 19, 30, 59, 61}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(masterinf_find(id), nullptr) << "an id below, between or past the records was found";
    }
}

TEST_F(CampLookupsTest, ThePassiveRecordsOfOneIdComeAsOneRun)
{
    write_table("btPassive", 48,
                {record_builder(48).i32(0, 5), record_builder(48).i32(0, 7).i32(8, 1),
                 record_builder(48).i32(0, 7).i32(8, 2), record_builder(48).i32(0, 9)});
    auto& table = halvex::info::passive_table();
    const auto [first, last] = passive_records_equal_range(table.begin(), table.end(), 7);
    ASSERT_EQ(last - first, 2);
    EXPECT_EQ(first[0].i32(8), 1);
    EXPECT_EQ(first[1].i32(8), 2);
    const auto [none_first, none_last] = passive_records_equal_range(table.begin(), table.end(), 8);
    EXPECT_EQ(none_first, none_last);
}
