#pragma once
// The update check: the update server says whether a newer release exists; the files it lists
// are downloaded into a private folder while a progress dialog (130) runs, and each counts only
// when its size and SHA-256 match a manifest signed with the release key. Nothing downloaded is
// ever run: the player is told which folder holds the verified release.
#include "menu/dialog/dialog.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace halvex::system {

constexpr int update_dialog_id = 130;

// The reply's first word is 101 when a release exists; then "key=value" lines split on "\n"
// only, keys without regard to case: name, major, minor, revision, file, exec, manifest.
struct update_reply_t {
    bool available = false;
    std::string name, exec, manifest;       // the first of each
    int major = 0, minor = 0, revision = 0; // the last of each, cut to 16 bits
    std::vector<std::string> files;         // in reply order
};
update_reply_t parse_update_reply(const std::string& reply);
// "%s ver.%d.%02d%c": the revision as a letter ("a" for 1), a blank for 0.
std::string update_release_text(const update_reply_t& reply);

// A file name the server may choose: [A-Za-z0-9._-] only, and neither "." nor "..".
bool safe_download_name(const std::string& name);

// The signed list of a release's files:
//   vellory-update-manifest 1
//   file <name> <size> <sha256>      (one line a file)
//   signature <ed25519 over every byte before this line>
struct manifest_file_t {
    std::string name;
    std::uint64_t size = 0;
    std::string sha256;
};
bool read_update_manifest(const std::string& text, const std::string& release_key, std::vector<manifest_file_t>& out,
                          std::string& why);

// What will be fetched: each listed file, over HTTPS on the update server's host, named as the
// manifest names it; the installer ("exec") must be one of them.
struct download_t {
    std::string url;
    manifest_file_t file;
};
bool plan_update_downloads(const update_reply_t& reply, const std::vector<manifest_file_t>& manifest,
                           const std::string& server, std::vector<download_t>& out, std::string& why);

// The private per-user folder the downloads go to.
std::wstring update_folder();
// Deletes the regular files left in it by an earlier check.
void delete_update_leftovers();

// The worker's side, shared with the dialog: counters it raises and flags both read.
struct update_progress_t {
    std::atomic<std::uint64_t> written{0}, file_written{0};
    std::atomic<int> files_done{0};
    std::atomic<int> current{0};
    std::atomic<bool> cancel{false};
    std::atomic<int> result{0}; // 0 running, 1 every file verified, 3 failed or cancelled
    enum failure_t : int { none, create, transfer, mismatch };
    std::atomic<int> failure{none};
};
// Downloads every file into the folder, checking each against its Content-Length and the
// manifest; a failure deletes what it wrote. Answers 1 or 3 (also in progress.result).
int download_update(const std::vector<download_t>& plan, const std::wstring& folder, update_progress_t& progress);

// The check as the start-up and the settings page run it: only with the player's consent, a
// server and a release key. Answers 0: nothing downloaded is started, whatever happened.
int run_update_check();
// The bare question, as the scripts ask it: false without consent, a server and a key.
bool is_update_available();
// Whether the start-up runs the check: "ConnectNetwork" and "AutoUpdate" on, a server and a key.
bool update_check_wanted();

long update_progress_dialog_proc(dialog::dialog_t& dialog, const dialog::message_t& message);

} // namespace halvex::system
