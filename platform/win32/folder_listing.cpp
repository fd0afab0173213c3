#include "platform/win32/folder_listing.h"

#include "base/name.h"
#include "platform/win32/file.h"

#include <ctime>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace {

// A name under the rule for UTF-8 names: ASCII capitals in lower case, every other byte as it is.
std::string utf8_key(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return out;
}

struct listing_t {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    // Key → the first entry of that key in the folder's order, as a scan would find it.
    std::unordered_map<std::string, std::string> by_key;
};

struct listings_t {
    std::mutex lock;
    std::unordered_map<std::string, listing_t> by_folder;
};

listings_t& listings()
{
    static listings_t kept;
    return kept;
}

// Folders looked up without case are the data folder's few; past this many a program asks
// after folders of its users', and the listings start over rather than grow.
constexpr std::size_t most_folders = 256;
// A folder changed this recently may change again within the same time step unseen.
constexpr time_t settle_seconds = 2;

bool same_folder(const listing_t& kept, const struct stat& st)
{
    return kept.device == st.st_dev && kept.inode == st.st_ino && kept.modified.tv_sec == st.st_mtim.tv_sec &&
           kept.modified.tv_nsec == st.st_mtim.tv_nsec;
}

bool settled(const struct stat& st)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return st.st_mtim.tv_sec + settle_seconds < now.tv_sec;
}

// One scan, stopping at the first match.
bool scan(const std::string& folder, const std::string& name, std::string& found)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool ok = false;
    while (dirent* e = readdir(dir)) {
        if (halvex::names::equal_utf8(e->d_name, name)) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(dir);
    return ok;
}

bool list(const std::string& folder, const struct stat& st, listing_t& out)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    out = listing_t{st.st_dev, st.st_ino, st.st_mtim, {}};
    while (dirent* e = readdir(dir)) {
        std::string entry = e->d_name;
        out.by_key.try_emplace(utf8_key(entry), std::move(entry));
    }
    closedir(dir);
    return true;
}

} // namespace

namespace platform {

bool find_in_folder_without_case(const std::string& folder, const std::string& name, std::string& found)
{
    const std::string path = folder.empty() ? std::string(".") : folder;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (!settled(st)) return scan(path, name, found);
    listings_t& kept = listings();
    std::lock_guard hold(kept.lock);
    auto at = kept.by_folder.find(path);
    if (at == kept.by_folder.end() || !same_folder(at->second, st)) {
        listing_t fresh;
        if (!list(path, st, fresh)) return false;
        if (at == kept.by_folder.end() && kept.by_folder.size() >= most_folders) kept.by_folder.clear();
        at = kept.by_folder.insert_or_assign(path, std::move(fresh)).first;
    }
    const auto entry = at->second.by_key.find(utf8_key(name));
    if (entry == at->second.by_key.end()) return false;
    found = entry->second;
    return true;
}

void forget_folder_listings()
{
    listings_t& kept = listings();
    std::lock_guard hold(kept.lock);
    kept.by_folder.clear();
}

} // namespace platform
