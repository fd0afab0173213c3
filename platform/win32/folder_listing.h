#pragma once
// The case-blind half of the path lookup: a folder's entries by their name under the rule, so
// that a name missing with its exact case costs a hash lookup rather than a scan of the folder.
#include <string>

namespace platform {
// Finds an entry of the folder (native form; empty is the working folder) whose name matches
// `name` under the name rule and writes its name as the disk spells it to `found`. A folder's
// listing is kept while the folder's identity and modification time stay; one changed less
// than a couple of seconds before it was listed is listed again each time, since a change
// within the file system's time step would leave its time as it was.
bool find_in_folder_without_case(const std::string& folder, const std::string& name, std::string& found);
} // namespace platform
