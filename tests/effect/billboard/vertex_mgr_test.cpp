#include "base/log.h"
#include "effect/billboard/billboard_fixture.h"

namespace {

int deleted_probes = 0;

// A billboard that notes the ages it is animated at and counts its deletion.
class probe : public CBillboard {
public:
    probe(double duration, const BillboardDesc& d, int layer, std::vector<double>* ages = nullptr)
        : CBillboard(duration, d, layer), ages_(ages)
    {
    }
    ~probe() override { ++deleted_probes; }
    bool Animate(double dt) override
    {
        if (ages_) ages_->push_back(age);
        return CBillboard::Animate(dt);
    }

private:
    std::vector<double>* ages_;
};

BillboardDesc centred(std::uint32_t color = 0xFFFFFFFF)
{
    BillboardDesc d;
    return MakeBillboardDesc(d, D3DXVECTOR3(0, 0, 0), D3DXVECTOR2(1, 1), color, D3DXVECTOR4(0, 0, 1, 1), 0);
}

class vertex_mgr_test : public billboard_test {
protected:
    void SetUp() override
    {
        billboard_test::SetUp();
        deleted_probes = 0;
    }
};

} // namespace

TEST_F(vertex_mgr_test, AddingMakesOneRegisteredManagerPerLayerThatReusesTheLastFreedSlot)
{
    EXPECT_EQ(AddBillboard(nullptr), nullptr);
    EXPECT_EQ(GetVertexManager(3), nullptr);

    CBillboard* a = AddBillboard(new probe(1.0, centred(), 3));
    CBillboard* b = AddBillboard(new probe(0.0, centred(), 3));
    CBillboard* c = AddBillboard(new probe(0.0, centred(), 3));
    CVertexMgr* manager = GetVertexManager(3);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->layer, 3);
    EXPECT_EQ(manager->updateGroups, 0xFFFFFFFFu);
    EXPECT_EQ(manager->drawGroups, 0xFFFFFFFFu);
    EXPECT_TRUE(manager->flags & CEffect::flag_registered);
    EXPECT_EQ(LiveEffectCount(), 1u) << "one manager holds every billboard of its layer";
    EXPECT_EQ(a->slot, 0);
    EXPECT_EQ(b->slot, 1);
    EXPECT_EQ(c->slot, 2);
    EXPECT_TRUE(a->flags & CBillboard::flag_held);
    EXPECT_EQ(AddBillboard(a), a);
    EXPECT_EQ(manager->slotCount, 3u) << "a held billboard is not added twice";

    const std::uint16_t* indices = QuadIndexTable();
    const std::uint16_t first[6] = {0, 1, 2, 2, 1, 3}, last[6] = {1020, 1021, 1022, 1022, 1021, 1023};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(indices[i], first[i]);
        EXPECT_EQ(indices[(batch_quads - 1) * 6 + i], last[i]);
    }

    // b and c end at once (duration 0) and free slots 1 then 2: 2 is reused first.
    update(0);
    EXPECT_EQ(deleted_probes, 2);
    CBillboard* d = AddBillboard(new probe(1.0, centred(), 3));
    CBillboard* e = AddBillboard(new probe(1.0, centred(), 3));
    CBillboard* f = AddBillboard(new probe(1.0, centred(), 3));
    EXPECT_EQ(d->slot, 2);
    EXPECT_EQ(e->slot, 1);
    EXPECT_EQ(f->slot, 3);
    EXPECT_EQ(manager->slotCount, 4u);

    AddBillboard(new probe(1.0, centred(), 7));
    ASSERT_NE(GetVertexManager(7), nullptr);
    EXPECT_EQ(LiveEffectCount(), 2u);
}

TEST_F(vertex_mgr_test, ALayerOutsideTheManagersIsRefusedWithALogLine)
{
    const bool saved = log_enabled;
    log_enabled = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(AddBillboard(new probe(1.0, centred(), 16)), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    log_enabled = saved;
    EXPECT_NE(log.find("AddBillboard: layer 16"), std::string::npos) << log;
    EXPECT_EQ(deleted_probes, 1) << "a refused billboard nobody keeps is deleted";
    probe kept(1.0, centred(), -1);
    kept.flags |= CBillboard::flag_kept;
    EXPECT_EQ(AddBillboard(&kept), nullptr);
    EXPECT_EQ(deleted_probes, 1) << "a kept one is left to its owner";
    EXPECT_EQ(LiveEffectCount(), 0u);
}

TEST_F(vertex_mgr_test, AStartDelayRunsAtTheBillboardsSpeedAndItStartsAtTheAgeItReached)
{
    struct delay_case {
        const char* name;
        double speed;
        std::vector<double> first_ages; // ages at the animations of the frames below
    };
    const delay_case cases[] = {
        // Frames of 0.2 s: -0.3, -0.1, then 0.1 (shown at that age), 0.3, 0.5.
        {"speed 1", 1.0, {0.1, 0.3, 0.5}},
        // -0.1, then 0.3 first, 0.7.
        {"speed 2", 2.0, {0.3, 0.7, 1.1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> ages;
        auto* b = new probe(5.0, centred(), 3, &ages);
        AddBillboard(b);
        b->age = -0.5;
        b->speed = c.speed;
        b->positionChannel.Set(&move3, nullptr, D3DXVECTOR3(1, 0, 0));
        update(0); // the manager's first update runs with dt 0
        for (int frame = 0; frame < 5 && ages.size() < c.first_ages.size(); ++frame) {
            update(0.2);
            if (ages.size() == 1) EXPECT_NEAR(b->current.position.x, c.first_ages[0], 1e-6);
        }
        ASSERT_EQ(ages.size(), c.first_ages.size());
        for (std::size_t i = 0; i < ages.size(); ++i)
            EXPECT_NEAR(ages[i], c.first_ages[i], 1e-9) << "animation " << i;
        ResetEffects();
    }
}

TEST_F(vertex_mgr_test, AFrozenUpdateGroupKeepsItsAgeUntilTheMaskLetsItRun)
{
    auto* frozen = new probe(5.0, centred(), 3);
    auto* running = new probe(5.0, centred(), 3);
    AddBillboard(frozen);
    AddBillboard(running);
    frozen->updateGroups = 2;
    EffectUpdateMask = 0xFFFFFFFDu;
    update(0);
    for (int i = 0; i < 3; ++i)
        update(0.1);
    EXPECT_EQ(frozen->age, 0.0);
    EXPECT_TRUE(frozen->flags & CBillboard::flag_animated) << "a frozen billboard is still animated (and drawn)";
    EXPECT_NEAR(running->age, 0.3, 1e-9);
    EffectUpdateMask = 0xFFFFFFFFu;
    update(0.1);
    EXPECT_NEAR(frozen->age, 0.1, 1e-9);
}

TEST_F(vertex_mgr_test, TheLastBillboardEndingRemovesItsManagerInTheSameUpdate)
{
    // Duration 0 ends at the first animation.
    AddBillboard(new probe(0.0, centred(), 4));
    ASSERT_NE(GetVertexManager(4), nullptr);
    update(0);
    EXPECT_EQ(deleted_probes, 1);
    EXPECT_EQ(GetVertexManager(4), nullptr);
    EXPECT_EQ(LiveEffectCount(), 0u);

    // With continue bit 1, it lives until its position animator lands at age 0.25.
    auto* b = new probe(0.0, centred(), 4);
    AddBillboard(b);
    b->continueBits = CBillboard::continue_position;
    b->positionChannel.Set(&move3, nullptr, D3DXVECTOR3(0, -1, 0), D3DXVECTOR3(0.25f, 0, 0));
    update(0);
    int frames = 0;
    while (GetVertexManager(4) && frames < 10) {
        update(0.1);
        ++frames;
    }
    EXPECT_EQ(frames, 3) << "it ends in the update that reaches the landing age";
    EXPECT_EQ(deleted_probes, 2);
    EXPECT_EQ(LiveEffectCount(), 0u);
}

TEST_F(vertex_mgr_test, KeptBillboardsSurviveTheirEndAndTheReset)
{
    probe ends(0.0, centred(), 2);
    ends.flags |= CBillboard::flag_kept;
    AddBillboard(&ends);
    update(0);
    EXPECT_EQ(deleted_probes, 0);
    EXPECT_EQ(ends.flags & (CBillboard::flag_held | CBillboard::flag_animated), CBillboard::flag_animated)
        << "the owner finds bit 0 cleared and bit 1 set";
    EXPECT_EQ(GetVertexManager(2), nullptr);

    probe kept(5.0, centred(), 5);
    kept.flags |= CBillboard::flag_kept;
    AddBillboard(&kept);
    AddBillboard(new probe(5.0, centred(), 5));
    AddBillboard(new probe(5.0, centred(), 9));
    update(0);
    ResetEffects();
    EXPECT_EQ(deleted_probes, 2) << "the reset deletes what no owner keeps";
    EXPECT_FALSE(kept.flags & CBillboard::flag_held);
    for (int layer = 0; layer < billboard_layer_count; ++layer)
        EXPECT_EQ(GetVertexManager(layer), nullptr) << "layer " << layer;
    EXPECT_EQ(GetBillboardBatch().count, 0u);
    AddBillboard(new probe(5.0, centred(), 5));
    ASSERT_NE(GetVertexManager(5), nullptr) << "the next billboard makes a new manager";
    EXPECT_EQ(GetVertexManager(5)->index, 0);
}
