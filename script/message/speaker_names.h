#pragma once
// Speaker name styles from "mainName.dat": per speaker a printf-style format, a line shift
// and a colour; record 0 serves every speaker without a record of its own.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct speaker_style_t {
    std::string name;
    std::string format = "%s"; // exactly one "%s" (and any "%%")
    std::int32_t line_shift = 0;
    std::uint32_t colour = 0xFFFFFFFF; // 0xFFFFFFFF: the default colour
};

// Headerless 72-byte records; a remainder is ignored. Names and formats are cut at their
// 32 bytes; a format with anything but one "%s" becomes "%s" (logged with its record).
// Never empty: without a whole record the table is {"*", "%s", 0, −1}.
std::vector<speaker_style_t> ParseSpeakerStyles(std::span<const std::uint8_t> bytes);
// The record of a speaker: the first from index 1 on with that exact name, else record 0.
const speaker_style_t& SpeakerNameStyle(const char* name);
// The speaker's name put through the style's format.
std::string FormatSpeakerName(const speaker_style_t& style, const std::string& name);
// Drops the loaded table (tests; the next use loads the file again).
void ResetSpeakerStyles();
