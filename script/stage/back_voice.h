#pragma once
// Background voice channels: random lines of a few voices in a loop, falling silent while a
// voice of their speaker (or of no known speaker) plays.

namespace halvex::script {

struct back_voice_line_t {
    const char* name;
    int volume; // percent
};

// Replaces the channel's lines (empty names are passed over); it plays unless a replay runs.
void ScriptCmdBackVoice(int channel, const back_voice_line_t* lines, int count);
// The current line fades out and the channel forgets its lines. Channel 0: every channel.
void StopBackVoice(int channel);
// Every frame: fades, ducking under the played voices and the next pick.
void UpdateBackVoices(double t);
// The next update checks the played voices at once (a voice starts or stops).
void WakeBackVoices();
// Every channel that holds lines plays again (the end of a replay, which kept them quiet).
void ResumeBackVoices();
// Stops and releases every channel (scenario reset and shutdown).
void DestroyBackVoices();

// What a channel does now (tests and the log dump).
struct back_voice_view_t {
    bool exists = false;
    bool active = false;
    const char* current = ""; // the playing line's name, "" for none
    int fading = 0;
    double timer = 0.0;
    int picks = 0; // lines started since the channel was made
};
back_voice_view_t back_voice_view(int channel);

} // namespace halvex::script
