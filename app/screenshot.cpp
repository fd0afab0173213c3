#include "app/screenshot.h"

#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "base/seams.h"
#include "platform/image/image.h"
#include "platform/win32/file.h"

#include <cstdio>
#include <utility>

namespace halvex::app {

namespace {
seams::slot_t<back_buffer_source_t> back_buffer_source;
bool frame_kept = false;
} // namespace

void set_back_buffer_source(back_buffer_source_t* source)
{
    back_buffer_source.install("set_back_buffer_source", source);
}

bool back_buffer_installed()
{
    return back_buffer_source.get() != nullptr;
}

bool read_back_buffer(back_buffer_t& out)
{
    return back_buffer_source.get() && back_buffer_source->read(out);
}

void drop_frame_drawing(bool drop)
{
    if (back_buffer_source.get()) back_buffer_source->drop_frame_drawing(drop);
}

unsigned stale_frame_reads()
{
    return back_buffer_source.get() ? back_buffer_source->stale_frame_reads() : 0;
}

void keep_frame_drawn()
{
    frame_kept = true;
    drop_frame_drawing(false);
}

bool take_kept_frame()
{
    return std::exchange(frame_kept, false);
}

namespace {
std::wstring next_screenshot_path()
{
    const std::wstring folder = halvex::paths::user_data_folder() + L"\\screenshot";
    create_folders(folder);
    for (int i = 0; i < 10000; ++i) {
        wchar_t name[32];
        std::swprintf(name, 32, L"\\ss%04d.png", i);
        const std::wstring path = folder + name;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return path;
    }
    return folder + L"\\ss9999.png";
}
} // namespace

bool save_screenshot(const std::wstring& requested)
{
    back_buffer_t picture;
    if (!read_back_buffer(picture) || picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4) {
        log_write_line("save_screenshot: error: no picture of the frame is available.\r\n");
        return false;
    }
    const std::wstring path = requested.empty() ? next_screenshot_path() : requested;
    const auto png = platform::image::encode_png(picture.rgba.data(), picture.width, picture.height, picture.width * 4);
    if (png.empty() || !SaveBuffer(path.c_str(), png.data(), static_cast<DWORD>(png.size()))) {
        log_write_line(
            ("save_screenshot: error: cannot write \"" + halvex::paths::display_path(path) + "\".\r\n").c_str());
        return false;
    }
    log_write_line(("save_screenshot: \"" + halvex::paths::display_path(path) + "\"\r\n").c_str());
    return true;
}

} // namespace halvex::app
