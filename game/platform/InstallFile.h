#pragma once
// Files the game lays out for the platform at start-up (the reminder's icon, the privacy page).
#include <string>
#include <string_view>

namespace content {

// Writes bytes to path (creating its folder) unless the file already holds exactly them: a rewrite
// at every start would cost the browser a storage pass each time. False, with an error line
// naming `what`, when it cannot be written.
bool installFile(const std::string& path, std::string_view bytes, std::string_view what);

}  // namespace content
