// Desktop entry point: parses the command line and drives GameApp from a real-time loop.
#include "common/CommandLine.h"
#include "common/GameApp.h"

int main(int argc, char** argv) {
  return app::runCommandLine(argc, argv);
}
