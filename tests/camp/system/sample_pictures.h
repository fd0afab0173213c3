#pragma once
// The sample files the camp's menus read, copied into a test's program folder: the record
// tables and the battle configuration; and what they draw with: the widget image and glyph
// tables, the frame layout, the battle pictures, the widget pictures, the balloon and the six
// frame pictures.
#include "base/path.h"
#include "platform/win32/file.h"
#include "testing/temp_env.h"

#include <filesystem>
#include <string>

namespace camp_test {

// A fresh program folder named after `name` holding the sample record tables and btConfig.
inline std::string make_sample_table_folder(const char* name)
{
    namespace fs = std::filesystem;
    const std::string dir = testing_env::make_temp_dir(name);
    fs::create_directories(dir + "/data");
    const std::string built = testing_env::binary_dir() + "/data/";
    for (const auto& entry : fs::directory_iterator(built + "info"))
        if (entry.path().extension() == ".dat")
            fs::copy_file(entry.path(), dir + "/data/" + entry.path().filename().string());
    fs::copy_file(built + "config/btConfig.dat", dir + "/data/btConfig.dat");
    return dir;
}

// A fresh program folder named after `name` holding the sample battle texts; the program reads
// from it from now on.
inline std::string make_sample_text_folder(const char* name)
{
    namespace fs = std::filesystem;
    const std::string dir = testing_env::make_temp_dir(name);
    fs::create_directories(dir + "/data");
    fs::copy_file(testing_env::binary_dir() + "/data/text/btText.dat", dir + "/data/btText.dat");
    halvex::paths::set_program_folder(platform::wide_from_utf8(dir));
    return dir;
}

inline void copy_sample_pictures(const std::string& dir)
{
    namespace fs = std::filesystem;
    const std::string built = testing_env::binary_dir() + "/data/";
    const std::string source = testing_env::source_dir() + "/data";
    fs::create_directories(dir + "/bmp");
    for (const char* name : {"widget/btImage.dat", "widget/btChCode.dat", "bmp/mainFrame.dat"})
        fs::copy_file(built + name, dir + "/data/" + fs::path(name).filename().string());
    fs::copy(source + "/bmp/battle", dir + "/bmp/battle", fs::copy_options::recursive);
    // The close button's pictures.
    fs::copy(source + "/bmp/widget", dir + "/bmp/widget", fs::copy_options::recursive);
    fs::copy_file(source + "/bmp/balloon.png", dir + "/bmp/balloon.png");
    for (int i = 0; i < 6; ++i) {
        const std::string frame = "/bmp/frame" + std::to_string(i) + ".png";
        fs::copy_file(source + frame, dir + frame);
    }
}

} // namespace camp_test
