#pragma once
// The stored form of a checkpoint save and the automatic-save ring of slots it goes into.
//
// "HVCP", u32 version, then for version 2 the CRC-32 of everything after it; then the
// sequence, the page count, the caption, the script, the label, the "SCR " block and the
// game records (texts and blocks with a u32 length before them; all little-endian). Saves
// of version 1 have no CRC: they are still read, and rank below every checked one in the
// ring, whose order is the sequence numbers.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace halvex::script {

inline constexpr int first_auto_slot = 100;
inline constexpr int auto_slot_count = 10;
inline constexpr std::uint32_t checkpoint_version = 2;

struct checkpoint_t {
    std::uint32_t version = checkpoint_version; // as read; a write is always the current one
    std::uint32_t sequence = 0;                 // orders the ring's slots, newest highest
    std::int32_t pages = 0;                     // pages since the save point
    std::string caption;
    std::string script; // relative to the data folder, as the archives name it: "script\NAME.scb"
    std::string label;
    std::vector<std::uint8_t> variables; // an "SCR " block
    std::vector<std::uint8_t> records;
};
std::vector<std::uint8_t> WriteCheckpoint(const checkpoint_t& c);
// False when the bytes are cut short, damaged (the CRC differs), carry a length past their
// end or are not ours; then a log line names `what`, unless it is null.
bool ReadCheckpoint(std::span<const std::uint8_t> bytes, checkpoint_t& out, const char* what);

// One slot of the ring as the disk holds it.
struct ring_slot_t {
    int slot = 0;
    bool present = false; // a file is there
    bool intact = false;  // it reads as a checkpoint
    bool checked = false; // with a CRC
    std::uint32_t sequence = 0;
    std::uint64_t written = 0; // the file's last write time
};
std::vector<ring_slot_t> scan_auto_ring();
// The ring's newest intact slot: checked saves before unchecked ones, then the highest
// sequence. A damaged slot never wins. Null when none is intact.
const ring_slot_t* newest_intact(const std::vector<ring_slot_t>& ring);

} // namespace halvex::script
