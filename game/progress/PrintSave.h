#pragma once
// `vantorel --print-save [FILE]`: shows what a save holds, the player's own when no file is named.
#include <ostream>

// Prints stars, scores and level to out, or why there is nothing to print to err. Returns 0 when
// a save was printed, 1 otherwise (no file, or a file that cannot be read).
int printSave(const char* fileOrNull, std::ostream& out, std::ostream& err);
