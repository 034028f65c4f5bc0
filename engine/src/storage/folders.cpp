#include "eng/storage/folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "eng/log.h"

#if !defined(VANTOREL_WEB)
#include <pwd.h>
#include <unistd.h>
#endif

namespace eng::storage {
namespace {

std::string envOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

#if !defined(VANTOREL_WEB)
std::string homeDirectory() {
  std::string home = envOrEmpty("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  // No home at all (a bare service account): the working folder is the only place left.
  return ".";
}

// XDG asks that relative values be ignored, since they would depend on the working folder.
std::string xdgBase(const char* variable, const char* fallbackUnderHome) {
  std::string base = envOrEmpty(variable);
  if (!base.empty() && base.front() == '/') return withoutTrailingSlashes(base);
  return withoutTrailingSlashes(homeDirectory()) + fallbackUnderHome;
}
#endif

std::string ensureExists(std::string path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // A folder we cannot create is reported once here; the reads and writes inside it will fail
  // and report on their own.
  if (error) eng::logError("Cannot create folder " + path + ": " + error.message());
  return path;
}

}  // namespace

std::string dataDirectory() {
  std::string overridden = envOrEmpty("VANTOREL_DATA_DIR");
  if (!overridden.empty()) return ensureExists(withoutTrailingSlashes(overridden));
#if defined(VANTOREL_WEB)
  return ensureExists("/persistent");
#elif defined(__APPLE__)
  return ensureExists(homeDirectory() + "/Library/Application Support/vantorel");
#else
  return ensureExists(xdgBase("XDG_DATA_HOME", "/.local/share") + "/vantorel");
#endif
}

std::string cacheDirectory() {
  std::string overridden = envOrEmpty("VANTOREL_CACHE_DIR");
  if (!overridden.empty()) return ensureExists(withoutTrailingSlashes(overridden));
#if defined(VANTOREL_WEB)
  return ensureExists("/tmp");
#elif defined(__APPLE__)
  return ensureExists(homeDirectory() + "/Library/Caches/vantorel");
#else
  return ensureExists(xdgBase("XDG_CACHE_HOME", "/.cache") + "/vantorel");
#endif
}

}  // namespace eng::storage
