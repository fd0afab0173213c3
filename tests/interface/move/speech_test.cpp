// The speech queue on a fixed game clock with its own real-time clock: queued kinds keep each
// speaker's lines a quarter of a second apart, immediate kinds never wait, replies follow, and
// kind 33 brings its chime.
#include "interface/move/speech.h"
#include "interface/presentation_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace halvex::Interface::testing {
namespace {

double clock_now = 100.0;
class test_clock_t final : public speech_clock_t {
public:
    double now() override { return clock_now; }
};
test_clock_t test_clock;

struct heard_t {
    std::string what;
    double at;
    friend bool operator==(const heard_t&, const heard_t&) = default;
};

std::string name_of(const speech_voice_t& v)
{
    return std::to_string(v.speaker) + "/" + std::to_string(v.kind);
}

// Plays every voice but those listed as missing; a set plays its first playable voice.
class fake_voices_t : public voice_service_t {
public:
    bool play(const speech_voice_t& voice) override
    {
        if (missing.contains(name_of(voice))) return false;
        heard.push_back({name_of(voice), clock_now});
        return true;
    }
    std::optional<speech_voice_t> play_one_of(const std::vector<speech_voice_t>& voices) override
    {
        for (const auto& v : voices)
            if (play(v)) return v;
        return std::nullopt;
    }
    void play_se(const char* name) override { heard.push_back({name, clock_now}); }

    std::set<std::string> missing;
    std::vector<heard_t> heard;
};

class speech_test : public presentation_fixture {
protected:
    speech_test()
    {
        reset_speech();
        clock_now = 100.0;
        set_speech_clock(&test_clock);
        set_voice_service(&voices);
    }
    ~speech_test() override
    {
        reset_speech();
        set_voice_service(nullptr);
        set_speech_clock(nullptr);
    }
    // Real time passes in sixteenths of a second (exact in binary), one game sub-step each.
    void wait(double seconds)
    {
        for (double t = 0.0; t < seconds; t += 0.0625) {
            clock_now += 0.0625;
            step();
        }
    }

    fake_voices_t voices;
};

TEST_F(speech_test, AQueuedLineWaitsAQuarterSecondAfterItsSpeakersLastOne)
{
    speak_one({3, 0, 2}, core, {});
    wait(0.125);
    speak_one({3, 0, 2}, core, {});
    EXPECT_EQ(voices.heard, (std::vector<heard_t>{{"3/2", 100.0}}));
    ASSERT_TRUE(current_speech_queue());
    wait(0.0625);
    EXPECT_EQ(voices.heard.size(), 1u);
    wait(0.0625);
    ASSERT_EQ(voices.heard.size(), 2u);
    EXPECT_NEAR(voices.heard[1].at, 100.25, 1e-9);
    step();
    EXPECT_FALSE(current_speech_queue()) << "the queue ends once it is empty";
}

TEST_F(speech_test, ImmediateKindsNeverWaitAndStillKeepTheSpeakerBusy)
{
    speak_one({3, 0, 2}, core, {});
    clock_now += 0.125;
    for (const int kind : {1, 3, 14}) {
        SCOPED_TRACE(kind);
        speak_one({3, 0, kind}, core, {});
        EXPECT_EQ(voices.heard.back(), (heard_t{"3/" + std::to_string(kind), clock_now}));
        EXPECT_DOUBLE_EQ(speaker_busy_until(3), clock_now + 0.25);
    }
    speak_one({3, 0, 15}, core, {});
    EXPECT_EQ(voices.heard.back().what, "3/14") << "kinds above 14 queue";
    speak_one({0, 0, 1}, core, {});
    speak_one({3, 0, 0}, core, {});
    EXPECT_EQ(voices.heard.size(), 4u) << "speaker 0 or kind 0 is no voice";
}

TEST_F(speech_test, KindThirtyThreeChimesAndARepliesFollowAQuarterSecondLater)
{
    speak_one({1, 0, 33}, core, {});
    EXPECT_EQ(voices.heard, (std::vector<heard_t>{{"1/33", 100.0}, {"sc025", 100.0}}));

    voices.heard.clear();
    speak_one({3, 0, 2}, core, {{2, {7, 2}}});
    EXPECT_EQ(voices.heard, (std::vector<heard_t>{{"3/2", 100.0}}));
    wait(0.25);
    EXPECT_EQ(voices.heard, (std::vector<heard_t>{{"3/2", 100.0}, {"7/2", 100.25}}));
}

TEST_F(speech_test, AMissingVoiceLeavesNoBusyTimeAndAQueuedOneThatFailsIsSkipped)
{
    voices.missing = {"4/2"};
    speak_one({4, 0, 2}, core, {});
    EXPECT_TRUE(voices.heard.empty());
    EXPECT_EQ(speaker_busy_until(4), 0.0);

    voices.missing = {};
    speak_one({5, 0, 2}, core, {});
    voices.missing = {"5/16"};
    speak_one({5, 0, 16}, core, {});
    speak_one({5, 0, 17}, core, {});
    wait(0.25);
    EXPECT_EQ(voices.heard, (std::vector<heard_t>{{"5/2", 100.0}, {"5/17", 100.25}}))
        << "the failed set is dropped and the next tried in the same tick";
}

TEST_F(speech_test, AListPlaysOneImmediateVoiceAndQueuesTheOthersBySpeaker)
{
    speak_one({6, 0, 2}, core, {});
    voices.heard.clear();
    speak_list({{6, 0, 2}, {8, 0, 1}, {9, 0, 16}, {8, 0, 3}}, core, {});
    ASSERT_EQ(voices.heard.size(), 2u);
    EXPECT_TRUE(voices.heard[0].what == "8/1" || voices.heard[0].what == "8/3") << "one of the immediate ones";
    EXPECT_EQ(voices.heard[1].what, "9/16") << "a free speaker's group plays now";
    wait(0.25);
    ASSERT_EQ(voices.heard.size(), 3u);
    EXPECT_EQ(voices.heard[2], (heard_t{"6/2", 100.25})) << "a busy speaker's group waits";
}

TEST_F(speech_test, TimingFollowsTheRealTimeClockNotTheGameClock)
{
    speak_one({3, 0, 2}, core, {});
    speak_one({3, 0, 2}, core, {});
    for (int i = 0; i < 100; ++i)
        step();
    EXPECT_EQ(voices.heard.size(), 1u) << "game time passes, real time stands";
    clock_now += 0.25;
    step();
    EXPECT_EQ(voices.heard.size(), 2u);
}

} // namespace
} // namespace halvex::Interface::testing
