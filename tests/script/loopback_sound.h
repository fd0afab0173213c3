#pragma once
// The sound of a scenario test: default levels, every speaker as a fresh registry leaves it,
// and the loopback sound device.
#include "base/registry.h"
#include "sound/device.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"

#include <gtest/gtest.h>

inline void open_loopback_sound()
{
    halvex::sound::sound_settings() = {};
    halvex::sound::refresh_sound_levels();
    for (const char* name : {"male", "female", "MENS", "VARNE", "KELMOR", "LADIES"})
        registry_delete_value(HKEY_CURRENT_USER, "voice", name);
    ReadVoiceSettings();
    platform::dsound::use_loopback_device(true, 44100);
    ASSERT_EQ(DirectSound::Initialize(), S_OK) << "the loopback sound device opens";
}
