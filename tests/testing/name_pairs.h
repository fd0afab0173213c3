#pragma once
// Pairs of CP932 names that the name rule (base/name.h) makes the same or keeps apart. Every
// place that compares names runs this table, so they cannot drift apart again.
#include <string>
#include <vector>

namespace testing_names {

struct name_pair_t {
    const char* why;
    std::string a, b;
    bool same;
};

inline const std::vector<name_pair_t>& name_pairs()
{
    static const std::vector<name_pair_t> pairs = {
        {"ASCII letters fold", "bmp\\Title.PNG", "BMP\\title.png", true},
        {"'/' equals '\\'", "sprite/hero.spr", "sprite\\hero.spr", true},
        {"separators and case together", "Data/Sub\\x.dat", "data\\sub/X.DAT", true},
        {"a letter after a two-byte character folds", "\x83\x41x.png", "\x83\x41X.PNG", true},
        {"a half-width kana is one byte: the letter after it folds", "\xB1z", "\xB1Z", true},
        {"the trail byte '\\' of \x83\x5C is no separator",
         "\x83\x5C"
         "a",
         "\x83\x5C"
         "A",
         true},
        {"a trail byte never folds (\x83\x41 and \x83\x61)", "\x83\x41", "\x83\x61", false},
        {"a trail byte never folds, inside a path", "bmp\\\x83\x41.png", "BMP/\x83\x61.PNG", false},
        {"full-width letters do not fold", "\x82\x60", "\x82\x81", false},
        {"another letter", "hero", "herp", false},
        {"a longer name", "sprite\\hero", "sprite\\hero2", false},
    };
    return pairs;
}

} // namespace testing_names
