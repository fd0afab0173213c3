#pragma once
// Which installed family opens a face name: the face itself when installed, else a stand-in
// for the Japanese system faces.
#include <string>
#include <vector>

namespace halvex::graphic {

// The installed families that stand in for the gothic and mincho system faces, best first.
const std::vector<std::string>& gothic_families();
const std::vector<std::string>& mincho_families();
// The installed family for a face name (CP932), or "" when neither it nor a stand-in is there.
std::string installed_family(const std::string& face_cp932);

} // namespace halvex::graphic
