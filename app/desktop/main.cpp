// Desktop entry point: tells the engine where the installed game keeps its data, then parses the
// command line and drives GameApp from a real-time loop.
#include <filesystem>
#include <system_error>

#include "common/CommandLine.h"
#include "common/GameApp.h"
#include "eng/graphics.h"

namespace {

// The folder of the running program, wherever it was installed or copied; empty if unknown.
std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  // The data (the fonts, where the package brings its own) lies next to the program, as in a
  // build folder or an unpacked archive, or in the install prefix's data folder beside bin/.
  if (const std::filesystem::path folder = programFolder(); !folder.empty()) {
    eng::Font::addSearchFolder((folder / "fonts").string());
    eng::Font::addSearchFolder((folder / VANTOREL_DATA_FROM_PROGRAM / "fonts").lexically_normal().string());
  }
  return app::runCommandLine(argc, argv);
}
