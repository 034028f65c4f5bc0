#pragma once
// A run as a web address: the site's address with the run file in the fragment
// ("#run=" and the file in base64url, no padding), which the browser build plays at once. The
// fragment never reaches the server.
#include <optional>
#include <string>
#include <string_view>

#include "game/replay/RunFile.h"

namespace RunLink {

// The site the game is played at: the page's own address in the browser, VANTOREL_SITE_URL or a
// built-in default on the desktop.
std::string siteAddress();
void setSiteAddress(std::string address);

std::string base64url(std::string_view bytes);
// Null when the text holds anything but base64url letters, or a length no encoding gives.
std::optional<std::string> fromBase64url(std::string_view text);

std::string linkTo(const RunRecord& run);
// The run file's bytes from a whole link or just its fragment ("#run=…" or "run=…").
std::optional<std::string> runBytesOf(std::string_view link);

}  // namespace RunLink
