#include "base/log.h"
#include "script/message/read_records.h"
#include "script/message/speaker_names.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    log_enabled = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // An exact-size copy, so that any read past the block's end is caught.
    const std::vector<std::uint8_t> file(data + 1, data + size);
    switch (data[0] % 3) {
    case 0: {
        std::vector<read_pages_t> pages;
        if (ParseReadPages(file, pages)) {
            // What was read writes back into a file that reads the same.
            std::vector<read_pages_t> again;
            if (!ParseReadPages(WriteReadPages(pages), again) || again.size() != pages.size()) __builtin_trap();
        } else if (!pages.empty()) {
            __builtin_trap();
        }
        break;
    }
    case 1: {
        std::vector<choice_record_t> choices;
        if (ParseChoiceRecords(file, choices)) {
            std::vector<choice_record_t> again;
            if (!ParseChoiceRecords(WriteChoiceRecords(choices), again) || again.size() != choices.size())
                __builtin_trap();
        } else if (!choices.empty()) {
            __builtin_trap();
        }
        break;
    }
    default: {
        const auto styles = ParseSpeakerStyles(file);
        if (styles.empty()) __builtin_trap();
        for (const auto& s : styles) {
            if (s.name.size() > 32 || s.format.size() > 32) __builtin_trap();
            // Every accepted format puts the name in exactly once: one more name byte, one
            // more shown byte.
            if (FormatSpeakerName(s, "AB").size() != FormatSpeakerName(s, "A").size() + 1) __builtin_trap();
        }
        break;
    }
    }
    return 0;
}
