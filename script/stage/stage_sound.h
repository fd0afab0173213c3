#pragma once
// The scenario's music by number, sound effects (one-shot or looping under a name) and voices.
// During a replay to a save point music is deferred, and only looping sounds start.
#include "platform/win32/types.h"

#include <string>
#include <vector>

class DSSound;

namespace halvex::script {

void PlaySoundEffect(const char* file, const char* name, int volume, int loop);
// Empty: every looping sound; otherwise the sound of that name.
void StopSound(const char* name);
void StopAllLoopingSounds();
int LoopingSoundCount();
// Every looping sound stops and starts again from its file (the end of a replay).
void RestartLoopingSounds();
// The looping sound of that name; null when none plays under it.
DSSound* FindSoundByName(const char* name);

void PlayMusic(int number, int loop, int volume);
void StopMusic();
// The music fades to volume percent of the music level over the seconds (at once while
// skipping); during a replay the deferred request takes the volume.
void SetMusicVolume(int volume, double seconds);
// After a load the next music request plays even when its number is already current.
void RequestMusicRestart();

// False only when the voice failed to load.
bool PlayVoice(const char* name, bool force = false);
void StopAllVoices();
// The next voice that plays first stops every voice (a page was turned).
void RequestVoiceStop();
// The voices of a backlog entry again, in order, in place of every voice that plays.
void ReplayVoices(const std::vector<std::string>& names);
bool VoicesPlaying();
// The voices PlayVoice started, until StopAllVoices.
const std::vector<DSSound*>& PlayedVoices();
// The speaker volume of the name (0: nothing loaded), and its buffer unless the speaker is
// silent or skipping holds the voice back. A failure when the file does not load.
HRESULT LoadVoice(const char* name, DSSound** out, int* speaker, bool force = false);
// The buffer volume of a voice at the speaker volume percent.
int VoiceBufferVolume(int speaker);
// The same at the back-voice level.
int BackVoiceBufferVolume(int percent);
// With a name (not "" or "*"): that voice's length; without: the furthest play position
// among the playing voices. Seconds, 0 when there is none.
double GetVoiceTime(const char* name);

} // namespace halvex::script
