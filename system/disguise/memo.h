#pragma once
// The boss key editor's memo: "memo.txt" in the per-user data folder, kept in the program's
// code page (CP932) with CR LF line ends. A memo written by another editor reads in whatever
// encoding its byte-order mark names; the next save writes it back in the program's form.
// What could not be written stays in memory, and the next editor of this run shows it.
#include <string>
#include <string_view>

namespace halvex::system {

// The text of a memo file's bytes: UTF-32 (FF FE 00 00 little-endian, 00 00 FE FF
// big-endian), UTF-8 (EF BB BF) and UTF-16 (FF FE, FE FF) after their marks, the program's
// code page without one. Units that name no character read as U+FFFD.
std::wstring decode_memo(std::string_view bytes);
// Every line end (CR LF, a lone CR, a lone LF) as CR LF.
std::wstring normalise_line_ends(std::wstring_view text);

// The memo's state for this run.
struct memo_state_t {
    bool loaded = false;   // the editor of the current disguise has been filled
    bool has_text = false; // the cache holds text that is not in the file yet
    std::string cache;     // CP932, CR LF
};
memo_state_t& memo_state();
// Forgets the cache and the loaded flag (a test's fresh run).
void reset_memo();

// Where the memo lives.
std::wstring memo_path();
// The text an editor starts with (CP932, CR LF), once per disguise: the cached text when
// there is some, else the file's; "" when the file is missing or unreadable. Answers false
// when this disguise's editor was filled already.
bool load_memo(std::string& text);
// Keeps the editor's text (CP932) in the cache and writes it; only after load_memo. A failed
// write is logged and the text stays cached.
void save_memo(std::string_view text);
// Writes the cache to the file safely; on success the cache is emptied.
bool write_memo_file();

} // namespace halvex::system
