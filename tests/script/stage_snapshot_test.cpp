// Save snapshots: their sizes, captions, the save point requests and the queue of saves that
// wait for a still scene.
#include "graphics/texture/texture.h"
#include "scenario_fixture.h"
#include "script/stage/layer_actions.h"
#include "script/stage/scene.h"
#include "script/stage/snapshot.h"

namespace {

using namespace halvex::script;

struct written_t {
    int slot;
    bool mosaic;
    std::string caption;
    UINT width;
};
std::vector<written_t> written;
std::vector<int> unprotected;

class StageSnapshot : public scenario_window_fixture {
protected:
    struct save_code_t final : snapshot_hooks_t {
        bool save_slot_thumbnail(D3DTexture* t, int slot, bool mosaic, const std::string& caption) override
        {
            written.push_back({slot, mosaic, caption, t->surface_width});
            return true;
        }
        void delete_slot_thumbnail(int slot) override { unprotected.push_back(slot); }
    } save_code;

    void SetUp() override
    {
        scenario_window_fixture::SetUp();
        written.clear();
        unprotected.clear();
        set_snapshot_hooks(&save_code);
    }
    void TearDown() override
    {
        set_snapshot_hooks(nullptr);
        scenario_window_fixture::TearDown();
    }
    static void move_layer(double seconds)
    {
        ScriptCmdEffect(3, 0.1, 0, 0, 0, 0, 0, "BG", seconds, 0);
        ScriptCmdEffect(0, 0, 0, 0, 0, 0, 0, "BG", 0, 0);
    }
};

TEST_F(StageSnapshot, TheTargetFollowsThumbnailMosaic)
{
    auto& snap = snapshot_state();
    TakeSaveSnapshot();
    ASSERT_TRUE(snap.texture);
    EXPECT_EQ(snap.texture->surface_width, 256u);
    EXPECT_EQ(snap.texture->surface_height, 144u);
    EXPECT_FALSE(snap.mosaic);
    EXPECT_FALSE(snap.pending);
    scenario().flags[ThumbnailMosaic] = 1;
    TakeSaveSnapshot();
    EXPECT_EQ(snap.texture->surface_width, 32u);
    EXPECT_EQ(snap.texture->surface_height, 18u);
    EXPECT_TRUE(snap.mosaic);
    ReleaseSnapshots();
    EXPECT_FALSE(snap.texture);
}

TEST_F(StageSnapshot, CaptionsCollectTheTextsSinceTheLastSnapshot)
{
    auto& snap = snapshot_state();
    ScriptCmdText("one");
    ScriptCmdText("two");
    EXPECT_EQ(snap.pending_caption, "onetwo");
    TakeSaveSnapshot();
    EXPECT_EQ(snap.caption, "onetwo");
    ScriptCmdText("three");
    EXPECT_EQ(snap.pending_caption, "three") << "a snapshot starts the next caption";
    ScriptCmdWait("", 0.0, true);
    EXPECT_EQ(snap.pending_caption, "");
    EXPECT_TRUE(snap.hold);
}

TEST_F(StageSnapshot, SavePointsAskForSnapshotsUnlessDisabled)
{
    auto& snap = snapshot_state();
    MarkSavePoint();
    EXPECT_TRUE(snap.pending);
    EXPECT_TRUE(snap.request);
    snap.pending = false;
    scenario().flags[DisableSavePoint] = 1;
    MarkSavePoint();
    EXPECT_TRUE(snap.pending) << "a request left from before still counts once";
    EXPECT_FALSE(snap.request);
    snap.pending = false;
    MarkSavePoint();
    EXPECT_FALSE(snap.pending);
    // The forced form takes one anyway and puts the flag back.
    ScriptCmdSnapshotForSave(true);
    EXPECT_TRUE(snap.texture);
    EXPECT_EQ(scenario().flags[DisableSavePoint], 1);
    // A hold from a wait does not keep it from writing a queued save; the hold is put back
    // for the motion test that follows.
    snap.queue = {4};
    ScriptCmdWait("", 0.0, true);
    ScriptCmdSnapshotForSave(true);
    ASSERT_EQ(written.size(), 1u) << "the queued save got no thumbnail";
    EXPECT_EQ(written[0].slot, 4);
    EXPECT_TRUE(snap.hold);
    UpdateLayers();
    EXPECT_FALSE(snap.allowed) << "the hold still holds the next frame";
}

TEST_F(StageSnapshot, ASaveWhileLayersMoveGetsTheThumbnailOnceTheSceneIsStill)
{
    auto& snap = snapshot_state();
    ScriptCmdLayer("bg01", "BG", 255, 0, 0, 0, 0, -1, -1);
    ScriptCmdText("caption");
    move_layer(1.0);
    UpdateLayers();
    EXPECT_FALSE(snap.allowed);
    QueueSlotSnapshot(3);
    QueueSlotSnapshot(5);
    TakeSaveSnapshot(); // a save point's snapshot while moving writes nothing
    EXPECT_TRUE(written.empty());
    AdvanceLayers(0.0);
    AdvanceLayers(1.1);
    UpdateLayers();
    EXPECT_TRUE(snap.allowed);
    ASSERT_TRUE(snap.pending) << "coming to rest asks for the snapshot";
    TakeSaveSnapshot();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].slot, 5) << "newest first";
    EXPECT_EQ(written[1].slot, 3);
    EXPECT_EQ(written[0].caption, "caption");
    EXPECT_EQ(unprotected, (std::vector<int>{5, 3}));
    EXPECT_TRUE(snap.queue.empty());
    // Still at the next motion test: no new snapshot is asked for, and a save is written at once.
    UpdateLayers();
    EXPECT_FALSE(snap.pending) << "a still scene is not copied again every frame";
    QueueSlotSnapshot(7);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[2].slot, 7);
    // A wait with its hold flag keeps the scene from counting as still for a frame.
    ScriptCmdWait("", 0.0, true);
    UpdateLayers();
    EXPECT_FALSE(snap.allowed);
    // Actions longer than three seconds are background animation.
    move_layer(4.0);
    UpdateLayers();
    EXPECT_TRUE(snap.allowed);
}

TEST_F(StageSnapshot, AMosaicSnapshotIsACoarsePictureOfTheCanvas)
{
    ScriptCmdLayer("bg01", "BG", 255, 0, 0, 0, 0, -1, -1);
    ScriptCmdLayer("", "box", 255, 250, 220, 40, 5, 320, 180);
    DrawScenarioScene(1.0f);
    scenario().flags[ThumbnailMosaic] = 1;
    TakeSaveSnapshot();
    D3DTexture* t = snapshot_state().texture;
    ASSERT_TRUE(t);
    // Shown at its own size in the corner of a cleared back buffer.
    app->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const float dest[4] = {0, 0, 32, 18};
    app->device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    D3DTexture::DrawQuad(t, dest, nullptr, 0xFFFFFFFF);
    const auto all = picture();
    std::vector<std::uint32_t> small;
    for (int y = 0; y < 18; ++y)
        small.insert(small.end(), all.begin() + y * 1280, all.begin() + y * 1280 + 32);
    EXPECT_EQ(small[2 * 32 + 2] & 0xF8F8F8, 0xF8D828u & 0xF8F8F8) << "the yellow box fills the top-left quarter";
    EXPECT_TRUE(golden::matches("stage_snapshot_mosaic", small, 32, 18, 10));
}

} // namespace
