#include "effect_core_fixture.h"

#include <string>
#include <vector>

namespace {

using EffectTableTest = effect_core_test;

TEST_F(EffectTableTest, StartDelaysCountDownInUnmaskedFramesAndTheFirstUpdateGetsDtZero)
{
    struct row {
        const char* name;
        double start_time;
        std::vector<double> frames;
        std::vector<double> dts; // what Update saw, frame by frame when called
        std::vector<bool> drawn; // drawn after each frame
    };
    const row rows[] = {
        {"no delay: first update with dt 0, drawn only after it", 0.0, {0.25, 0.25}, {0.0, 0.25}, {true, true}},
        {"a half-second delay waits two quarter frames", -0.5, {0.25, 0.25, 0.25}, {0.0, 0.25}, {false, true, true}},
        {"a delay ending inside a frame still starts with dt 0",
         -0.3125,
         {0.25, 0.25, 0.25},
         {0.0, 0.25},
         {false, true, true}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_effect_core();
        probe_log_t rec;
        new probe_t(rec, "p", 3, r.start_time);
        EffectDrawLayer = 3;
        DrawEffectEntries(GetEffectTable().count());
        EXPECT_EQ(rec["p"].draws, 0) << "nothing is drawn before the first update";
        for (std::size_t f = 0; f < r.frames.size(); ++f) {
            UpdateEffects(r.frames[f]);
            const int before = rec["p"].draws;
            DrawEffectEntries(GetEffectTable().count());
            EXPECT_EQ(rec["p"].draws > before, r.drawn[f]) << "after frame " << f;
        }
        EXPECT_EQ(rec["p"].dts, r.dts);
        EXPECT_DOUBLE_EQ(rec["p"].times.front(), 0.0) << "the delay's overshoot is not the first update's time";
        ResetEffects();
    }
}

TEST_F(EffectTableTest, AnEffectThatDelaysItselfAgainResumesWithTheOvershoot)
{
    auto* p = new probe_t(log, "p");
    p->on_update = [](probe_t& e) {
        if (e.time >= 0.25) e.time = -0.375;
    };
    for (int i = 0; i < 4; ++i)
        UpdateEffects(0.25);
    // Frames: first update (dt 0, t 0); t 0.25 sets -0.375; -0.125 waits; 0.125 resumes.
    EXPECT_EQ(log["p"].dts, (std::vector<double>{0.0, 0.25, 0.125}));
    EXPECT_EQ(log["p"].times.back(), 0.125) << "the overshoot is both the time and the dt";
}

TEST_F(EffectTableTest, MaskedOutGroupsUpdateWithDtZeroAndTheirDelaysStandStill)
{
    auto* masked = new probe_t(log, "masked", 3, 0.0, 1, halvex::core::effect_group_actors);
    new probe_t(log, "waiting", 3, -0.25, 1, halvex::core::effect_group_actors);
    new probe_t(log, "free", 3, 0.0, 1, halvex::core::effect_group_ordinary);
    EffectUpdateMask = 0xFFFFFFFDu;
    for (int i = 0; i < 3; ++i)
        UpdateEffects(0.5);
    EXPECT_EQ(log["masked"].dts, (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(masked->time, 0.0);
    EXPECT_TRUE(log["waiting"].dts.empty()) << "a masked delay does not count down";
    EXPECT_EQ(log["free"].dts, (std::vector<double>{0.0, 0.5, 0.5}));

    masked->end_on_update = 4;
    UpdateEffects(0.5);
    EXPECT_TRUE(log["masked"].deleted) << "a masked effect can still end";
}

TEST_F(EffectTableTest, AnEndingEffectIsDeletedUnlessAnOwnerKeepsIt)
{
    auto* kept = new probe_t(log, "kept");
    kept->flags |= CEffect::flag_kept;
    kept->end_on_update = 1;
    auto* plain = new probe_t(log, "plain");
    plain->end_on_update = 1;

    EXPECT_FALSE(UpdateEffect(plain));
    EXPECT_TRUE(log["plain"].deleted) << "deleted before UpdateEffect returns";
    EXPECT_FALSE(UpdateEffect(kept));
    EXPECT_FALSE(log["kept"].deleted);
    EXPECT_EQ(kept->flags & CEffect::flag_registered, 0u);
    EXPECT_NE(kept->flags & CEffect::flag_updated, 0u);
    EXPECT_EQ(LiveEffectCount(), 0u);
    delete kept;
    EXPECT_TRUE(log["kept"].deleted);
}

TEST_F(EffectTableTest, FreedEntriesAreReusedMostRecentlyFreedFirst)
{
    auto* a = new probe_t(log, "a");
    auto* b = new probe_t(log, "b");
    new probe_t(log, "c");
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);
    delete b;
    delete a;
    EXPECT_EQ(GetEffectTable().freeIndices, (std::vector<int>{1, 0}));
    EXPECT_EQ(LiveEffectCount(), 1u);
    EXPECT_EQ((new probe_t(log, "d"))->index, 0) << "the entry freed last";
    EXPECT_EQ((new probe_t(log, "e"))->index, 1);
    EXPECT_EQ((new probe_t(log, "f"))->index, 3) << "appended once none is free";
    EXPECT_EQ(GetEffectTable().layerCounts[3], 4);
}

TEST_F(EffectTableTest, ATableOfMostlyHolesClosesUpAfterTheFrameInItsOrder)
{
    // Layer-2 effects always append, so the entries they free are never taken again.
    std::vector<probe_t*> made;
    for (int i = 0; i < 600; ++i) {
        auto* p = new probe_t(log, "p" + std::to_string(i), 2, 0.0, 5);
        if (i % 5 != 0) p->end_on_update = 1;
        made.push_back(p);
    }
    UpdateEffects(0);
    const auto& table = GetEffectTable();
    ASSERT_EQ(table.entries.size(), 120u);
    EXPECT_TRUE(table.freeIndices.empty());
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        EXPECT_EQ(table.entries[i], made[5 * i]) << "in creation order";
        EXPECT_EQ(table.entries[i]->index, int(i));
    }
    EXPECT_EQ(table.layerCounts[2], 120);
    // A few holes stay until there are many.
    delete made[0];
    UpdateEffects(0);
    EXPECT_EQ(table.entries.size(), 120u);
    EXPECT_EQ(table.freeIndices, (std::vector<int>{0}));
}

TEST_F(EffectTableTest, ModeFiveAppendsForLayersOneAndTwoOnly)
{
    struct row {
        int layer;
        int mode;
        bool appends;
    };
    const row rows[] = {{1, 5, true}, {2, 5, true}, {3, 5, false}, {0, 5, false}, {1, 1, false}, {1, 3, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "layer " << r.layer << " mode " << r.mode);
        reset_effect_core();
        new probe_t(log, "x");
        delete new probe_t(log, "freed");
        auto* p = new probe_t(log, "p", r.layer, 0.0, r.mode);
        EXPECT_EQ(p->index, r.appends ? 2 : 1);
        EXPECT_EQ(GetEffectTable().layerCounts[r.layer], r.layer == 3 ? 2 : 1);
    }
}

TEST_F(EffectTableTest, EffectsMadeDuringAnUpdateTakeItsVolumeAndItsGroup)
{
    struct row {
        const char* name;
        std::uint32_t creator_groups;
        std::uint32_t child_asks;
        std::uint32_t child_gets;
    };
    const row rows[] = {
        {"an actor's effect makes actors' effects", 2, 1, 2},
        {"all groups count as group 2", 0xFFFFFFFFu, 1, 2},
        {"unless the child asks for every group", 2, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"an ordinary effect makes ordinary ones", 1, 1, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        reset_effect_core();
        EffectVolume = 40;
        auto* creator = new probe_t(log, "creator", 16, 0.0, 1, r.creator_groups);
        EffectVolume = 100;
        CEffect* child = nullptr;
        std::uint8_t flag_inside = 0;
        creator->on_update = [&](probe_t&) {
            flag_inside = EffectCreationGroupFlag;
            if (!child) child = new probe_t(log, "child", 16, 0.0, 1, r.child_asks);
        };
        UpdateEffects(0.1);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->volume, 40);
        EXPECT_EQ(child->updateGroups, r.child_gets);
        EXPECT_EQ(flag_inside, (r.creator_groups & 2) ? 1 : 0);
        EXPECT_EQ(EffectCreationGroupFlag, 0);
        EXPECT_EQ(EffectVolume, 100) << "the table's volume is restored after each update";
    }
}

TEST_F(EffectTableTest, EveryUpdateSeesItsOwnVolumeAndTheCallersComesBackAfterTheFrame)
{
    // Volumes 40, 70 (whose update turns the volume down and ends, its deletion seeing what the
    // update left), a delayed 20 between them and 100 last; the caller's volume is 55.
    std::vector<int> seen;
    int seen_at_deletion = -1;
    struct ending_t final : probe_t {
        using probe_t::probe_t;
        int* at_deletion = nullptr;
        ~ending_t() override { *at_deletion = EffectVolume; }
    };
    const auto make = [&](const char* name, int volume, double time) {
        EffectVolume = volume;
        auto* p = new probe_t(log, name, 3, time);
        p->on_update = [&](probe_t&) { seen.push_back(EffectVolume); };
        return p;
    };
    make("a", 40, 0.0);
    EffectVolume = 70;
    auto* b = new ending_t(log, "b");
    b->at_deletion = &seen_at_deletion;
    b->end_on_update = 2;
    b->on_update = [&](probe_t&) {
        seen.push_back(EffectVolume);
        EffectVolume = 5;
    };
    make("c", 20, -10.0);
    make("d", 100, 0.0);

    EffectVolume = 55;
    UpdateEffects(0.1);
    EXPECT_EQ(seen, (std::vector<int>{40, 70, 100}));
    EXPECT_EQ(EffectVolume, 55);
    seen.clear();
    UpdateEffects(0.1);
    EXPECT_EQ(seen, (std::vector<int>{40, 70, 100})) << "the next update is not left at 5";
    EXPECT_TRUE(log["b"].deleted);
    EXPECT_EQ(seen_at_deletion, 5);
    EXPECT_EQ(EffectVolume, 55);
    EXPECT_TRUE(log["c"].dts.empty()) << "still waiting";

    seen.clear();
    auto* single = make("e", 30, 0.0);
    EffectVolume = 55;
    EXPECT_TRUE(UpdateEffect(single));
    EXPECT_EQ(seen, std::vector<int>{30});
    EXPECT_EQ(EffectVolume, 55) << "a single update puts the volume back too";
}

TEST_F(EffectTableTest, AnUpdateReachesEffectsPlacedInFreedEntriesAheadButNotAppendedOnes)
{
    for (bool free_entry_ahead : {true, false}) {
        SCOPED_TRACE(free_entry_ahead ? "a freed entry after the creator" : "no free entry: appended");
        reset_effect_core();
        probe_log_t rec;
        auto* creator = new probe_t(rec, "creator");
        new probe_t(rec, "other");
        if (free_entry_ahead) delete new probe_t(rec, "freed");
        bool made = false;
        creator->on_update = [&](probe_t&) {
            if (!made) new probe_t(rec, "child");
            made = true;
        };
        UpdateEffects(0.1);
        if (free_entry_ahead)
            EXPECT_EQ(rec["child"].dts, std::vector<double>{0.0}) << "visited in the same call, as a first update";
        else
            EXPECT_TRUE(rec["child"].dts.empty());
        ResetEffects();
    }
}

TEST_F(EffectTableTest, DrawSkipsDelayedMaskedOtherLayerAndNotYetUpdatedEffects)
{
    auto* ready = new probe_t(log, "ready", 3, 0.0, 1, 1, 1);
    auto* other_group = new probe_t(log, "other group", 3, 0.0, 1, 1, 2);
    auto* other_layer = new probe_t(log, "other layer", 4);
    UpdateEffects(0.1);
    auto* fresh = new probe_t(log, "fresh");
    EffectDrawMask = 1;
    EffectDrawLayer = 3;
    DrawEffectEntries(GetEffectTable().count());
    EXPECT_EQ(log.draws, std::vector<std::string>{"ready"});
    ready->time = -1.0;
    log.draws.clear();
    DrawEffectEntries(GetEffectTable().count());
    EXPECT_TRUE(log.draws.empty()) << "an effect waiting again is not drawn";
    DrawEffect(nullptr);
    (void)other_group, (void)other_layer, (void)fresh;
}

TEST_F(EffectTableTest, ResetEffectsEmptiesTheTableAndPutsItsStateBack)
{
    new probe_t(log, "a");
    new probe_t(log, "b", 5);
    EffectVolume = 30;
    CanPlayEffectSound("se001");
    auto& path = GetEffectCameraPath();
    path.keys.resize(2);
    path.keyWords = {1, 2};
    path.times = {0, 1};
    path.span = 1;
    path.duration = 3;
    path.useCount = 2;
    ResetEffects();
    EXPECT_TRUE(log["a"].deleted);
    EXPECT_TRUE(log["b"].deleted);
    EXPECT_EQ(LiveEffectCount(), 0u);
    EXPECT_EQ(GetEffectTable().count(), 0u);
    EXPECT_EQ(GetEffectTable().layerCounts[5], 0);
    EXPECT_EQ(EffectVolume, 100);
    EXPECT_TRUE(EffectSoundGuard().empty());
    EXPECT_TRUE(path.keys.empty());
    EXPECT_TRUE(path.keyWords.empty());
    EXPECT_EQ(path.span, 0.0);
    EXPECT_EQ(path.useCount, 0);
    EXPECT_EQ(path.duration, 0.0) << "no path runs after a reset";
    EXPECT_EQ((new probe_t(log, "c"))->index, 0);
}

// The owners of kept effects delete them; the reset must only let go of them, or the owner's
// delete is a second free (ASan stops the program here on that fault).
TEST_F(EffectTableTest, ResetEffectsLeavesKeptEffectsToTheirOwners)
{
    struct owner_t : probe_t {
        owner_t(probe_log_t& log, probe_t* held) : probe_t(log, "owner"), held(held) {}
        ~owner_t() override { delete held; }
        probe_t* held;
    };
    for (bool owner_first : {true, false}) {
        SCOPED_TRACE(owner_first ? "the owner before its effect" : "the kept effect before its owner");
        reset_effect_core();
        probe_log_t rec;
        probe_t* kept = nullptr;
        if (owner_first) {
            auto* owner = new owner_t(rec, nullptr);
            kept = new probe_t(rec, "kept");
            owner->held = kept;
        } else {
            kept = new probe_t(rec, "kept");
            new owner_t(rec, kept);
        }
        kept->flags |= CEffect::flag_kept;
        ResetEffects();
        EXPECT_TRUE(rec["owner"].deleted);
        EXPECT_TRUE(rec["kept"].deleted) << "its owner deleted it";
    }

    auto* kept = new probe_t(log, "alone");
    kept->flags |= CEffect::flag_kept;
    ResetEffects();
    EXPECT_FALSE(log["alone"].deleted);
    EXPECT_EQ(kept->flags & CEffect::flag_registered, 0u);
    delete kept;
    EXPECT_EQ(LiveEffectCount(), 0u);
}

} // namespace
