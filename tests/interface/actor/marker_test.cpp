#include "base/log.h"
#include "battle/system/battle_state.h"
#include "battle/system/marked_ids.h"
#include "hvlib/hvdl/document.h"
#include "hvlib/hvdl/writer.h"
#include "interface/actor/attachments_fixture.h"
#include "interface/facade.h"

#include <string>
#include <vector>

namespace halvex::Interface::testing {
namespace {

class markers : public attachments_fixture {
protected:
    void TearDown() override
    {
        marker_defer() = false;
        attachments_fixture::TearDown();
    }
    std::shared_ptr<actor_t> unit(std::int32_t unit_id, std::int32_t display_class)
    {
        auto init = init_of(unit_id, plain);
        init.display_class = display_class;
        auto made = make_actor(init);
        implement->actors[unit_id] = made;
        return made;
    }
    bool discovered(std::int32_t unit_id) { return implement->discovered.ensure_decoded().count(unit_id) != 0; }
};

TEST_F(markers, AnUnwatchedMarkerShowsOnlyWhenItsCategoryIsRevealed)
{
    struct case_t {
        std::int32_t display_class;
        int bit; // the revealing bit of display_flags; -1 for none
    } cases[] = {{1, 2}, {2, 5}, {3, 4}, {4, 3}, {5, 6}, {6, 6}, {7, 1}, {12, 1}, {14, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("class " + std::to_string(c.display_class));
        auto a = unit(1, c.display_class);
        for (int bit = 0; bit < 8; ++bit) {
            implement->display_flags = 1 << bit;
            a->marker.update(*implement);
            EXPECT_EQ(a->marker.shown, bit == c.bit) << "with bit " << bit;
        }
        implement->display_flags = 0;
        a->marker.update(*implement);
        EXPECT_FALSE(a->marker.shown) << "nothing revealed";
        EXPECT_FALSE(a->marker.registered);
    }
    implement->display_flags = -1;
    auto none = unit(2, 0);
    none->marker.watched = true;
    none->marker.update(*implement);
    EXPECT_FALSE(none->marker.shown) << "class 0 never shows";
    implement->display_flags = 0;
    auto always = unit(3, 13);
    always->marker.update(*implement);
    EXPECT_TRUE(always->marker.shown) << "class 13 always shows";
}

TEST_F(markers, AWatchedMarkerOfAnObjectClassIsDiscoveredWhenShown)
{
    implement->discovered.ensure_encoded();
    auto object = unit(1, 4);
    auto enemy = unit(2, 9);
    implement->mark_units({1, 2});
    EXPECT_TRUE(object->marker.shown);
    EXPECT_TRUE(object->marker.registered);
    EXPECT_TRUE(discovered(1));
    EXPECT_FALSE(implement->discovered.stored_valid()) << "the stored form is stale";
    EXPECT_TRUE(enemy->marker.shown);
    EXPECT_FALSE(discovered(2)) << "classes 7 and above are shown, not discovered";

    implement->mark_units({});
    EXPECT_TRUE(object->marker.shown) << "a discovered marker stays shown";
    EXPECT_FALSE(enemy->marker.shown);

    object->marker.forget(*implement);
    EXPECT_FALSE(object->marker.shown);
    EXPECT_FALSE(discovered(1));
    auto always = unit(3, 13);
    always->marker.forget(*implement);
    EXPECT_TRUE(always->marker.registered) << "class 13 stays registered";
}

TEST_F(markers, AHiddenMarkerIsDiscoveredByItsWatcherOnceTheTokenGoes)
{
    auto object = unit(1, 2);
    auto token = std::make_shared<int>(0);
    object->add_marker_hide(token);
    implement->mark_units({1});
    EXPECT_FALSE(object->marker.shown);
    EXPECT_FALSE(discovered(1));
    step(3);
    EXPECT_FALSE(discovered(1)) << "the token still lives";

    token.reset();
    EXPECT_FALSE(discovered(1)) << "not before the next sub-step";
    step();
    EXPECT_TRUE(object->marker.shown);
    EXPECT_TRUE(discovered(1));
    EXPECT_EQ(core.suiciders.size(), 0u) << "the watcher ended";
}

TEST_F(markers, ADeferredMarkerIsDiscoveredOnTheNextSubStepEvenWhenNotAdvancing)
{
    auto object = unit(1, 5);
    marker_defer() = true;
    implement->mark_units({1});
    EXPECT_FALSE(discovered(1)) << "not at once";
    core::frame_context_t held;
    held.elapsed = dt;
    held.halted = true;
    core.update(held);
    EXPECT_TRUE(discovered(1));
    EXPECT_TRUE(object->marker.shown);
    EXPECT_TRUE(marker_defer()) << "the defer flag is put back";
}

TEST_F(markers, ResetMarksForgetsTheDiscoveredSetAndWatchesTheGivenUnits)
{
    implement->discovered.edit() = {7, 8};
    auto object = unit(1, 3);
    auto other = unit(2, 3);
    implement->reset_marks({1});
    EXPECT_TRUE(object->marker.watched);
    EXPECT_FALSE(other->marker.watched);
    EXPECT_EQ(implement->discovered.ensure_decoded(), std::set<std::int32_t>{1});
}

TEST_F(markers, TheMarkerPositionIsTheNewestLiveHugPosition)
{
    auto a = unit(1, 6);
    a->set_position({5.0f, 0.0f, -5.0f});
    EXPECT_FALSE(a->marker_position().first);
    EXPECT_EQ(a->marker_position().second.x, a->drawn_position().x);

    auto older = std::make_shared<core::vec3_t>(core::vec3_t{1.0f, 0.0f, 1.0f});
    auto newer = std::make_shared<core::vec3_t>(core::vec3_t{2.0f, 0.0f, 2.0f});
    a->hug_positions = {older, newer};
    EXPECT_EQ(a->marker_position().second.x, 2.0f);
    newer.reset();
    const auto [keep, at] = a->marker_position();
    EXPECT_EQ(keep, older);
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(a->hug_positions.size(), 1u) << "the expired one is dropped";
}

// The battle's save and restore reach the discovered set through the installed marks.
class saved_marks : public markers {
protected:
    void SetUp() override
    {
        markers::SetUp();
        install_marks();
        facade.implement = implement.get();
    }
    void TearDown() override
    {
        install_marked_ids(nullptr);
        markers::TearDown();
    }
    // A state record as the battle writes it, with "marker" written by `put` (none when empty).
    static std::vector<std::uint8_t> record_with(const std::function<void(hvdl_writer_t::scope_t&)>& put)
    {
        auto root = hvdl_writer_t::open_root_object();
        root.key("turn").put_int(3);
        if (put) {
            root.key(battle::battle_keys().marker);
            put(root);
        }
        return root.finish();
    }
    static std::function<void(hvdl_writer_t::scope_t&)> binary(const std::vector<std::uint8_t>& bytes)
    {
        return [bytes](hvdl_writer_t::scope_t& s) { s.put_binary(bytes.data(), bytes.data() + bytes.size()); };
    }
    // Restores from the record, with the log lines written meanwhile.
    std::set<std::int32_t> restore(const std::vector<std::uint8_t>& record, std::string& log)
    {
        const bool was = log_enabled;
        log_enabled = true;
        ::testing::internal::CaptureStderr();
        auto ids = marked_ids().restore_marks(&facade, hvdl_deserialize(record).root);
        log = ::testing::internal::GetCapturedStderr();
        log_enabled = was;
        return ids;
    }

    implement_facade_t facade;
};

TEST_F(saved_marks, TheDiscoveredSetSurvivesSaveAndRestore)
{
    implement->discovered.edit() = {4, -2, 0x21000001};
    const auto bytes = marked_ids().save_marks(&facade);
    EXPECT_TRUE(implement->discovered.stored_valid());
    EXPECT_EQ(marked_ids().save_marks(&facade), bytes) << "an unchanged set saves the same bytes";

    std::string log;
    const auto restored = restore(record_with(binary(bytes)), log);
    EXPECT_EQ(restored, (std::set<std::int32_t>{-2, 4, 0x21000001}));
    EXPECT_EQ(log, "");
    EXPECT_TRUE(implement->discovered.ensure_decoded().empty()) << "the ids were handed over";

    implement->discovered.edit() = {9};
    install_marked_ids(nullptr);
    const auto none = hvdl_deserialize(marked_ids().save_marks(&facade)).root;
    EXPECT_TRUE(none.is_array() && none.size() == 0) << "without the module nothing is saved";
}

TEST_F(saved_marks, DamagedMarkersGiveNoIdsAndALogLine)
{
    const auto ints = [](std::size_t count) {
        auto a = hvdl_writer_t::open_root_array();
        for (std::size_t i = 0; i < count; ++i)
            a.put_int(std::int32_t(i));
        return a.finish();
    };
    const auto array_of = [](const std::function<void(hvdl_writer_t::scope_t&)>& put) {
        auto a = hvdl_writer_t::open_root_array();
        put(a);
        return a.finish();
    };
    using put_t = std::function<void(hvdl_writer_t::scope_t&)>;
    struct case_t {
        const char* name;
        put_t marker;
        std::size_t ids; // restored
    } cases[] = {
        {"the largest set accepted", binary(ints(marked_id_codec_t::max_ids)), marked_id_codec_t::max_ids},
        {"missing", nullptr, 0},
        {"not binary", [](hvdl_writer_t::scope_t& s) { s.put_int(4); }, 0},
        {"bytes that are no document", binary({0xff, 0x13, 0x00, 0x07}), 0},
        {"an object", binary([] {
             auto o = hvdl_writer_t::open_root_object();
             o.key("a").put_int(1);
             return o.finish();
         }()),
         0},
        {"one id too many", binary(ints(marked_id_codec_t::max_ids + 1)), 0},
        {"a text among the ids", binary(array_of([](auto& a) { a.put_int(1).put_string("2"); })), 0},
        {"a real among the ids", binary(array_of([](auto& a) { a.put_int(1).put_real(2.5); })), 0},
        {"an id past 32 bits", binary(array_of([](auto& a) { a.put_int(1).put_int64(std::int64_t(1) << 40); })), 0},
        {"a nested array", binary(array_of([](auto& a) { a.open_array().put_int(1); })), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        implement->discovered.edit() = {1};
        std::string log;
        EXPECT_EQ(restore(record_with(c.marker), log).size(), c.ids);
        if (c.ids == 0)
            EXPECT_NE(log.find("map markers:"), std::string::npos) << "a log line says why";
        else
            EXPECT_EQ(log, "");
        EXPECT_TRUE(implement->discovered.ensure_decoded().empty());
    }
}

} // namespace
} // namespace halvex::Interface::testing
