#pragma once
// Recorded input: a text file of input events stamped with the frame they reach, written from
// a game played in a window (--record-input) and played back into a run (--input-log), and the
// frames at which a run keeps screenshots (--screenshot-at).
//
//   # comments and empty lines are skipped; a comment also ends a line from its first '#'
//     ("10 key down Return  # the first page"), except a '#' that ends a line with an event:
//     that is the event's own, as in the keys "#" and "Keypad #" that the recorder writes
//   seed <number>            the seed of the run's random draws (at most once)
//   <frame> <event>          e.g. "120 key down Return", "121 mouse move 640 400"
//   <frame>+<n> <event>      the n-th frame after <frame> while a dungeon turn is shown
//
// Frames are counted on the log's clock (log_clock_t), from 1, as --frames and --screenshot-at
// count them: events stamped F enter before the F-th frame runs, so a press and a release
// stamped with the same frame make one short press. The events are those of
// platform/input/input_events.h; mouse positions are canvas pixels.
#include "platform/input/input_events.h"
#include "platform/win32/types.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvex::app {

// A moment of a run on its log's clock. The clock counts the frames a run plays, except those
// at which a dungeon turn is being shown: there it stands still and `held` counts them. So a
// log plays the same however long the game takes to show a turn, as a player who waits for it
// would, and where a turn is shown for the same time, "F+n" stamps the n-th frame of it.
struct log_time_t {
    unsigned frame = 0;
    unsigned held = 0;
    log_time_t(unsigned f = 0, unsigned h = 0) : frame(f), held(h) {}
    auto operator<=>(const log_time_t&) const = default;
};
// "F" or "F+n" with F from 1 on; false for anything else.
bool parse_log_time(std::string_view text, log_time_t& out);
std::string log_time_text(log_time_t at);

class log_clock_t {
public:
    // Moves on to the next frame: a frame on, or while `presenting` (never before the first
    // frame) one more frame held.
    log_time_t tick(bool presenting);
    log_time_t now() const { return now_; }

private:
    log_time_t now_;
};

struct input_log_t {
    struct entry_t {
        unsigned frame = 0;
        unsigned held = 0;
        platform::input::input_event_t event;
        log_time_t time() const { return {frame, held}; }
    };
    std::vector<entry_t> entries; // in frame order
    std::optional<std::uint32_t> seed;

    // The last frame that holds an event; 0 for an empty log.
    unsigned last_frame() const { return entries.empty() ? 0 : entries.back().frame; }
};

// Reads a log's text; false with "line N: reason" in `error`. Frames must not go backwards.
bool parse_input_log(std::string_view text, input_log_t& out, std::string& error);
std::string input_log_line(log_time_t at, const platform::input::input_event_t& event);

// Canvas pixels and the window's client pixels, through the letterbox of a client area of
// the given size: the canvas is scaled to fit and centred.
POINT canvas_from_client(POINT client, int client_width, int client_height);
POINT client_from_canvas(POINT canvas, int client_width, int client_height);

// Plays a log back: each frame, the events stamped with it.
class input_player_t {
public:
    explicit input_player_t(input_log_t log) : log_(std::move(log)) {}
    // Called once a frame: pushes the events stamped up to `now` not yet pushed into the input
    // queue, mouse positions mapped into a client area of the given size.
    void play(log_time_t now, int client_width, int client_height);
    bool finished() const { return next_ >= log_.entries.size(); }
    const input_log_t& log() const { return log_; }
    // True when the next event comes at most `ahead` frames of the clock after `now`, or when
    // one was pushed within the last `since` calls of `play`.
    bool event_near(log_time_t now, unsigned ahead, unsigned since) const;

private:
    input_log_t log_;
    std::size_t next_ = 0;
    POINT last_mouse_{0, 0};
    unsigned since_event_ = ~0u;
};

// Whether the log's clock stands still this frame: the battle answers true from the player's
// action until the player may act again (a turn or a floor's opening being shown), boxes and
// menus aside. The battle installs its probe at start-up.
class presentation_probe_t {
public:
    virtual bool busy() = 0;

protected:
    ~presentation_probe_t() = default;
};
// The caller keeps the probe alive; null puts back the stand-in, never busy (no battle).
void set_presentation_probe(presentation_probe_t* probe);
bool presentation_busy();

// Whether the run's input is a played log (--input-log) rather than a person at the window:
// what waits for a person there lets go as it does headless, so that the log plays the same
// in a window.
bool input_log_played();
void set_input_log_played(bool played);

// Writes the events a person makes into a log file as they happen.
class input_recorder_t {
public:
    ~input_recorder_t();
    // Creates (or empties) the file and writes the run's seed; false with the reason in `error`.
    bool open(const std::wstring& path, std::uint32_t seed, std::string& error);
    // One event reaching the frame `at`, mouse positions given in a client area of that size.
    void record(log_time_t at, platform::input::input_event_t event, int client_width, int client_height);
    void close();

private:
    struct file_t;
    std::unique_ptr<file_t> file_;
};

// The battle hands each turn it ends to the run's open turn files (below): its digest, the time
// its logic spent on it in nanoseconds and its units as text. Each goes nowhere while no file
// of its kind is open; whether one is tells the battle if the value is worth working out.
bool turn_digests_wanted();
void write_turn_digest(std::uint64_t digest);
void write_turn_time(std::uint64_t nanoseconds);
bool turn_units_wanted();
void write_turn_units(std::string_view units);

// "--turn-digests FILE": one line a turn as the run plays, "<turn> <digest>" with the turns
// counted from 1 over the whole run and the digest as 16 hexadecimal digits. While it is open
// it takes the turns' digests.
// "--turn-times FILE": the same lines with the turn's logic time, "<turn> <microseconds>" with
// one decimal; while it is open it takes the turns' times.
// "--turn-units FILE": the units each turn leaves, "<turn> @<frame> <units>" with the frame of
// the log's clock at which the turn ended; while it is open it takes the turns' units. A
// log's turns are planned from these when a rule changes what the units do.
class turn_digest_writer_t {
public:
    enum class kind_t { digests, times, units };
    explicit turn_digest_writer_t(kind_t kind = kind_t::digests);
    ~turn_digest_writer_t();
    turn_digest_writer_t(const turn_digest_writer_t&) = delete;
    turn_digest_writer_t& operator=(const turn_digest_writer_t&) = delete;
    // Creates (or empties) the file; false with the reason in `error`.
    bool open(const std::wstring& path, std::string& error);
    void write(std::uint64_t digest);
    void write_time(std::uint64_t nanoseconds);
    void write_units(std::string_view units);
    // The frame of the log's clock that the next unit lines name.
    void note_time(log_time_t now) { now_ = now; }
    void close();

private:
    void write_line(const char* line, int length);
    struct file_t;
    std::unique_ptr<file_t> file_;
    kind_t kind_;
    unsigned turns_ = 0;
    log_time_t now_;
};

// "--screenshot-at FRAME:PATH": the picture of the FRAME-th frame of the log's clock ("F" or
// "F+n") is kept at PATH.
struct screenshot_at_t {
    log_time_t at;
    std::string path;
};
bool parse_screenshot_at(std::string_view text, screenshot_at_t& out, std::string& error);

} // namespace halvex::app
