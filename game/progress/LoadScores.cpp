/*
 * Looks up the labels once, then copies the first three scores and the stars of the save into
 * them; LoadScoreInfo can also be run by name to refresh them.
 */
#include "game/progress/LoadScores.h"

#include <stdexcept>
#include <string>

#include "eng/engine.h"
#include "game/progress/SaveSystem.h"

namespace {
// Null both when no object is found and when it has no Text, so callers need one test.
eng::ui::Text* labelOf(const char* name) {
  eng::GameObject* o = eng::find(name);
  return o ? o->getComponent<eng::ui::Text>() : nullptr;
}
}  // namespace

void LoadScores::start() {
  txtPrimer = labelOf("txtPrimer");
  txtSegundo = labelOf("txtSegundo");
  txtTercer = labelOf("txtTercer");
  txtStars = labelOf("txtStars");
  LoadScoreInfo();
}

void LoadScores::LoadScoreInfo() {
  std::optional<PlayerData> record = SaveSystem::LoadPlayer();
  if (!record) return;
  if (!record->scores) throw std::runtime_error("The save holds no scores table");
  const std::vector<int32_t>& scores = *record->scores;
  // at() throws on a short table, and all the values are taken before the first setText, so the
  // labels are never left half updated.
  const int32_t values[] = {scores.at(0), scores.at(1), scores.at(2), record->stars};
  // Same order as values, since the loop pairs them by index.
  eng::Ref<eng::ui::Text>* labels[] = {&txtPrimer, &txtSegundo, &txtTercer, &txtStars};
  for (int i = 0; i < 4; ++i)
    if (*labels[i]) (*labels[i])->setText(std::to_string(values[i]));
}

bool LoadScores::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"LoadScoreInfo", &LoadScores::LoadScoreInfo}});
}
