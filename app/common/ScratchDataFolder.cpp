/*
 * Makes a uniquely named temporary folder, points the environment at it and removes it at the end.
 */
#include "common/ScratchDataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace app {

ScratchDataFolder::ScratchDataFolder() {
  std::error_code ec;
  const auto base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    error_ = ec.message();
    return;
  }
  // mkdtemp overwrites the six X's in place, so it needs this writable string.
  std::string folder = base.string() + "/vantorel-scratch-XXXXXX";
  if (!::mkdtemp(folder.data())) {
    error_ = std::strerror(errno);
    return;
  }
  path_ = folder;
  ::setenv("VANTOREL_DATA_DIR", path_.c_str(), 1);
}

ScratchDataFolder::~ScratchDataFolder() {
  if (path_.empty()) return;
  // A failed removal is dropped here, as a destructor must not throw.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace app
