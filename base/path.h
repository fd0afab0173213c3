#pragma once
// Resource and user paths. A path table maps a kind number to a printf pattern, a default
// extension, a fallback kind and a root folder. Paths are in the program's form: the root
// as the system gives it, then backslash-separated parts.
#include "platform/win32/types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct path_kind_t {
    int kind;
    const char* pattern;
    const char* extension; // appended when the name has none; "" for none
    int fallback;          // kind built instead when the file exists nowhere; -1 for none
    int root;              // 0 program, 1 user data, 2 temporary, 3 import source
};

struct path_table_t {
    const path_kind_t* kinds;
    std::size_t count;
    const path_kind_t* find(int kind) const;
};

// Program resources ("data\%s" ".dat", "sound\%s" ".ogg" → ".wav", …).
extern const path_table_t resource_path_table;
// The kinds of resource_path_table; a kind marked "→" falls back to the next when the file
// exists nowhere.
namespace resource_kind {
inline constexpr int file = 0;            // "%s": the name as given
inline constexpr int music = 2;           // "music\bgm%02da.wav" by number
inline constexpr int movie = 3;           // "movie\%s.avi"
inline constexpr int data = 5;            // "data\%s.dat"
inline constexpr int sprite = 6;          // "sprite\%s.spr"
inline constexpr int script = 7;          // "script\%s.scb"
inline constexpr int sound = 9;           // "sound\%s.ogg" → sound_wave
inline constexpr int sound_wave = 10;     // "sound\%s.wav"
inline constexpr int voice = 11;          // "voice\%s.ogg" → voice_wave
inline constexpr int voice_wave = 12;     // "voice\%s.wav"
inline constexpr int shader = 13;         // "shader\%s.fxo" → shader_source
inline constexpr int shader_source = 14;  // "shader\%s.fx"
inline constexpr int articulated = 15;    // "articulated\%s.sspj"
inline constexpr int picture = 18;        // "bmp\%s.png" → picture_jpeg
inline constexpr int picture_jpeg = 19;   // "bmp\%s.jpg"
inline constexpr int effect_picture = 20; // "bmp\effect\%s.png"
inline constexpr int mesh = 21;           // "mesh\%s.x"
inline constexpr int floor_file = 22;     // "%s": floor environment files, formatted by the caller
inline constexpr int object_mesh = 25;    // "mesh\obj\%s.x"
inline constexpr int enemy_mesh = 26;     // "mesh\enemy\%s.x"
inline constexpr int effect_mesh = 27;    // "mesh\effect\%s.x"
} // namespace resource_kind
// The user's files (log folder, save slots, import slots, temporary files, edits).
extern const path_table_t user_path_table;
namespace user_kind {
inline constexpr int file = 0;        // "%s" in the user data folder
inline constexpr int save = 1;        // "save\save%03d.dat" by slot
inline constexpr int import_save = 2; // the same in the import source's folder
inline constexpr int temporary = 3;   // "%s\%s.tmp" in the temporary folder
inline constexpr int edit = 4;        // "edit\%s"
} // namespace user_kind

// Product keys: the maker's folder and the product's folder below it.
inline constexpr const char* maker_key = "QuillmossWorks";
inline constexpr const char* product_key = "vellory_1";

// The full path of a resource, in one of four rotating per-thread buffers (valid until
// that thread makes four more calls). Null, after "Warning: File not found.", for a kind
// the table lacks. A formatted name that is already absolute is used as it is.
const char* ResourcePath(const path_table_t& table, int kind, ...);
const wchar_t* ResourcePathW(const path_table_t& table, int kind, ...);
// The same into the caller's buffer (`size` characters with the terminator); null when the
// kind is unknown or the path does not fit.
const char* BuildPath(char* buffer, std::size_t size, const path_table_t& table, int kind, const char* name);
const wchar_t* BuildPathW(wchar_t* buffer, std::size_t size, const path_table_t& table, int kind, ...);
template <std::size_t N> const char* BuildPath(char (&buffer)[N], const path_table_t& table, int kind, const char* name)
{
    return BuildPath(buffer, N, table, kind, name);
}
// "<temp>\vellory_1\<name>" (".tmp" added when the name has no extension).
const wchar_t* GetSaveFolderPath(wchar_t* buffer, std::size_t size, const char* name);

namespace halvex::paths {
// Root folders in the program's path form, without a trailing separator.
// Program folder: HALVEX_PROGRAM_DIR, else the folder of the running program.
std::wstring program_folder();
// Replaces the program folder (command-line data folder, tests).
void set_program_folder(const std::wstring& folder);
// Counts the replacements of the program folder, so that a cache of paths below it can tell
// when it must make them anew.
std::uint64_t program_folder_revision();
// "$XDG_DATA_HOME" (default ~/.local/share): the maker's folder lies below it.
std::wstring data_home();
// "$XDG_DATA_HOME/QuillmossWorks/vellory_1" (default ~/.local/share/…).
std::wstring user_data_folder();
// "$XDG_CONFIG_HOME/QuillmossWorks" (default ~/.config/…): the settings files live below.
std::wstring config_folder();
// HALVEX_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR, else ~/Documents.
std::wstring documents_folder();
// HALVEX_TEMP_DIR, else TMPDIR, else /tmp.
std::wstring temp_folder();
// The folder below the data home that the import source's save slots are read from.
void set_import_folder(const std::wstring& folder_below_data_home);
std::wstring import_folder();

// True for "/…", "\…" (also "\\" UNC) and drive forms "X:\…".
bool is_absolute(const std::wstring& path);
bool is_absolute(const std::string& path);
// A relative path is taken from the program folder.
std::wstring full_path(const std::wstring& path);
// The program-relative form of a path under the program folder; the path itself otherwise.
std::wstring relative_to_program(const std::wstring& path);
// The same for a CP932 path, without converting it: a view into `path`.
std::string_view relative_to_program(std::string_view path);
// The path as the user's system writes it (UTF-8, '/' between folders), for messages.
std::string display_path(const std::wstring& path);
// True when the last part (after the last '\' or '/') has a '.'.
bool has_extension(const std::string& path);
bool has_extension(const std::wstring& path);
} // namespace halvex::paths
