#pragma once
// The system state functions: the program's version, the effect skip, the title memory of
// shown files, the start over and the end of the program.

struct VS_FIXEDFILEINFO;

namespace halvex::script {

// (min(major, 255) × 256) + min(minor × 10 + build, 255) of the product version; 256 without one.
int script_version_number(const VS_FIXEDFILEINFO* version);

void install_system_functions();

} // namespace halvex::script
