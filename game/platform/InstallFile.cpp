/*
 * Reads the file first and goes on to the atomic write only when that read fails or its bytes
 * differ.
 */
#include "game/platform/InstallFile.h"

#include <filesystem>

#include "eng/log.h"
#include "eng/storage/files.h"

namespace content {

bool installFile(const std::string& path, std::string_view bytes, std::string_view what) {
  auto existing = eng::storage::readFile(path);
  if (existing.ok() && existing.bytes == bytes) return true;
  std::error_code ec;
  // Taking ec keeps a failure here from throwing; it is not looked at, as the write's own outcome
  // decides the result.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  auto written = eng::storage::writeFileAtomic(path, bytes);
  if (!written.ok()) {
    eng::logError(std::string(what) + " could not be written to " + path + ": " + written.message);
    return false;
  }
  return true;
}

}  // namespace content
