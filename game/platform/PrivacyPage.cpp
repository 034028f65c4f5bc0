#include "game/platform/PrivacyPage.h"

#include <cctype>
#include <cstdio>

#include "game/platform/InstallFile.h"

namespace content {
namespace {

// A path as the path part of a file:// URL: everything but the unreserved signs and "/" escaped.
std::string fileUrl(const std::string& path) {
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += char(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

}  // namespace

std::string installPrivacyPage(const std::string& folder) {
  const std::string path = folder + "/privacy.html";
  if (!installFile(path, privacyPageHtml(), "The privacy page")) return {};
  return fileUrl(path);
}

}  // namespace content
