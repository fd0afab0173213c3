#include "app/input_log.h"

#include "app/settings.h"
#include "base/file.h"
#include "base/seams.h"
#include "platform/win32/stdio.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace halvex::app {
namespace {

using platform::input::input_event_t;
using kind_t = input_event_t::kind_t;

bool is_mouse(kind_t kind)
{
    return kind == kind_t::mouse_move || kind == kind_t::mouse_down || kind == kind_t::mouse_up;
}

// The letterbox of the canvas in a client area: its scale and top-left corner.
struct letterbox_t {
    double scale = 1.0;
    double left = 0.0, top = 0.0;
};

letterbox_t letterbox(int client_width, int client_height)
{
    letterbox_t box;
    if (client_width <= 0 || client_height <= 0 || canvas_width <= 0 || canvas_height <= 0) return box;
    box.scale = std::min(double(client_width) / canvas_width, double(client_height) / canvas_height);
    box.left = (client_width - canvas_width * box.scale) / 2.0;
    box.top = (client_height - canvas_height * box.scale) / 2.0;
    return box;
}

// The line up to its comment: from its first '#', unless only blanks follow that '#' on a line
// with an event: then it ends the event, as in the keys "#" and "Keypad #" of the recorder.
std::string_view without_comment(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') return {};
    const std::size_t hash = line.find('#');
    if (hash == std::string_view::npos || line.find_first_not_of(" \t\r", hash + 1) == std::string_view::npos)
        return line;
    return line.substr(0, hash);
}

} // namespace

bool parse_log_time(std::string_view text, log_time_t& out)
{
    const std::size_t plus = text.find('+');
    const auto number = [](std::string_view digits, unsigned& value) {
        const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return failure == std::errc() && !digits.empty() && end == digits.data() + digits.size();
    };
    log_time_t at;
    if (!number(text.substr(0, plus), at.frame) || at.frame == 0) return false;
    if (plus != std::string_view::npos && !number(text.substr(plus + 1), at.held)) return false;
    out = at;
    return true;
}

std::string log_time_text(log_time_t at)
{
    return std::to_string(at.frame) + (at.held ? "+" + std::to_string(at.held) : std::string());
}

log_time_t log_clock_t::tick(bool presenting)
{
    if (presenting && now_.frame > 0)
        ++now_.held;
    else
        now_ = log_time_t{now_.frame + 1};
    return now_;
}

bool parse_input_log(std::string_view text, input_log_t& out, std::string& error)
{
    input_log_t log;
    unsigned line_number = 0;
    while (!text.empty()) {
        const std::size_t cut = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, cut);
        text.remove_prefix(std::min(cut + 1, text.size()));
        ++line_number;
        const auto say = [&](const std::string& reason) {
            error = "line " + std::to_string(line_number) + ": " + reason;
            return false;
        };
        line = without_comment(line);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty()) continue;

        if (line.substr(0, 5) == "seed " || line.substr(0, 5) == "seed\t") {
            std::string_view number = line.substr(5);
            while (!number.empty() && (number.front() == ' ' || number.front() == '\t'))
                number.remove_prefix(1);
            std::uint32_t seed = 0;
            const auto [end, failure] = std::from_chars(number.data(), number.data() + number.size(), seed);
            if (failure != std::errc() || number.empty() || end != number.data() + number.size())
                return say("expected \"seed\" and a number from 0 to 4294967295");
            if (log.seed) return say("a second seed line");
            log.seed = seed;
            continue;
        }
        const std::size_t stop = std::min(line.find_first_of(" \t"), line.size());
        log_time_t at;
        if (!parse_log_time(line.substr(0, stop), at))
            return say("expected a frame number from 1 on (or \"frame+n\"), then an event");
        if (!log.entries.empty() && at < log.entries.back().time())
            return say("frame " + log_time_text(at) + " comes after frame " + log_time_text(log.entries.back().time()));
        input_log_t::entry_t entry;
        entry.frame = at.frame;
        entry.held = at.held;
        std::string reason;
        if (!platform::input::parse_input_event(line.substr(stop), entry.event, reason)) return say(reason);
        log.entries.push_back(entry);
    }
    out = std::move(log);
    return true;
}

std::string input_log_line(log_time_t at, const input_event_t& event)
{
    return log_time_text(at) + " " + platform::input::format_input_event(event);
}

POINT canvas_from_client(POINT client, int client_width, int client_height)
{
    const letterbox_t box = letterbox(client_width, client_height);
    return POINT{LONG(std::lround((client.x - box.left) / box.scale)),
                 LONG(std::lround((client.y - box.top) / box.scale))};
}

POINT client_from_canvas(POINT canvas, int client_width, int client_height)
{
    const letterbox_t box = letterbox(client_width, client_height);
    return POINT{LONG(std::lround(box.left + canvas.x * box.scale)), LONG(std::lround(box.top + canvas.y * box.scale))};
}

bool input_player_t::event_near(log_time_t now, unsigned ahead, unsigned since) const
{
    if (since_event_ < since) return true;
    return next_ < log_.entries.size() && log_.entries[next_].frame <= now.frame + ahead;
}

void input_player_t::play(log_time_t now, int client_width, int client_height)
{
    if (since_event_ != ~0u) ++since_event_;
    for (; next_ < log_.entries.size() && log_.entries[next_].time() <= now; ++next_) {
        since_event_ = 0;
        input_event_t event = log_.entries[next_].event;
        if (is_mouse(event.kind)) {
            if (event.kind == kind_t::mouse_move || event.has_position) {
                last_mouse_ = POINT{event.x, event.y};
            } else {
                event.x = last_mouse_.x;
                event.y = last_mouse_.y;
            }
            const POINT client = client_from_canvas(POINT{event.x, event.y}, client_width, client_height);
            event.x = client.x;
            event.y = client.y;
        }
        platform::input::push_input_event(event);
    }
}

struct input_recorder_t::file_t {
    _CFile file;
};

input_recorder_t::~input_recorder_t()
{
    close();
}

bool input_recorder_t::open(const std::wstring& path, std::uint32_t seed, std::string& error)
{
    close();
    auto f = std::make_unique<file_t>();
    if (!f->file.open(path.c_str(), GENERIC_WRITE, 0, CREATE_ALWAYS)) {
        error = platform::error_text(f->file.error());
        return false;
    }
    static const char header[] = "# vellory input log: <frame> <event>, frames counted from 1\n";
    f->file.write(header, sizeof header - 1);
    const std::string seed_line = "seed " + std::to_string(seed) + "\n";
    f->file.write(seed_line.data(), DWORD(seed_line.size()));
    file_ = std::move(f);
    return true;
}

void input_recorder_t::record(log_time_t at, input_event_t event, int client_width, int client_height)
{
    if (!file_) return;
    if (is_mouse(event.kind)) {
        const POINT canvas = canvas_from_client(POINT{event.x, event.y}, client_width, client_height);
        event.x = canvas.x;
        event.y = canvas.y;
    }
    const std::string line = input_log_line(at, event) + "\n";
    // Written as it happens, so a run that ends badly still leaves what led there.
    file_->file.write(line.data(), DWORD(line.size()));
}

void input_recorder_t::close()
{
    file_.reset();
}

namespace {
bool log_played = false;
} // namespace

bool input_log_played()
{
    return log_played;
}

void set_input_log_played(bool played)
{
    log_played = played;
}

namespace {
class never_busy_t final : public presentation_probe_t {
public:
    bool busy() override { return false; }
};
never_busy_t never_busy;
seams::slot_t<presentation_probe_t> installed_probe(never_busy);

// The open turn file of each kind, by turn_digest_writer_t::kind_t.
turn_digest_writer_t* open_turn_files[3] = {};
turn_digest_writer_t* open_turn_file(turn_digest_writer_t::kind_t kind)
{
    return open_turn_files[int(kind)];
}
} // namespace

void set_presentation_probe(presentation_probe_t* probe)
{
    installed_probe.install("set_presentation_probe", probe);
}

bool presentation_busy()
{
    return installed_probe->busy();
}

bool turn_digests_wanted()
{
    return open_turn_file(turn_digest_writer_t::kind_t::digests) != nullptr;
}

void write_turn_digest(std::uint64_t digest)
{
    if (auto* file = open_turn_file(turn_digest_writer_t::kind_t::digests)) file->write(digest);
}

void write_turn_time(std::uint64_t nanoseconds)
{
    if (auto* file = open_turn_file(turn_digest_writer_t::kind_t::times)) file->write_time(nanoseconds);
}

bool turn_units_wanted()
{
    return open_turn_file(turn_digest_writer_t::kind_t::units) != nullptr;
}

void write_turn_units(std::string_view units)
{
    if (auto* file = open_turn_file(turn_digest_writer_t::kind_t::units)) file->write_units(units);
}

struct turn_digest_writer_t::file_t {
    _CFile file;
};

turn_digest_writer_t::turn_digest_writer_t(kind_t kind) : kind_(kind) {}

turn_digest_writer_t::~turn_digest_writer_t()
{
    close();
}

bool turn_digest_writer_t::open(const std::wstring& path, std::string& error)
{
    close();
    auto f = std::make_unique<file_t>();
    if (!f->file.open(path.c_str(), GENERIC_WRITE, 0, CREATE_ALWAYS)) {
        error = platform::error_text(f->file.error());
        return false;
    }
    file_ = std::move(f);
    turns_ = 0;
    open_turn_files[int(kind_)] = this;
    return true;
}

void turn_digest_writer_t::write(std::uint64_t digest)
{
    char line[48];
    write_line(line,
               std::snprintf(line, sizeof line, "%u %016llx\n", turns_ + 1, static_cast<unsigned long long>(digest)));
}

void turn_digest_writer_t::write_time(std::uint64_t nanoseconds)
{
    // Whole digits only, so that no locale puts a comma into the number.
    const auto tenths = static_cast<unsigned long long>((nanoseconds + 50) / 100);
    char line[48];
    write_line(line, std::snprintf(line, sizeof line, "%u %llu.%llu\n", turns_ + 1, tenths / 10, tenths % 10));
}

void turn_digest_writer_t::write_units(std::string_view units)
{
    const std::string line = std::to_string(turns_ + 1) + " @" + log_time_text(now_) + " " + std::string(units) + "\n";
    write_line(line.data(), int(line.size()));
}

void turn_digest_writer_t::write_line(const char* line, int length)
{
    if (!file_) return;
    ++turns_;
    // Written as each turn ends, so a run that ends badly still shows where it went apart.
    file_->file.write(line, DWORD(length));
}

void turn_digest_writer_t::close()
{
    if (open_turn_files[int(kind_)] == this) open_turn_files[int(kind_)] = nullptr;
    file_.reset();
}

bool parse_screenshot_at(std::string_view text, screenshot_at_t& out, std::string& error)
{
    const std::size_t colon = text.find(':');
    log_time_t at;
    if (colon == std::string_view::npos || !parse_log_time(text.substr(0, colon), at) || colon + 1 >= text.size()) {
        error = "--screenshot-at needs FRAME:PATH with a frame from 1 on (or \"frame+n\"), not \"" + std::string(text) +
                "\"";
        return false;
    }
    out.at = at;
    out.path = std::string(text.substr(colon + 1));
    return true;
}

} // namespace halvex::app
