#pragma once
// What a balloon viewer shows, read from the texts of its newest held content.
#include "camp/viewer/balloon_viewer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace balloon_probe {

// One posted text: where it goes and what it says.
struct posted_t {
    std::string text;
    double indent = 0;
    int line = 0, align = -1;
    bool operator==(const posted_t&) const = default;
};

inline std::vector<posted_t> posted(const halvex::camp::balloon_viewer_t& viewer)
{
    std::vector<posted_t> out;
    if (const auto* top = viewer.contents().top())
        for (const auto& part : top->parts)
            if (const auto* text = dynamic_cast<const halvex::camp::balloon_contents_t::text_part_t*>(part.get()))
                out.push_back({text->text, text->indent, text->line, text->align});
    return out;
}

// The texts alone, empty ones left out.
inline std::vector<std::string> texts(const halvex::camp::balloon_viewer_t& viewer)
{
    std::vector<std::string> out;
    for (const posted_t& p : posted(viewer))
        if (!p.text.empty()) out.push_back(p.text);
    return out;
}

// Every part of the newest held content, one a line: a text's indent, quarter line, alignment
// and colour, then the text; a rule's span, line, width and colour. What a dump golden holds.
inline std::string dump(const halvex::camp::balloon_viewer_t& viewer)
{
    using contents_t = halvex::camp::balloon_contents_t;
    std::string out;
    char head[128];
    if (const auto* top = viewer.contents().top())
        for (const auto& part : top->parts) {
            if (const auto* text = dynamic_cast<const contents_t::text_part_t*>(part.get())) {
                std::snprintf(head, sizeof head, "text %.4g %d %s %08x ", text->indent, text->line,
                              text->align < 0 ? "left" : "right", unsigned(text->colour));
                out += head + text->text + "\n";
            } else if (const auto* rule = dynamic_cast<const contents_t::under_line_part_t*>(part.get())) {
                std::snprintf(head, sizeof head, "rule %.4g-%.4g %d %.3g %08x\n", rule->from, rule->to, rule->line,
                              double(rule->width), unsigned(rule->colour));
                out += head;
            }
        }
    return out;
}

} // namespace balloon_probe
