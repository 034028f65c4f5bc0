#pragma once
// Where the game keeps what must outlive a run (saves, preferences) and what may be thrown away
// (screenshots to share). Both folders are created when missing.
//
// Desktop: $VANTOREL_DATA_DIR, else $XDG_DATA_HOME/vantorel, else ~/.local/share/vantorel;
//          $VANTOREL_CACHE_DIR, else $XDG_CACHE_HOME/vantorel, else ~/.cache/vantorel.
// Web:     "/persistent" (the web layer mounts it on IndexedDB) and "/tmp".
//
// The environment is read on every call, so tests can point the folders elsewhere. The paths
// carry no trailing slash: append file names as "/" + name.
#include <string>

namespace eng::storage {

std::string dataDirectory();
std::string cacheDirectory();

}  // namespace eng::storage
