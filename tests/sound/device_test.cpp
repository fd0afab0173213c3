#include "base/log.h"
#include "sound/device.h"
#include "sound_fixture.h"

#include <cmath>
#include <limits>

namespace {

using sound_testing::sound_fixture;

const WAVEFORMATEX kStereo16{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};

DSSound* make_sound(DWORD bytes, std::int16_t value = 8000)
{
    std::vector<std::int16_t> data(bytes / 2, value);
    DSSound* s = nullptr;
    EXPECT_EQ(DirectSound::CreateBuffer(&s, 0, kStereo16, data.data(), bytes), S_OK);
    return s;
}

LONG written_volume(DSSound* s)
{
    LONG v = 1;
    s->buffer->GetVolume(&v);
    return v;
}

using SoundDevice = sound_fixture;

TEST_F(SoundDevice, InitialisationWritesOneDriverRecord)
{
    ASSERT_EQ(sound_drivers.size(), 1u);
    EXPECT_EQ(sound_drivers[0].name, "Loopback");
    ASSERT_NE(direct_sound, nullptr);
    EXPECT_TRUE(direct_sound->has_guid);
}

TEST_F(SoundDevice, EffectiveVolumeHonoursTheMasterCap)
{
    DSSound* s = make_sound(4000);
    direct_sound->master_cap = -10000;
    EXPECT_EQ(s->SetVolume(-1), S_OK);
    EXPECT_EQ(s->SetVolume(0), S_OK);
    EXPECT_EQ(s->volume, 0) << "the requested volume is kept";
    EXPECT_EQ(written_volume(s), -10000) << "the cap is what the buffer gets";
    direct_sound->master_cap = 0;
    EXPECT_EQ(written_volume(s), -10000) << "raising the cap changes nothing until the next write";
    s->buffer->SetVolume(-123);
    EXPECT_EQ(s->SetVolume(0), S_OK);
    EXPECT_EQ(written_volume(s), -123) << "setting the current volume again does not touch the buffer";
    s->max_volume = -500;
    s->SetVolume(-100);
    EXPECT_EQ(written_volume(s), -500) << "the buffer's maximum limits it";
    s->Release();
}

TEST_F(SoundDevice, AllSoundsValueCapsEveryBufferAtOnceAndOutlivesTheDevice)
{
    DSSound* a = make_sound(4000);
    DSSound* b = make_sound(4000);
    a->SetVolume(-200);
    b->max_volume = -700;
    b->SetVolume(-100);
    SetAllSoundsValue(-10000);
    EXPECT_EQ(written_volume(a), -10000) << "a playing buffer is silenced without a volume change of its own";
    EXPECT_EQ(written_volume(b), -10000);
    SetAllSoundsValue(0);
    EXPECT_EQ(written_volume(a), -200) << "lifting the cap gives each buffer its volume back";
    EXPECT_EQ(written_volume(b), -700) << "still under its own maximum";
    a->Release();
    b->Release();

    DirectSound::Shutdown();
    SetAllSoundsValue(-10000);
    EXPECT_EQ(AllSoundsValue(), -10000) << "kept without a device";
    ASSERT_EQ(DirectSound::Initialize(), S_OK);
    DSSound* c = make_sound(4000);
    EXPECT_EQ(written_volume(c), -10000) << "the next device starts under the cap";
    c->Release();
    SetAllSoundsValue(0);
}

TEST_F(SoundDevice, FadeStepsAHundredTimesAndEndsOnTheTarget)
{
    DSSound* s = make_sound(4000);
    s->SetVolume(-1000);
    s->FadeVolume(0, 1000);
    EXPECT_EQ(s->fade_step, 10);
    int ticks = 0;
    while (halvex::sound::testing::fire_buffer_timer(s)) {
        ++ticks;
        if (ticks == 50) {
            EXPECT_EQ(s->volume, -500);
        }
        ASSERT_LE(ticks, 100) << "the fade still runs after 100 ticks";
    }
    EXPECT_EQ(ticks, 100) << "the fade ended after " << ticks << " ticks, expected 100";
    EXPECT_EQ(s->volume, 0);
    EXPECT_EQ(written_volume(s), 0);
    // A step that does not divide evenly still lands on the target.
    s->FadeVolume(-999, 50);
    while (halvex::sound::testing::fire_buffer_timer(s)) {
    }
    EXPECT_EQ(s->volume, -999);
    s->Release();
}

TEST_F(SoundDevice, LengthAndRemainingTime)
{
    DSSound* s = make_sound(176400);
    double seconds = -1;
    EXPECT_EQ(s->GetLength(&seconds), S_OK);
    EXPECT_DOUBLE_EQ(seconds, 1.0);
    EXPECT_EQ(s->GetRemainingTime(&seconds), S_OK);
    EXPECT_DOUBLE_EQ(seconds, 1.0) << "a stopped buffer has its whole length left";
    s->buffer->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(s->GetStatus(), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    s->GetRemainingTime(&seconds);
    EXPECT_TRUE(std::isinf(seconds)) << "a looping buffer never ends";
    s->Stop();
    s->buffer->Play(0, 0, 0);
    render(22050);
    s->GetRemainingTime(&seconds);
    EXPECT_NEAR(seconds, 0.5, 0.01);
    DWORD cursor = 7;
    EXPECT_EQ(s->GetCurrentPosition(&cursor), S_OK);
    EXPECT_NEAR(double(cursor), 88200.0, 400.0);
    s->Release();
}

TEST_F(SoundDevice, PlayAndReleaseDropsOnlyTheReferenceItWasGiven)
{
    DSSound* s = make_sound(4000);
    s->AddRef(); // a holder's own reference
    ASSERT_EQ(s->PlayAndRelease(), S_OK);
    EXPECT_TRUE(halvex::sound::testing::fire_buffer_timer(s));
    EXPECT_EQ(s->refs, 2) << "nothing is dropped while it plays";
    render(2000);
    EXPECT_EQ(s->GetStatus(), 0u);
    EXPECT_TRUE(halvex::sound::testing::fire_buffer_timer(s));
    EXPECT_EQ(s->refs, 1) << "the poll dropped the handed-over reference";
    EXPECT_FALSE(halvex::sound::testing::fire_buffer_timer(s)) << "the poll stopped after dropping it";
    EXPECT_EQ(s->refs, 1) << "the holder's reference survives later seconds";
    EXPECT_EQ(direct_sound->buffers.size(), 1u);
    s->Release();
    EXPECT_TRUE(direct_sound->buffers.empty());
}

TEST_F(SoundDevice, PlayAndDeleteDestroysTheBufferWhenItStops)
{
    DSSound* s = make_sound(4000);
    ASSERT_EQ(s->PlayAndDelete(), S_OK);
    render(2000);
    EXPECT_TRUE(halvex::sound::testing::fire_buffer_timer(s));
    EXPECT_TRUE(direct_sound->buffers.empty());
}

TEST_F(SoundDevice, ReinitialisationLeavesHeldBuffersValidAndSilent)
{
    DSSound* held = make_sound(4000);
    DSSound* playing = make_sound(4000);
    playing->PlayAndRelease(); // owned by its poll only
    ASSERT_EQ(DirectSound::Initialize(), S_OK);
    EXPECT_TRUE(direct_sound->buffers.empty());
    // The holder's record is still a record: queries fail cleanly, release frees it.
    EXPECT_EQ(held->GetStatus(), 0u);
    double seconds = 1;
    EXPECT_EQ(held->GetLength(&seconds), DSERR_INVALIDCALL);
    held->AddRef();
    EXPECT_EQ(held->PlayAndRelease(), DSERR_INVALIDCALL) << "a failed start drops the reference it was given";
    EXPECT_EQ(held->refs, 1);
    held->Release();
}

TEST_F(SoundDevice, BufferNames)
{
    DSSound* s = make_sound(400);
    EXPECT_EQ(s->SetName("sc001"), S_OK);
    EXPECT_STREQ(s->name, "sc001");
    EXPECT_EQ(s->SetName(nullptr), E_OUTOFMEMORY);
    EXPECT_EQ(s->name, nullptr);
    DSSound* holder = nullptr;
    reset_sound_holder(&holder, s);
    reset_sound_holder(&holder, nullptr);
    EXPECT_TRUE(direct_sound->buffers.empty()) << "the holder released the buffer it held";
}

TEST(SoundDeviceWithoutOutput, NoDeviceMeansSilenceAndEFail)
{
    DirectSound::Shutdown();
    EXPECT_EQ(direct_sound, nullptr);
    DSSound* s = nullptr;
    WAVEFORMATEX f = kStereo16;
    EXPECT_EQ(DirectSound::CreateBuffer(&s, 0, f, nullptr, 100), E_FAIL);
    EXPECT_EQ(s, nullptr);
}

} // namespace
