#include "platform/image/image.h"
#include "save_folder.h"
#include "system/save/slot_files.h"
#include "system/save/thumbnail.h"

#include <chrono>
#include <functional>
#include <optional>

using namespace halvex::system;
using namespace save_testing;

namespace {

// A small bitmap picture of one colour.
bytes_t bitmap(std::uint8_t shade)
{
    std::vector<std::uint8_t> bgra(4 * 4 * 4, shade);
    return platform::image::encode_bmp32(bgra.data(), 4, 4, 16);
}

// A slot's two files, or their absence, and its entry.
struct slot_state_t {
    std::optional<bytes_t> body, snap;
    bool used = false;
    std::string caption;
    bool operator==(const slot_state_t&) const = default;
};

class SlotFiles : public save_folder_test {
public:
    void TearDown() override
    {
        platform::stop_failing_file_calls();
        save_folder_test::TearDown();
    }
    // A saved slot with its picture stamped for `stamp` (the slot itself unless given).
    void make_slot(int slot, const std::string& caption, std::optional<int> stamp = std::nullopt, bool picture = true)
    {
        write_slot(slot, sample_save(caption));
        if (picture)
            ASSERT_TRUE(write_thumbnail_file(slot_path(slot, L".bmp").c_str(), stamp.value_or(slot), caption.c_str(),
                                             bitmap(std::uint8_t(slot)), false));
        load_slot_table(true);
    }
    slot_state_t state(int slot)
    {
        slot_state_t s;
        if (exists(slot_path(slot))) s.body = read_bytes(slot_path(slot));
        if (exists(slot_path(slot, L".bmp"))) s.snap = read_bytes(slot_path(slot, L".bmp"));
        s.used = slot_entry(slot).used;
        s.caption = slot_entry(slot).header.caption;
        return s;
    }
    bool picture_stamped_for(int slot) { return thumbnail_block_valid(read_bytes(slot_path(slot, L".bmp")), slot); }
    // The save folder holds no work or backup file.
    ::testing::AssertionResult no_work_files()
    {
        for (const std::string& name : files())
            if (name.starts_with("save112")) return ::testing::AssertionFailure() << name << " is left over";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SlotFiles, CopyingAnAutoSaveGivesTheUserSlotItsFileAndAPictureStampedForIt)
{
    make_slot(103, "auto");
    const slot_state_t source = state(103);
    ASSERT_TRUE(copy_save_slot(5, 103));
    EXPECT_EQ(state(5).body, source.body);
    EXPECT_TRUE(picture_stamped_for(5));
    EXPECT_EQ(state(103), source) << "the source is unchanged";
    EXPECT_TRUE(slot_entry(5).used);
    EXPECT_STREQ(slot_entry(5).header.caption, "auto");
    EXPECT_EQ(slot_entry(5).time, slot_entry(103).time);
    EXPECT_TRUE(no_work_files());

    // Onto an occupied slot without a picture: it gets the source's.
    make_slot(8, "old", std::nullopt, false);
    ASSERT_TRUE(copy_save_slot(8, 5));
    EXPECT_TRUE(picture_stamped_for(8));
    EXPECT_STREQ(slot_entry(8).header.caption, "auto");
    EXPECT_TRUE(no_work_files());
}

TEST_F(SlotFiles, APictureOfAnotherSlotDoesNotFollowTheCopy)
{
    make_slot(2, "stray", 7);
    ASSERT_TRUE(copy_save_slot(3, 2));
    EXPECT_TRUE(state(3).body.has_value());
    EXPECT_FALSE(state(3).snap.has_value()) << "the picture stamped for slot 7 was dropped";
    EXPECT_TRUE(no_work_files());
}

TEST_F(SlotFiles, ExchangingWithAnEmptySlotMovesTheSave)
{
    make_slot(4, "moving");
    const slot_state_t moving = state(4);
    ASSERT_TRUE(swap_save_slots(9, 4));
    EXPECT_EQ(state(9).body, moving.body);
    EXPECT_TRUE(picture_stamped_for(9));
    EXPECT_TRUE(slot_entry(9).used);
    EXPECT_EQ(state(4), slot_state_t{}) << "the old slot is empty, its files gone";
    EXPECT_TRUE(no_work_files());

    make_slot(1, "one");
    const slot_state_t one = state(1);
    ASSERT_TRUE(swap_save_slots(1, 9));
    EXPECT_EQ(state(1).body, moving.body);
    EXPECT_EQ(state(9).body, one.body);
    EXPECT_TRUE(picture_stamped_for(1));
    EXPECT_TRUE(picture_stamped_for(9));
    EXPECT_STREQ(slot_entry(1).header.caption, "moving");
    EXPECT_STREQ(slot_entry(9).header.caption, "one");
}

TEST_F(SlotFiles, OperationsOutsideTheirSlotsAreRefused)
{
    make_slot(0, "user");
    make_slot(110, "interrupt");
    make_slot(104, "auto");
    EXPECT_FALSE(copy_save_slot(1, 110)) << "the interrupt save is not copied";
    EXPECT_FALSE(copy_save_slot(100, 0)) << "auto slots are not written by copying";
    EXPECT_FALSE(copy_save_slot(1, 2)) << "an empty source";
    EXPECT_TRUE(copy_save_slot(0, 0));
    EXPECT_FALSE(swap_save_slots(0, 104));
    EXPECT_FALSE(swap_save_slots(2, 3)) << "two empty slots";
    EXPECT_TRUE(swap_save_slots(0, 0));
    EXPECT_FALSE(delete_save_slot(104));
    EXPECT_TRUE(state(104).used);
    EXPECT_TRUE(delete_save_slot(110)) << "the interrupt save can be thrown away";
    EXPECT_FALSE(state(110).used);
    ASSERT_TRUE(delete_save_slot(0));
    EXPECT_EQ(state(0), (slot_state_t{std::nullopt, std::nullopt, false, "user"})) << "the entry keeps its header";
    EXPECT_EQ(delete_file_retry(slot_path(50).c_str()), 0u) << "a file that is not there";
    EXPECT_EQ(delete_file_retry(L""), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(copy_file_retry(L"", slot_path(0).c_str()));
}

// Every file call of the slot files, after `pass` of them, failing `fail` times; the work files'
// own clean-up is left alone.
platform::file_call_failure_t failing(int pass, int fail)
{
    return {.calls = platform::file_call_copy | platform::file_call_delete | platform::file_call_move |
                     platform::file_call_create,
            .code = ERROR_ACCESS_DENIED,
            .pass = pass,
            .fail = fail,
            .skip_part = L"save112"};
}

// One failing file call at each point of an operation in turn: the operation either ends
// whole or leaves both slots as they were, and never leaves work files behind.
TEST_F(SlotFiles, AFailureAtAnyStepLeavesBothSlotsAsTheyWere)
{
    struct case_t {
        const char* what;
        std::function<void(SlotFiles&)> prepare;
        std::function<bool()> run;
        int a, b;
        // A deleted slot whose picture could not go keeps it: nothing shows it, and the next save
        // to the slot writes its own.
        bool picture_may_stay = false;
    } cases[] = {
        {"copy onto a used slot",
         [](SlotFiles& t) {
             t.make_slot(103, "auto");
             t.make_slot(5, "old");
         },
         [] { return copy_save_slot(5, 103); }, 5, 103},
        {"copy onto an empty slot", [](SlotFiles& t) { t.make_slot(2, "two"); }, [] { return copy_save_slot(6, 2); }, 6,
         2},
        {"exchange",
         [](SlotFiles& t) {
             t.make_slot(1, "one");
             t.make_slot(3, "three", std::nullopt, false);
         },
         [] { return swap_save_slots(1, 3); }, 1, 3},
        {"exchange with an empty slot", [](SlotFiles& t) { t.make_slot(4, "four"); },
         [] { return swap_save_slots(4, 7); }, 4, 7},
        {"delete", [](SlotFiles& t) { t.make_slot(8, "eight"); }, [] { return delete_save_slot(8); }, 8, 9, true},
    };
    for (const case_t& c : cases) {
        // Counts the calls a whole run makes, then fails each of them once.
        SetUp();
        c.prepare(*this);
        platform::fail_file_calls(failing(0, 0));
        ASSERT_TRUE(c.run()) << c.what;
        const int calls = platform::seen_file_calls();
        const slot_state_t done_a = state(c.a), done_b = state(c.b);
        ASSERT_GT(calls, 0);
        for (int k = 0; k < calls; ++k) {
            SCOPED_TRACE(std::string(c.what) + ", call " + std::to_string(k) + " fails");
            platform::stop_failing_file_calls();
            SetUp();
            c.prepare(*this);
            const slot_state_t before_a = state(c.a), before_b = state(c.b);
            platform::fail_file_calls(failing(k, 1));
            const bool ok = c.run();
            EXPECT_EQ(platform::failed_file_calls(), 1);
            platform::stop_failing_file_calls();
            if (ok && c.picture_may_stay) {
                slot_state_t a = state(c.a);
                a.snap = done_a.snap;
                EXPECT_EQ(a, done_a);
            } else if (ok) {
                EXPECT_EQ(state(c.a), done_a);
                EXPECT_EQ(state(c.b), done_b);
            } else {
                EXPECT_EQ(state(c.a), before_a);
                EXPECT_EQ(state(c.b), before_b);
            }
            // The table agrees with the disk.
            const slot_state_t shown_a = state(c.a);
            load_slot_table(true);
            EXPECT_EQ(state(c.a).used, shown_a.used);
            EXPECT_TRUE(no_work_files());
        }
    }
}

TEST_F(SlotFiles, AFileHeldByAnotherProgramIsTriedTenTimesThenRefused)
{
    make_slot(103, "auto");
    make_slot(5, "old");
    const slot_state_t before = state(5);
    // The destination's slot file is held for the whole copy: its backup cannot be taken.
    platform::fail_file_calls({.calls = platform::file_call_copy, .name_part = L"save006.dat"});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(copy_save_slot(5, 103));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(platform::failed_file_calls(), file_retry_attempts) << "one call tried ten times, none after";
    EXPECT_GE(waited, std::chrono::milliseconds((file_retry_attempts - 1) * file_retry_wait_ms));
    platform::stop_failing_file_calls();
    EXPECT_EQ(state(5), before);
    EXPECT_TRUE(no_work_files());

    // Held for a moment only: the copy goes through.
    platform::fail_file_calls({.calls = platform::file_call_copy, .fail = 3, .name_part = L"save006.dat"});
    EXPECT_TRUE(copy_save_slot(5, 103));
    EXPECT_EQ(platform::failed_file_calls(), 3);

    platform::fail_file_calls({.calls = platform::file_call_delete, .name_part = L"save006.dat"});
    EXPECT_EQ(delete_file_retry(slot_path(5).c_str()), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(platform::failed_file_calls(), file_retry_attempts);
    platform::fail_file_calls(
        {.calls = platform::file_call_delete, .code = ERROR_ACCESS_DENIED, .name_part = L"save006.dat"});
    EXPECT_EQ(delete_file_retry(slot_path(5).c_str()), ERROR_ACCESS_DENIED);
    EXPECT_EQ(platform::failed_file_calls(), 1) << "other errors are not tried again";
    EXPECT_FALSE(delete_save_slot(5));
    EXPECT_TRUE(slot_entry(5).used);
}

} // namespace
