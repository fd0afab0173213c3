#pragma once
// Effect sounds by name, at once or after a delay, behind a repeat guard that lets one name
// start at most once per 0.05 s of effect time.
#include "effect/core/effect.h"

#include <map>
#include <string>

// Plays now (delay <= 0) or after the delay; 1 when nothing was played now, else the result
// of the play (0 on success).
int PlayEffectSound(const char* name, int volume, double delay);

// Waits in the effect table for its delay, plays once and ends.
class CSoundEffect : public CEffect {
public:
    CSoundEffect(const char* name, int volume, double delay);
    bool Update(double dt) override;

    std::uint8_t isSoundEffect = 1;
    std::string name;
    int volume = 100;
};

// False while the name is blocked; otherwise blocks it for 0.05 s and answers true.
bool CanPlayEffectSound(const char* name);
void TickEffectSoundGuard(double dt);
void ClearEffectSoundGuard();
// The guard: sound name to the seconds it stays blocked (none left: not blocked; the entry
// waits for the name's next play).
std::map<std::string, double>& EffectSoundGuard();
