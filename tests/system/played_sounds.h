#pragma once
// The sounds played through the sound layer, by name, for tests that hook DS_PlayWave.
#include "platform/win32/types.h"

#include <string>
#include <vector>

namespace save_testing {

inline std::vector<std::string> played;

// The hook: notes the file's name without its folder and extension.
inline HRESULT record_play(const char* path, int, DWORD, float)
{
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1);
    played.push_back(name.substr(0, name.find('.')));
    return S_OK;
}

// The sounds played since the last call, joined by spaces.
inline std::string played_sounds()
{
    std::string all;
    for (const std::string& s : played)
        all += (all.empty() ? "" : " ") + s;
    played.clear();
    return all;
}

} // namespace save_testing
