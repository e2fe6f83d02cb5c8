#pragma once
// Publishing a release: the program files of a build folder are copied into
// the data folder under update/releases/VERSION/, and update/update.ini then
// names them, with their SHA-256, for Novaleap to fetch.
#include <string>

#include "SiteConfig.h"

namespace motavo {

// False with a reason when the version is malformed or already published, the
// folder holds no program file, or an address would not fit Novaleap's buffer.
bool PublishRelease(const SiteConfig& config, const std::string& folder, const std::string& version,
                    std::string& report);

}  // namespace motavo
