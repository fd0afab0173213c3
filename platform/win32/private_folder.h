#pragma once
// A folder and files only the user may read: downloads whose names another party chose land
// here, never in a shared temporary folder.
#include <cstddef>
#include <string>

namespace platform {

// Makes the folder (its parents as needed) with mode 0700, or checks an existing one: a real
// folder, not a link, owned by this user, with no access for anyone else. False with the reason.
bool make_private_folder(const std::wstring& path, std::string& why);

// A new file in such a folder, made only when no file or link of that name is there
// (O_CREAT | O_EXCL | O_NOFOLLOW), mode 0600. Closed, or removed by `discard`, when done.
class private_file_t {
public:
    private_file_t() = default;
    ~private_file_t();
    private_file_t(const private_file_t&) = delete;
    private_file_t& operator=(const private_file_t&) = delete;

    bool create(const std::wstring& folder, const std::string& name, std::string& why);
    bool write(const void* bytes, std::size_t size);
    // Flushes and closes; false when the data did not all reach the disk.
    bool close();
    // Closes and deletes what was written.
    void discard();
    bool is_open() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string path_;
};

// Deletes the regular files directly inside the folder (links, folders and other kinds stay);
// answers how many went.
int delete_regular_files(const std::wstring& folder);

} // namespace platform
