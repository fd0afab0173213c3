#pragma once
// A headless device, the sample data of `bin` mounted and the scenario installed, once per
// benchmark program; false when any of it is missing.
#include "base/archive/archive.h"
#include "base/log.h"
#include "base/path.h"
#include "graphics/device/application.h"
#include "platform/win32/file.h"
#include "script/message/message_text.h"
#include "script/process/page_commands.h"

#include <string>

namespace script_bench {
inline bool set_up_scenario(const std::string& bin)
{
    static const bool ready = [&] {
        log_enabled = false;
        if (!D3DApplication::Create(nullptr, 1280, 720)) return false;
        halvex::paths::set_program_folder(platform::wide_from_utf8(bin));
        if (halvex::archive::mount_folder(platform::wide_from_utf8(bin)) == 0) return false;
        halvex::script::install_scenario();
        halvex::script::ResetScenario(true);
        return halvex::script::EnsureMessageTextPlanes();
    }();
    return ready;
}
} // namespace script_bench
