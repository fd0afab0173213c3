#include "platform/input/input_events.h"

#include "platform/input/dinput.h"

#include <SDL.h>
#include <charconv>
#include <vector>

namespace platform::input {
namespace {

using kind_t = input_event_t::kind_t;

std::vector<std::string_view> words_of(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        const std::size_t begin = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t')
            ++at;
        if (at > begin) words.push_back(text.substr(begin, at - begin));
    }
    return words;
}

bool number(std::string_view word, int& out)
{
    const char* end = word.data() + word.size();
    const auto [stop, failure] = std::from_chars(word.data(), end, out);
    return !word.empty() && stop == end && failure == std::errc();
}

const char* const button_names[] = {"", "left", "middle", "right", "x1", "x2"};

int mouse_button(std::string_view word)
{
    for (int b = 1; b <= 5; ++b)
        if (word == button_names[b]) return b;
    return 0;
}

// The key name is everything after "down" or "up": SDL's names hold spaces ("Left Ctrl").
std::string_view rest_after(std::string_view text, std::string_view word)
{
    std::string_view rest = text.substr(std::size_t(word.data() + word.size() - text.data()));
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.remove_suffix(1);
    return rest;
}

// A name from the log, quoted for a message: a long one is cut (at a character boundary) so
// that a broken line cannot fill the log.
std::string quoted(std::string_view name)
{
    constexpr std::size_t most = 40;
    // Appended, not "\"" + …: GCC 12 warns falsely (-Wrestrict) about that form when optimising.
    std::string text = "\"";
    if (name.size() <= most) {
        text += name;
        text += '"';
        return text;
    }
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    text += name.substr(0, cut);
    text += "...\" (";
    text += std::to_string(name.size());
    text += " bytes)";
    return text;
}

bool fail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

} // namespace

bool parse_input_event(std::string_view text, input_event_t& out, std::string& error)
{
    const auto w = words_of(text);
    input_event_t e;
    if (w.empty()) return fail(error, "no event");
    if (w[0] == "key") {
        if (w.size() < 3 || (w[1] != "down" && w[1] != "up")) return fail(error, "expected \"key down|up <key name>\"");
        e.kind = w[1] == "down" ? kind_t::key_down : kind_t::key_up;
        const std::string name(rest_after(text, w[1]));
        e.code = SDL_GetScancodeFromName(name.c_str());
        if (e.code == SDL_SCANCODE_UNKNOWN) return fail(error, "unknown key " + quoted(name));
    } else if (w[0] == "mouse") {
        if (w.size() == 4 && w[1] == "move") {
            e.kind = kind_t::mouse_move;
            if (!number(w[2], e.x) || !number(w[3], e.y)) return fail(error, "expected \"mouse move <x> <y>\"");
        } else if ((w.size() == 3 || w.size() == 5) && (w[1] == "down" || w[1] == "up")) {
            e.kind = w[1] == "down" ? kind_t::mouse_down : kind_t::mouse_up;
            e.code = mouse_button(w[2]);
            if (!e.code) return fail(error, "unknown mouse button " + quoted(w[2]));
            if (w.size() == 5) {
                e.has_position = true;
                if (!number(w[3], e.x) || !number(w[4], e.y))
                    return fail(error, "expected \"mouse " + std::string(w[1]) + " <button> <x> <y>\"");
            }
        } else {
            return fail(error, "expected \"mouse move <x> <y>\" or \"mouse down|up <button> [<x> <y>]\"");
        }
    } else if (w[0] == "wheel") {
        e.kind = kind_t::wheel;
        if (w.size() != 2 || !number(w[1], e.value) || e.value == 0)
            return fail(error, "expected \"wheel <notches>\" (not 0)");
    } else if (w[0] == "pad") {
        if (w.size() < 4 || !number(w[1], e.pad) || e.pad < 0)
            return fail(error, "expected \"pad <n> down|up <button>\" or \"pad <n> axis <axis> <value>\"");
        if (w[2] == "down" || w[2] == "up") {
            e.kind = w[2] == "down" ? kind_t::pad_down : kind_t::pad_up;
            const std::string name(w[3]);
            e.code = SDL_GameControllerGetButtonFromString(name.c_str());
            if (w.size() != 4 || e.code == SDL_CONTROLLER_BUTTON_INVALID)
                return fail(error, "unknown pad button " + quoted(name));
        } else if (w[2] == "axis") {
            e.kind = kind_t::pad_axis;
            const std::string name(w[3]);
            e.code = SDL_GameControllerGetAxisFromString(name.c_str());
            if (e.code == SDL_CONTROLLER_AXIS_INVALID) return fail(error, "unknown pad axis " + quoted(name));
            if (w.size() != 5 || !number(w[4], e.value) || e.value < -32768 || e.value > 32767)
                return fail(error, "expected \"pad <n> axis <axis> <value>\" with a value from -32768 to 32767");
        } else {
            return fail(error, "expected \"down\", \"up\" or \"axis\" after \"pad <n>\"");
        }
    } else {
        return fail(error, "unknown event " + quoted(w[0]));
    }
    out = e;
    return true;
}

std::string format_input_event(const input_event_t& e)
{
    const auto position = [&] {
        // Appended step by step: GCC 12 warns falsely of overlap for " " + std::string.
        std::string text = " ";
        text += std::to_string(e.x);
        text += ' ';
        text += std::to_string(e.y);
        return text;
    };
    switch (e.kind) {
    case kind_t::key_down:
    case kind_t::key_up:
        return std::string("key ") + (e.kind == kind_t::key_down ? "down " : "up ") +
               SDL_GetScancodeName(SDL_Scancode(e.code));
    case kind_t::mouse_move: return "mouse move" + position();
    case kind_t::mouse_down:
    case kind_t::mouse_up:
        return std::string("mouse ") + (e.kind == kind_t::mouse_down ? "down " : "up ") +
               (e.code >= 1 && e.code <= 5 ? button_names[e.code] : "left") + (e.has_position ? position() : "");
    case kind_t::wheel: return "wheel " + std::to_string(e.value);
    case kind_t::pad_down:
    case kind_t::pad_up: {
        const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.code));
        return "pad " + std::to_string(e.pad) + (e.kind == kind_t::pad_down ? " down " : " up ") + (name ? name : "a");
    }
    case kind_t::pad_axis: {
        const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(e.code));
        return "pad " + std::to_string(e.pad) + " axis " + (name ? name : "leftx") + " " + std::to_string(e.value);
    }
    }
    return {};
}

bool input_event_from_sdl(const void* sdl_event, input_event_t& out)
{
    if (!sdl_event) return false;
    const SDL_Event& s = *static_cast<const SDL_Event*>(sdl_event);
    input_event_t e;
    switch (s.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeated downs are the system's, not the player's.
        if (s.key.repeat || s.key.keysym.scancode == SDL_SCANCODE_UNKNOWN) return false;
        e.kind = s.type == SDL_KEYDOWN ? kind_t::key_down : kind_t::key_up;
        e.code = s.key.keysym.scancode;
        break;
    case SDL_MOUSEMOTION:
        e.kind = kind_t::mouse_move;
        e.x = s.motion.x;
        e.y = s.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (s.button.button < 1 || s.button.button > 5) return false;
        e.kind = s.type == SDL_MOUSEBUTTONDOWN ? kind_t::mouse_down : kind_t::mouse_up;
        e.code = s.button.button;
        e.x = s.button.x;
        e.y = s.button.y;
        e.has_position = true;
        break;
    case SDL_MOUSEWHEEL:
        if (s.wheel.y == 0) return false;
        e.kind = kind_t::wheel;
        e.value = s.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -s.wheel.y : s.wheel.y;
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        e.kind = s.type == SDL_CONTROLLERBUTTONDOWN ? kind_t::pad_down : kind_t::pad_up;
        e.pad = s.cbutton.which;
        e.code = s.cbutton.button;
        break;
    case SDL_CONTROLLERAXISMOTION:
        e.kind = kind_t::pad_axis;
        e.pad = s.caxis.which;
        e.code = s.caxis.axis;
        e.value = s.caxis.value;
        break;
    default: return false;
    }
    out = e;
    return true;
}

void push_input_event(const input_event_t& e)
{
    SDL_Event s{};
    switch (e.kind) {
    case kind_t::key_down:
    case kind_t::key_up:
        s.type = e.kind == kind_t::key_down ? SDL_KEYDOWN : SDL_KEYUP;
        s.key.state = e.kind == kind_t::key_down ? SDL_PRESSED : SDL_RELEASED;
        s.key.keysym.scancode = SDL_Scancode(e.code);
        s.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(e.code));
        break;
    case kind_t::mouse_move:
        s.type = SDL_MOUSEMOTION;
        s.motion.x = e.x;
        s.motion.y = e.y;
        break;
    case kind_t::mouse_down:
    case kind_t::mouse_up:
        s.type = e.kind == kind_t::mouse_down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        s.button.state = e.kind == kind_t::mouse_down ? SDL_PRESSED : SDL_RELEASED;
        s.button.button = Uint8(e.code);
        s.button.clicks = 1;
        s.button.x = e.x;
        s.button.y = e.y;
        break;
    case kind_t::wheel:
        s.type = SDL_MOUSEWHEEL;
        s.wheel.y = e.value;
        s.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        break;
    case kind_t::pad_down:
    case kind_t::pad_up:
        s.type = e.kind == kind_t::pad_down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        s.cbutton.which = e.pad;
        s.cbutton.button = Uint8(e.code);
        s.cbutton.state = e.kind == kind_t::pad_down ? SDL_PRESSED : SDL_RELEASED;
        break;
    case kind_t::pad_axis:
        s.type = SDL_CONTROLLERAXISMOTION;
        s.caxis.which = e.pad;
        s.caxis.axis = Uint8(e.code);
        s.caxis.value = Sint16(e.value);
        break;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_PushEvent(&s);
    else
        feed_event(&s);
}

} // namespace platform::input
