#pragma once
// The game's privacy page: served beside the web build's page, and written into the data folder
// on the desktop so the browser can open it with no network.
#include <string>
#include <string_view>

namespace content {

// The page's HTML, the same bytes as the web build serves.
std::string_view privacyPageHtml();

// Writes "privacy.html" into folder unless the same page is already there, and returns its
// address as a file:// URL; empty, with an error line, when it cannot be written.
std::string installPrivacyPage(const std::string& folder);

}  // namespace content
