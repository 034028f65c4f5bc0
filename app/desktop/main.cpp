// Desktop entry point: parses the command line and drives GameApp from a real-time loop.
#include "common/GameApp.h"
#include "common/CommandLine.h"

int main(int argc, char** argv) { return app::runCommandLine(argc, argv); }
