#pragma once
// The lines of the playback's record (an order's name, then "key=value" pairs) and the small
// conversions the order bodies share.
#include "battle/act/order.h"
#include "battle/unit/unit.h"

#include <iomanip>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace halvex::battle::act {

class line_t {
public:
    explicit line_t(const char* name) : out_(&buffer_) { out_ << name; }
    line_t(const line_t&) = delete;
    line_t& operator=(const line_t&) = delete;
    line_t& id(const char* key, unit_id_t v)
    {
        out_ << ' ' << key << "=0x" << std::hex << std::uppercase << v << std::dec << std::nouppercase;
        return *this;
    }
    template <class V> line_t& val(const char* key, const V& v)
    {
        out_ << ' ' << key << '=' << v;
        return *this;
    }
    line_t& flag(const char* key, bool v)
    {
        if (v) out_ << ' ' << key;
        return *this;
    }
    line_t& cell(std::int32_t x, std::int32_t y)
    {
        out_ << " at=" << x << ',' << y;
        return *this;
    }
    line_t& area(const char* key, const area_t& a)
    {
        out_ << ' ' << key << '=' << a[0] << ',' << a[1] << ',' << a[2] << ',' << a[3];
        return *this;
    }
    line_t& text(const text_t& t)
    {
        out_ << " \"" << t.view() << '"';
        return *this;
    }
    std::string str() const { return buffer_.str(); }

private:
    // The line's characters in place while it is short (most are), on the heap past that: a
    // line is made for every order played, and only a traced playback reads it.
    class buffer_t final : public std::streambuf {
    public:
        buffer_t() { setp(chars_, chars_ + sizeof chars_); }
        std::string str() const
        {
            return spilled_ ? std::string(long_) : std::string(pbase(), std::size_t(pptr() - pbase()));
        }

    protected:
        int_type overflow(int_type c) override
        {
            if (!spilled_) {
                long_.assign(pbase(), std::size_t(pptr() - pbase()));
                spilled_ = true;
                setp(nullptr, nullptr);
            }
            if (!traits_type::eq_int_type(c, traits_type::eof())) long_.push_back(traits_type::to_char_type(c));
            return traits_type::not_eof(c);
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override
        {
            if (!spilled_ && n <= epptr() - pptr()) {
                traits_type::copy(pptr(), s, std::size_t(n));
                pbump(int(n));
                return n;
            }
            overflow(traits_type::eof());
            long_.append(s, std::size_t(n));
            return n;
        }

    private:
        char chars_[192];
        std::string long_;
        bool spilled_ = false;
    };

    buffer_t buffer_;
    std::ostream out_;
};

struct play_context_t;
// Appends the line to the playback's record (none without a context).
void record(play_context_t* context, const line_t& line);
// A suborder's line, kept in the record at its start time (none without a playback).
void note_suborder(const timing_t& timing, double start, const line_t& line);
// Notes the line and pushes the command into the side timeline's node for `start`.
void show_on_side(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing, double start,
                  const line_t& line, const Interface::node_ptr& command);

inline std::int32_t view_id(unit_id_t id)
{
    return std::int32_t(id);
}

inline stratum::grid_rect_t rect_of(const area_t& a)
{
    return {a[0], a[1], a[2], a[3]};
}

// The voices of a reaction list as the speech queue takes them.
inline std::shared_ptr<const std::vector<Interface::speech_voice_t>>
voices_of(const std::vector<battle::unit::reaction_t>& reactions)
{
    auto voices = std::make_shared<std::vector<Interface::speech_voice_t>>();
    for (const auto& r : reactions)
        voices->push_back({r.race_id, r.zero, r.kind});
    return voices;
}

inline std::string seconds_text(double t)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << t;
    return out.str();
}

} // namespace halvex::battle::act
