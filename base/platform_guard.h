#pragma once
// Force-included into every game module (never into platform/, tests or tools): game code
// reaches files, clocks, the environment, the console and the process through platform/ and
// base/, so a direct call of the C library or POSIX for those is a compile error that names
// the call to use instead. The modules build with -Werror=deprecated-declarations; the
// attribute is the deprecated one because warnings stay quiet inside system headers, which
// may use these functions themselves, while code of ours is always reported.
//
// The one way round it, for a single symbol where nothing else will do:
//     HALVEX_UNGUARDED(strcasecmp, "why the platform layer cannot serve here")(a, b)
// The reason is a string literal the compiler insists on.
#ifdef __cplusplus
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwctype>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <iosfwd>
#include <strings.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace halvex::platform_guard {
template <std::size_t Length, class Function> constexpr Function& unguarded(Function& function)
{
    static_assert(Length > 12, "HALVEX_UNGUARDED needs a reason: say why the platform layer cannot serve here");
    return function;
}
} // namespace halvex::platform_guard

#define HALVEX_UNGUARDED(name, reason) ::halvex::platform_guard::unguarded<sizeof("" reason)>(::halvex::unguarded::name)

#define HALVEX_GUARD_MESSAGE(instead) "game code reaches the system through platform/ and base/: use " instead

// A POSIX function: the unguarded reference is taken before the attribute is added.
#define HALVEX_FORBID_POSIX(name, instead)                                                                             \
    namespace halvex::unguarded {                                                                                      \
    inline constexpr auto& name = ::name;                                                                              \
    }                                                                                                                  \
    extern "C" {                                                                                                       \
    [[deprecated(HALVEX_GUARD_MESSAGE(instead))]] decltype(::name) name;                                               \
    }

// A standard C function: std::name must be caught too, and clang looks at the declaration the
// using-declaration saw, so std:: is given the marked one again.
#define HALVEX_FORBID(name, instead)                                                                                   \
    HALVEX_FORBID_POSIX(name, instead)                                                                                 \
    namespace std {                                                                                                    \
    using ::name;                                                                                                      \
    }

// Files and folders.
#define HALVEX_USE_FILES "LoadFile/SaveFile (base/file.h) or CreateFileW and friends (platform/win32/file.h)"
HALVEX_FORBID(fopen, HALVEX_USE_FILES)
HALVEX_FORBID(freopen, HALVEX_USE_FILES)
HALVEX_FORBID(tmpfile, "create_temp_file (platform/win32/file.h)")
HALVEX_FORBID(tmpnam, "create_temp_file (platform/win32/file.h)")
HALVEX_FORBID(remove, "DeleteFileW (platform/win32/file.h)")
HALVEX_FORBID(rename, "MoveFileExW (platform/win32/file.h)")
HALVEX_FORBID_POSIX(fdopen, HALVEX_USE_FILES)
HALVEX_FORBID_POSIX(open, HALVEX_USE_FILES)
HALVEX_FORBID_POSIX(creat, HALVEX_USE_FILES)
HALVEX_FORBID_POSIX(access, "GetFileAttributesW (platform/win32/file.h)")
HALVEX_FORBID_POSIX(stat, "GetFileAttributesW or FindFirstFileW (platform/win32/file.h)")
HALVEX_FORBID_POSIX(lstat, "GetFileAttributesW or FindFirstFileW (platform/win32/file.h)")
HALVEX_FORBID_POSIX(unlink, "DeleteFileW (platform/win32/file.h)")
HALVEX_FORBID_POSIX(mkdir, "create_folders (base/file.h) or CreateDirectoryW (platform/win32/file.h)")
HALVEX_FORBID_POSIX(rmdir, "DeleteFileW and the find functions (platform/win32/file.h)")
HALVEX_FORBID_POSIX(opendir, "FindFirstFileW/FindNextFileW (platform/win32/file.h)")
HALVEX_FORBID_POSIX(readdir, "FindFirstFileW/FindNextFileW (platform/win32/file.h)")
HALVEX_FORBID_POSIX(getcwd, "GetCurrentDirectoryW (platform/win32/file.h)")
HALVEX_FORBID_POSIX(chdir, "paths below program_folder() (base/path.h)")
HALVEX_FORBID_POSIX(dlopen, "a platform/ library")

// Clocks and sleeping.
#define HALVEX_USE_CLOCK "now_seconds (base/clock.h), timeGetTime or GetLocalTime (platform/win32/time.h)"
HALVEX_FORBID(time, HALVEX_USE_CLOCK)
HALVEX_FORBID(clock, HALVEX_USE_CLOCK)
HALVEX_FORBID(localtime, "GetLocalTime (platform/win32/time.h)")
HALVEX_FORBID(gmtime, "GetSystemTimeAsFileTime (platform/win32/time.h)")
HALVEX_FORBID(mktime, "SystemTimeToFileTime (platform/win32/time.h)")
HALVEX_FORBID_POSIX(gettimeofday, HALVEX_USE_CLOCK)
HALVEX_FORBID_POSIX(clock_gettime, HALVEX_USE_CLOCK)
HALVEX_FORBID_POSIX(sleep, "Sleep (platform/win32/sync.h)")
HALVEX_FORBID_POSIX(usleep, "Sleep (platform/win32/sync.h)")
HALVEX_FORBID_POSIX(nanosleep, "Sleep (platform/win32/sync.h)")

// The environment and the process.
HALVEX_FORBID(getenv, "platform::environment (platform/win32/stdio.h) or the folders in base/path.h")
HALVEX_FORBID_POSIX(secure_getenv, "platform::environment (platform/win32/stdio.h)")
HALVEX_FORBID_POSIX(setenv, "a setting or a command-line option")
HALVEX_FORBID_POSIX(unsetenv, "a setting or a command-line option")
HALVEX_FORBID_POSIX(putenv, "a setting or a command-line option")
HALVEX_FORBID(system, "a platform/ call for the job")
HALVEX_FORBID_POSIX(popen, "a platform/ call for the job")
HALVEX_FORBID(rand, "global_xorshift_next (base/random.h)")
HALVEX_FORBID(srand, "global_xorshift_next (base/random.h)")
#define HALVEX_USE_RETURN "PostQuitMessage (platform/window/window.h) or a return to the frame driver"
HALVEX_FORBID(exit, HALVEX_USE_RETURN)
HALVEX_FORBID(_Exit, HALVEX_USE_RETURN)
HALVEX_FORBID(quick_exit, HALVEX_USE_RETURN)
HALVEX_FORBID(atexit, "an owner whose destructor runs at shutdown")

// The console: what the player or a tester should see goes to the log. (vprintf and putchar
// are left out: with optimisation glibc defines them inline, and clang ignores a later mark.)
#define HALVEX_USE_LOG "log_printf (base/log.h) or platform::write_debug_output (platform/win32/stdio.h)"
HALVEX_FORBID(printf, HALVEX_USE_LOG)
HALVEX_FORBID(fprintf, HALVEX_USE_LOG)
HALVEX_FORBID(vfprintf, HALVEX_USE_LOG)
HALVEX_FORBID(puts, HALVEX_USE_LOG)
HALVEX_FORBID(fputs, HALVEX_USE_LOG)
HALVEX_FORBID(perror, HALVEX_USE_LOG)
HALVEX_FORBID(wprintf, HALVEX_USE_LOG)
namespace std {
[[deprecated(HALVEX_GUARD_MESSAGE(HALVEX_USE_LOG))]] extern ostream cout;
[[deprecated(HALVEX_GUARD_MESSAGE(HALVEX_USE_LOG))]] extern ostream cerr;
[[deprecated(HALVEX_GUARD_MESSAGE(HALVEX_USE_LOG))]] extern ostream clog;
} // namespace std

// Character classes and case: these follow the C locale, game text is CP932 and names
// compare ASCII-only.
#define HALVEX_USE_ASCII "the ASCII helpers in base/ascii.h"
HALVEX_FORBID(isalnum, HALVEX_USE_ASCII)
HALVEX_FORBID(isalpha, HALVEX_USE_ASCII)
HALVEX_FORBID(isblank, HALVEX_USE_ASCII)
HALVEX_FORBID(iscntrl, HALVEX_USE_ASCII)
HALVEX_FORBID(isdigit, HALVEX_USE_ASCII)
HALVEX_FORBID(isgraph, HALVEX_USE_ASCII)
HALVEX_FORBID(islower, HALVEX_USE_ASCII)
HALVEX_FORBID(isprint, HALVEX_USE_ASCII)
HALVEX_FORBID(ispunct, HALVEX_USE_ASCII)
HALVEX_FORBID(isspace, HALVEX_USE_ASCII)
HALVEX_FORBID(isupper, HALVEX_USE_ASCII)
HALVEX_FORBID(isxdigit, HALVEX_USE_ASCII)
HALVEX_FORBID(tolower, HALVEX_USE_ASCII)
HALVEX_FORBID(toupper, HALVEX_USE_ASCII)
HALVEX_FORBID(iswalpha, HALVEX_USE_ASCII)
HALVEX_FORBID(iswdigit, HALVEX_USE_ASCII)
HALVEX_FORBID(iswspace, HALVEX_USE_ASCII)
HALVEX_FORBID(towlower, HALVEX_USE_ASCII)
HALVEX_FORBID(towupper, HALVEX_USE_ASCII)
#define HALVEX_USE_NAMES                                                                                               \
    "halvex::names::equal/compare/key in base/name.h (ASCII folded, CP932 trail bytes kept, '/' equal to '\\')"
HALVEX_FORBID_POSIX(strcasecmp, HALVEX_USE_NAMES)
HALVEX_FORBID_POSIX(strncasecmp, HALVEX_USE_NAMES)
HALVEX_FORBID_POSIX(wcscasecmp, HALVEX_USE_NAMES)

#undef HALVEX_FORBID
#undef HALVEX_FORBID_POSIX
#endif
