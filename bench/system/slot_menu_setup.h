#pragma once
// The slot menus of the program over the sample data's pictures (frames, badges, the bin), for
// the benches that open them, and everything put back afterwards.
#include "base/archive/archive.h"
#include "base/path.h"
#include "menu/layer/appearance.h"
#include "platform/win32/file.h"
#include "system/layer/toplevel_menu.h"
#include "system/slots/slot_menu.h"

namespace slot_menu_bench {

inline void install_menus_over_sample_pictures()
{
    halvex::paths::set_program_folder(platform::wide_from_utf8(BENCH_SAMPLE_FOLDER));
    halvex::archive::mount_folder(platform::wide_from_utf8(BENCH_SAMPLE_FOLDER));
    menu2::ReleaseFramePictures();
    menu2::ResetFrameLayout();
    halvex::system::install_slot_menus();
}

// The layer emptied, the menus and pictures gone; the device stays.
inline void remove_menus_and_pictures()
{
    halvex::system::toplevel_clear();
    halvex::archive::unmount_all();
    halvex::paths::set_program_folder(L"");
    menu2::ResetFrameLayout();
    halvex::system::set_slot_menu_factory(nullptr);
    menu2::ReleaseFramePictures();
}

} // namespace slot_menu_bench
