#pragma once
// What a balloon viewer shows, read from the texts of its newest held content.
#include "camp/viewer/balloon_viewer.h"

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

} // namespace balloon_probe
