/*
 * Loads through SaveSystem, so a save is decoded here just as the game decodes it, and tells an
 * unreadable file (an exception) from a missing one (an empty optional).
 */
#include "game/progress/PrintSave.h"

#include <string>

#include "game/progress/SaveSystem.h"

int printSave(const char* fileOrNull, std::ostream& out, std::ostream& err) {
  std::optional<PlayerData> data;
  try {
    data = fileOrNull ? SaveSystem::LoadPlayerFrom(fileOrNull) : SaveSystem::LoadPlayer();
  } catch (const SaveReadError& error) {
    err << "Unreadable save: " << error.what() << "\n";
    return 1;
  }
  if (!data) {
    err << "No save file" << (fileOrNull ? std::string(" at ") + fileOrNull : std::string())
        << "\n";
    return 1;
  }
  out << "stars: " << data->stars << "\n";
  out << "scores:";
  // An absent table prints "none" and an empty one "(0 entries)", so the two can be told apart.
  if (data->scores) {
    for (int32_t score : *data->scores) out << " " << score;
    out << " (" << data->scores->size() << " entries)\n";
  } else {
    out << " none\n";
  }
  out << "level: " << data->level << "\n";
  return 0;
}
