#pragma once
// The staff roll: the closing credits as a process of their own ("Staffroll") on top of the
// process stack. Lines in five sizes and pictures scroll up a virtual strip in time with the
// background music, fixed pictures fade in and out, and at the end the screen fades to the
// background colour and the last frame stays behind as the scenario's layer "BG". A roll is
// laid out by a data file of 265-byte records. It may be skipped (Escape, the right button)
// or run fast (Ctrl) only from its second showing on this computer: the first showing writes
// the registry value "StaffSkip".
#include "app/process.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <string>

struct D3DFont;
struct D3DTexture;

namespace halvex::system {

inline constexpr std::size_t staff_record_size = 265;
inline constexpr double staff_no_end = std::numeric_limits<double>::max();

// Record types of a roll file.
namespace staff_record {
inline constexpr int start = 0;       // value: the music position at which the strip moves
inline constexpr int duration = 1;    // value: the milliseconds the strip takes to pass
inline constexpr int first_line = 10; // 10-14: a text line in font (type - 10)
inline constexpr int last_line = 14;
inline constexpr int scrolling_centre = 20; // 20-22: a scrolling picture, centred, left, right
inline constexpr int scrolling_right = 22;
inline constexpr int fixed_centre = 23; // 23-25: a fixed picture; value: its fade-in
inline constexpr int fixed_right = 25;
inline constexpr int fixed_end = 26; // value: the fade-out of the fixed picture it names
inline constexpr int space = 100;    // value: pixels at scale 1
inline constexpr int closing = 101;  // the space that ends the strip
} // namespace staff_record

struct staff_line_t {
    double begin = 0, end = 0; // milliseconds on the roll clock
    int font = 0;
    int x = 0;
    std::string text; // CP932
};

struct staff_picture_t {
    double begin = 0, end = staff_no_end;
    double fade_in = 0, fade_out = 0;
    int type = staff_record::scrolling_centre;
    int x = 0;
    D3DTexture* picture = nullptr; // one reference, released with the record
    std::string path;              // the resolved file, which an end record names
};

// One roll.
struct CStaffRoll {
    static constexpr int font_count = 5;

    // Origin at the current music position, no end yet, the five fonts.
    CStaffRoll();
    // Releases the fonts and the pictures.
    ~CStaffRoll();
    CStaffRoll(const CStaffRoll&) = delete;
    CStaffRoll& operator=(const CStaffRoll&) = delete;

    std::list<staff_line_t> pending_lines, active_lines;
    std::list<staff_picture_t> pending_pictures, active_pictures;
    std::uint32_t origin = 0;
    double roll_end = staff_no_end;
    double extra_time = 0; // milliseconds added by fast-forward (and the frames' fractions)
    D3DFont* fonts[font_count] = {};
    double line_heights[font_count] = {};

    // The roll clock: the music's milliseconds since the origin plus the extra time, held at
    // the roll's end.
    double now() const;
};

// Fills the roll from "data\<name>.dat"; false, with a log line, for a file that is missing,
// empty or not a whole number of records.
bool staffroll_data_load(CStaffRoll& roll, const char* name);
// Advances and draws one roll; true once it has reached its end.
bool staffroll_draw(CStaffRoll& roll);
// Destroys a roll made with new: its fonts, records and pictures go with it.
void staffroll_record_free(CStaffRoll* roll);

class CStaffProcess : public CProcess {
public:
    CStaffProcess();
    ~CStaffProcess() override;
    bool Update(double elapsed) override;
    bool Draw() override;
};

// Starts a roll over everything (`dark`: white text on black); true when its file loaded. The
// process starts in any case: without a roll it fades out at once.
bool BeginStaffroll(const char* name, bool dark);

// The program-wide state of the roll being shown.
struct staff_state_t {
    CStaffProcess* process = nullptr;
    bool dark = true;
    bool finished = false;
    double fade_time = staff_no_end; // seconds into the closing fade
    std::uint32_t skip_allowed = 0;  // "StaffSkip" as last read
    std::deque<CStaffRoll*> rolls;
};
staff_state_t& staff_state();

// What the roll reads of the world: the music's position and the keys.
class staff_roll_inputs_t {
public:
    // Milliseconds since the current music started; 0 when none plays or it is paused.
    virtual std::uint32_t music_position() = 0;
    // The asynchronous state of a virtual key (VK_ESCAPE, VK_CONTROL, VK_RBUTTON).
    virtual bool key_down(int virtual_key) = 0;

protected:
    ~staff_roll_inputs_t() = default;
};
// The caller keeps it alive; null puts back the music window and the platform's keys.
void set_staff_roll_inputs(staff_roll_inputs_t* inputs);

// `_BeginStaffroll` of the scripts.
void install_staff_roll();

} // namespace halvex::system
