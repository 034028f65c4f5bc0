#pragma once
// The menu's way to the board: "DAILY" (the day's challenge, through Play's loading panel) and
// "BOARD" under Play; the board panel (today's top ten, the player's own place, one line on
// where runs go, and the player's name) and the name chooser, an on-screen keyboard.
#include <string>
#include <vector>

#include "eng/behaviour.h"
#include "eng/game_object.h"
#include "eng/object.h"
#include "eng/ui.h"

class PlayScript;

namespace content {

inline constexpr const char* kBoardPanel = "panelBoard";
inline constexpr const char* kNamePanel = "panelName";

// Keeps the board panel to what the board client knows: asks for today's board each time the
// panel opens, and redraws when the client's version moves.
class BoardPanelView : public eng::Script<BoardPanelView> {
 public:
  std::vector<eng::Ref<eng::ui::Text>> ranks, names, scores;
  eng::Ref<eng::ui::Text> date, place, status, player;

  void onEnable() override;
  void update() override;

 private:
  void redraw();
  uint64_t shown_ = 0;
};

// The name being typed on the chooser's keys; OK keeps it (trimmed) when the board would take it.
class NameChooser : public eng::Script<NameChooser> {
 public:
  eng::Ref<eng::ui::Text> typed, hint;
  eng::Ref<eng::GameObject> panel;

  void onEnable() override;
  void type(char c);
  void erase();
  void accept();
  const std::string& name() const { return name_; }

 private:
  void show();
  std::string name_;
};

// "DAILY" and "BOARD" under the Play button; build with the menu's other buttons. Returns BOARD.
eng::ui::Button& buildBoardButtons(eng::GameObject& canvas, PlayScript& play);
// The board panel and the name chooser, hidden; build with the menu's panels, so they cover
// every button built before.
void buildBoardPanels(eng::GameObject& canvas, eng::ui::Button& open);

}  // namespace content
