#pragma once
// The scenario's music by number, sound effects (one-shot or looping under a name) and voices.
// During a replay to a save point music is deferred, and only looping sounds start.

namespace halvex::script {

void PlaySoundEffect(const char* file, const char* name, int volume, int loop);
// Empty: every looping sound; otherwise the sound of that name.
void StopSound(const char* name);
void StopAllLoopingSounds();
int LoopingSoundCount();

void PlayMusic(int number, int loop, int volume);
void StopMusic();

// False only when the voice failed to load.
bool PlayVoice(const char* name, bool force = false);
void StopAllVoices();
bool VoicesPlaying();

} // namespace halvex::script
