#include "platform/win32/private_folder.h"

#include "platform/win32/file.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string error_of(const char* what, const std::string& path)
{
    return std::string(what) + " \"" + path + "\": " + std::strerror(errno);
}

std::string plain_path(const std::wstring& path)
{
    std::string p = utf8_from_wide(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

} // namespace

bool make_private_folder(const std::wstring& path, std::string& why)
{
    const std::string p = plain_path(path);
    if (p.empty()) {
        why = "no folder";
        return false;
    }
    // The parents are the user's own folders (the data folder); only the last one is private.
    for (std::size_t slash = p.find('/', 1); slash != std::string::npos; slash = p.find('/', slash + 1)) {
        const std::string parent = p.substr(0, slash);
        if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
            why = error_of("cannot make", parent);
            return false;
        }
    }
    if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) {
        why = error_of("cannot make", p);
        return false;
    }
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
        why = error_of("cannot read", p);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        why = "\"" + p + "\" is not a folder of this user's";
        return false;
    }
    if ((st.st_mode & 077) != 0 && ::chmod(p.c_str(), 0700) != 0) {
        why = error_of("cannot make private", p);
        return false;
    }
    return true;
}

private_file_t::~private_file_t()
{
    close();
}

bool private_file_t::create(const std::wstring& folder, const std::string& name, std::string& why)
{
    close();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        why = "not a plain file name";
        return false;
    }
    path_ = plain_path(folder) + "/" + name;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        why = error_of("cannot create", path_);
        return false;
    }
    return true;
}

bool private_file_t::write(const void* bytes, std::size_t size)
{
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool private_file_t::close()
{
    if (fd_ < 0) return true;
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return synced && closed;
}

void private_file_t::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!path_.empty()) ::unlink(path_.c_str());
}

int delete_regular_files(const std::wstring& folder)
{
    const std::string p = plain_path(folder);
    DIR* dir = ::opendir(p.c_str());
    if (!dir) return 0;
    const int dir_fd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlinkat(dir_fd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace platform
