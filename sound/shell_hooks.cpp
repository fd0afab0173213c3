#include "sound/shell_hooks.h"

#include "app/hooks.h"
#include "app/main_window.h"
#include "app/window_services.h"
#include "base/log.h"
#include "sound/buffer_cache.h"
#include "sound/device.h"
#include "sound/music.h"
#include "sound/sound_settings.h"
#include "sound/voice_volume.h"
#include "sound/wave.h"

namespace halvex::sound {

void register_with_shell()
{
    using namespace halvex::app;
    add_startup_hook(startup_step::settings_read, [] {
        load_sound_settings();
        ReadVoiceSettings();
        return true;
    });
    add_startup_hook(startup_step::sound, [] {
        log_printf("\r\n[DirectSound]");
        sound_owner_window = main_window;
        // Without a device the program runs on silently.
        DirectSound::Initialize();
        MusicInitialize(sound_settings().music_device);
        return true;
    });
    add_exit_hook(exit_step::sound_buffers, [] {
        MusicRelease();
        clear_buffer_cache();
        DirectSound::ReleaseAllBuffers();
    });
    add_exit_hook(exit_step::sound, [] {
        DirectSound::Shutdown();
        set_wave_player(nullptr);
    });
    class sound_window_t final : public window_sound_t {
    public:
        void music_pause(int flag) override { MusicPause(flag); }
        void play_sound_effect(const char* name) override { play_se(name); }
    };
    static sound_window_t window;
    set_window_sound(&window);
    set_wave_player(&device_wave_player());
}

} // namespace halvex::sound
