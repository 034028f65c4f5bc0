#include "game/content/Panels.h"

#include <string>

#include "eng/time.h"
#include "eng/ui.h"
#include "game/content/GameResources.h"
#include "game/content/UiBuilder.h"
#include "game/scenes/BackButton.h"
#include "game/scenes/ExitApp.h"
#include "game/scenes/PauseButton.h"
#include "game/scenes/QuitFunction.h"
#include "game/scenes/ResumeFunction.h"

namespace content {
namespace {

// A full-screen dimmed panel, hidden, that takes every press so nothing under it can be touched,
// with a framed box in the middle and a title at its top.
eng::GameObject& dimmedPanel(eng::GameObject& canvas, const char* name, const char* title,
                             float titleSize, float boxHeight, eng::GameObject*& box) {
  auto& panel = canvas.createChild(name);
  panel.setActive(false);
  panel.addComponent<eng::ui::RectTransform>()->stretch();
  ui::image(panel, nullptr, eng::Color(0.02f, 0.03f, 0.08f, 0.72f));
  box = &ui::widget(panel, "frame", {0.5f, 0.5f}, {0, 40}, {860, boxHeight});
  ui::frame(*box);
  auto& heading = ui::widget(*box, "title", {0.5f, 1}, {0, -110}, {780, 150});
  ui::text(heading, title, titleSize).raycastTarget = false;
  return panel;
}

// A framed button with an icon on its left whose click calls `method` on its own behaviours.
eng::GameObject& iconButton(eng::GameObject& box, const char* name, const char* caption,
                            const char* icon, float y) {
  auto& b = ui::button(box, name, caption, {0.5f, 0.5f}, {0, y}, {620, 180});
  auto& mark = ui::widget(b.gameObject(), "icon", {0, 0.5f}, {85, 4}, {120, 120});
  ui::image(mark, sprite(icon)).raycastTarget = false;
  // The caption centres in what the icon leaves free, with a clear gap after the icon and
  // clear of the rounded right end.
  eng::GameObject* words = b.gameObject().child("label");
  auto* label = words->getComponent<eng::ui::RectTransform>();
  label->anchoredPosition.x = 85;
  label->sizeDelta.x = -280;
  if (auto* t = words->getComponent<eng::ui::Text>()) t->fontSize = 64;
  return b.gameObject();
}

void onClickCall(eng::GameObject& button, const char* method) {
  button.getComponent<eng::ui::Button>()->onClickSend(&button, method);
}

}  // namespace

eng::GameObject& buildPausePanel(eng::GameObject& canvas) {
  loadBattleResources();
  eng::GameObject* box = nullptr;
  auto& panel = dimmedPanel(canvas, kPausePanel, "PAUSED", 96, 760, box);

  auto& resume = iconButton(*box, "btnResume", "Resume", "resumeIcon", 20);
  resume.addComponent<ResumeFunction>()->panel = &panel;
  onClickCall(resume, "resumeGame");
  auto& menu = iconButton(*box, "btnQuit", "Menu", "homeIcon", -200);
  menu.addComponent<QuitFunction>();
  onClickCall(menu, "quitGame");
  return panel;
}

eng::GameObject& buildExitPanel(eng::GameObject& canvas, eng::GameObject* pausePanel) {
  // Also in the menu, whose first frame must not wait for the battle's pictures.
  loadMenuResources();
  eng::GameObject* box = nullptr;
  auto& panel = dimmedPanel(canvas, kExitPanel, "Leave the game?", 72, 860, box);
  auto& note = ui::widget(*box, "txtExit", {0.5f, 0.5f}, {0, 170}, {760, 100});
  ui::text(note, "Come back soon, pilot!", 44, eng::ui::TextAnchor::Center, false)
      .raycastTarget = false;

  auto& resume = iconButton(*box, "btnResumeExit", "Resume", "resumeIcon", -10);
  resume.addComponent<ResumeFunction>()->panel = &panel;
  onClickCall(resume, "resumeGame");
  if (pausePanel) {
    // The back key also works while the game is paused; a game that runs again behind the pause
    // panel would be played blind. Silently: the resume has clicked already.
    resume.getComponent<eng::ui::Button>()->onClick(
        [pause = eng::Ref<eng::GameObject>(pausePanel)] {
          if (pause) pause->setActive(false);
        });
  }
  auto& exit = iconButton(*box, "btnExit", "Exit", "exitIcon", -230);
  exit.addComponent<ExitApp>();
  onClickCall(exit, "salir");

  canvas.addComponent<BackButton>()->panelSalida = &panel;
  return panel;
}

bool pauseForAbsence(eng::Scene& scene) {
  auto* pause = scene.findObjectOfType<PauseButton>();
  if (!pause || !pause->panel) return false;
  if (eng::Time::timeScale() == 0 || scene.find("panelScore")) return true;
  pause->panel->setActive(true);
  eng::Time::setTimeScale(0);
  return true;
}

}  // namespace content
