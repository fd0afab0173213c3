#pragma once
// The settings store in place of the registry: one UTF-8 text file per key,
// "<config>/QuillmossWorks/vellory_1/settings.ini" (sections "main", "voice", "custom", and
// the key's own values before any section) and "<config>/QuillmossWorks/Common/settings.ini"
// (section "v1_font"). Values are typed like a registry export:
//   Name=dword:00000001   Name=hex:00,00,c0,3f   Name=sz:text
// Value names compare without case. Files are rewritten whole through SaveFile.
#include "platform/win32/types.h"

#include <cstring>
#include <string>
#include <type_traits>

using HKEY = struct HKEY__*;
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
// Selector for the maker's "Common" key.
inline const HKEY registry_common_root = reinterpret_cast<HKEY>(static_cast<std::intptr_t>(-2));

constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

// Low-level access under a root (HKEY_CURRENT_USER = the product key, or
// registry_common_root). Subkey null or "" is the key itself.
bool registry_read_value(HKEY root, const char* subkey, const char* name, DWORD* type, void* buffer, DWORD max_size,
                         DWORD* size);
bool registry_write_value(HKEY root, const char* subkey, const char* name, DWORD type, const void* bytes, DWORD size);

// Reads the product key's value into the buffer (at most `max_size` bytes) and returns 1,
// or returns 0 and leaves the buffer as the caller preset it.
int registry_read_default(const char* subkey, const char* name, void* buffer, DWORD max_size, DWORD* size);
// Typed form: the stored value (its first sizeof(T) bytes) or the default.
template <class T> T registry_read_default(const char* subkey, const char* name, T def)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value = def;
    DWORD size = 0;
    registry_read_default(subkey, name, &value, sizeof(T), &size);
    return value;
}
// The first 4 bytes as a DWORD, 0 when missing.
DWORD registry_read_dword(const char* subkey, const char* name);
// Leaves `value` unchanged when missing; true when read.
bool registry_read_dword(const char* subkey, const char* name, DWORD& value);
int registry_write_dword(DWORD value, const char* subkey, const char* name);
int registry_write_binary(const char* subkey, const char* name, const void* bytes, DWORD size);
// Writes when the value differs from the default or one is already stored (returns that
// result); otherwise writes nothing and returns -1.
int registry_update_dword(const char* subkey, const char* name, DWORD value, DWORD def);
bool registry_value_exists(const char* subkey, const char* name);
// 1 when the value is gone (or its key does not exist), 0 on another failure.
int registry_delete_value(HKEY root, const char* subkey, const char* name);

// A DWORD under "main", or the default.
DWORD main_setting_dword(const char* name, DWORD def);

// Byte `index` of the 48-byte "KeyCustom" value under "custom", read once; built-in
// defaults when absent. Entries 4, 5 and 6 are the activate, cancel and message-skip keys.
BYTE key_custom_entry(int index);
void reload_key_custom();

struct window_hsv_t {
    std::int32_t hue = 0; // 0..359
    std::int32_t saturation = 0;
    std::int32_t value = 255;
    std::int32_t alpha = 153; // 0..255
};
// Stores "WndColorHSV" (16 bytes) under "main" when a value is already stored or the record
// differs from the default; otherwise -1. Returns 1/0 for a write.
int window_color_hsv_setting(const window_hsv_t& hsv);

// The vertical offset for a font face (CP932 name): the float stored under Common\v1_font
// when allowed and valid, else the built-in table.
float v1_font_setting(const char* face, bool use_registry);

// The settings file of a root (native-independent program path).
std::wstring registry_file_path(HKEY root);
