#include "platform/dsound/dsound.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct loopback_device {
    IDirectSound8* ds = nullptr;
    loopback_device()
    {
        platform::dsound::use_loopback_device(true, 44100);
        EXPECT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    }
    ~loopback_device()
    {
        if (ds) ds->Release();
        platform::dsound::use_loopback_device(false);
    }
    std::vector<float> render(DWORD frames)
    {
        std::vector<float> out(frames * 2);
        EXPECT_TRUE(platform::dsound::render_loopback(out.data(), frames));
        return out;
    }
};

WAVEFORMATEX pcm16(WORD channels)
{
    return {WAVE_FORMAT_PCM, channels, 44100, 44100u * 2 * channels, WORD(2 * channels), 16, 0};
}

IDirectSoundBuffer8* make_buffer(IDirectSound8* ds, WAVEFORMATEX fmt, DWORD bytes, DWORD flags)
{
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, bytes, 0, &fmt, {}};
    IDirectSoundBuffer8* b = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    return b;
}

void fill_constant(IDirectSoundBuffer8* b, DWORD offset, DWORD bytes, std::int16_t value)
{
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(offset, bytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    for (DWORD i = 0; i < n1 / 2; ++i)
        std::memcpy(static_cast<char*>(p1) + 2 * i, &value, 2);
    for (DWORD i = 0; i < n2 / 2; ++i)
        std::memcpy(static_cast<char*>(p2) + 2 * i, &value, 2);
    b->Unlock(p1, n1, p2, n2);
}

TEST(DirectSoundLayer, PlaysAtTheBufferVolumeAndPanOnceThenStops)
{
    loopback_device dev;
    auto* b = make_buffer(dev.ds, pcm16(2), 4410 * 4, DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN);
    fill_constant(b, 0, 4410 * 4, 16384); // 0.5 full scale
    ASSERT_EQ(b->SetVolume(-602), DS_OK); // about half the amplitude
    ASSERT_EQ(b->SetPan(-602), DS_OK);    // right side halved again
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    auto out = dev.render(2000);
    const double gain = std::pow(10.0, -602 / 2000.0);
    EXPECT_NEAR(out[2000], 0.5 * gain, 1e-3) << "left channel at the buffer volume";
    EXPECT_NEAR(out[2001], 0.5 * gain * gain, 1e-3) << "right channel attenuated by the pan";
    DWORD cursor = 0;
    b->GetCurrentPosition(&cursor, nullptr);
    EXPECT_NEAR(double(cursor), 2000.0 * 4, 4.0 * 64) << "play cursor follows the rendered frames";
    dev.render(4000);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u) << "a one-shot buffer stops at its end";
    auto after = dev.render(100);
    EXPECT_EQ(after[50], 0.0f);
    b->Release();
}

TEST(DirectSoundLayer, LoopingRingPlaysWhatIsWrittenBehindTheCursor)
{
    loopback_device dev;
    const DWORD size = 0x40000;
    auto* b = make_buffer(dev.ds, pcm16(2), size, DSBCAPS_CTRLVOLUME);
    fill_constant(b, 0, size, 1000);
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Play the first half, then rewrite it; the second lap must play the new bytes.
    dev.render(size / 8);
    DWORD cursor = 0;
    b->GetCurrentPosition(&cursor, nullptr);
    EXPECT_NEAR(double(cursor), size / 2.0, 4.0 * 8192);
    fill_constant(b, 0, cursor, 2000);
    dev.render(size / 8 - 4096); // to the end of the first lap
    auto lap2 = dev.render(8192);
    EXPECT_NEAR(lap2[2 * 6000], 2000 / 32768.0, 1e-4) << "second lap plays the rewritten bytes";
    b->GetCurrentPosition(&cursor, nullptr);
    EXPECT_NEAR(double(cursor), 4096.0 * 4, 4.0 * 64);
    // Stop keeps the position; Play resumes from it.
    b->Stop();
    DWORD kept = 0;
    b->GetCurrentPosition(&kept, nullptr);
    EXPECT_EQ(kept, cursor);
    b->Play(0, 0, DSBPLAY_LOOPING);
    b->GetCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, kept);
    b->Release();
}

TEST(DirectSoundLayer, LockSplitsAtTheEndAndRejectsBadRanges)
{
    loopback_device dev;
    auto* b = make_buffer(dev.ds, pcm16(1), 1000, DSBCAPS_CTRLVOLUME);
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(900, 300, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 200u);
    b->Unlock(p1, n1, p2, n2);
    EXPECT_EQ(b->Lock(1000, 10, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 1001, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(100), DSERR_CONTROLUNAVAIL) << "pan needs its control flag";
    b->Release();
}

TEST(DirectSoundLayer, EnumerationStartsWithThePrimaryEntry)
{
    platform::dsound::use_loopback_device(true);
    std::vector<bool> null_guid;
    DirectSoundEnumerateA(
        [](GUID* g, const char*, const char*, void* ctx) -> BOOL {
            static_cast<std::vector<bool>*>(ctx)->push_back(g == nullptr);
            return TRUE;
        },
        &null_guid);
    platform::dsound::use_loopback_device(false);
    ASSERT_GE(null_guid.size(), 2u);
    EXPECT_TRUE(null_guid[0]);
    EXPECT_FALSE(null_guid[1]);
}

// Looking for and opening the system's device prints nothing, also on a machine without a
// sound card: the failure is the caller's to report, in one line.
TEST(DirectSoundLayer, OpeningTheSystemDeviceWritesNothingToStderr)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: OpenAL not yet started
    EXPECT_EXIT(
        {
            unsetenv("ALSOFT_DRIVERS");
            unsetenv("ALSOFT_LOGLEVEL");
            DirectSoundEnumerateA([](GUID*, const char*, const char*, void*) -> BOOL { return TRUE; }, nullptr);
            IDirectSound8* ds = nullptr;
            const HRESULT hr = DirectSoundCreate8(nullptr, &ds, nullptr);
            if (ds) ds->Release();
            std::exit(hr == DS_OK || hr == DSERR_NODRIVER ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), ::testing::Eq(std::string()));
}

} // namespace
