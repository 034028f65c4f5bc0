#include "game/content/SettingsPanel.h"

#include <vector>

#include "eng/device.h"
#include "eng/ui.h"
#include "game/content/GameResources.h"
#include "game/content/UiBuilder.h"
#include "game/scenes/AppearPanelPro.h"
#include "game/scenes/ClosePanel.h"
#include "game/scenes/SettingsSwitch.h"

namespace content {
namespace {

using Setting = GameSettings::Setting;

struct Row {
  Setting setting;
  const char* caption;
  const char* stateName;
};

constexpr float kRowStep = 190;
constexpr float kTop = 320;  // from the frame's top edge to the first row's centre

// A caption on the left and its switch on the right, at height y of the frame.
void switchRow(eng::GameObject& frame, const Row& row, float y) {
  auto& caption = ui::widget(frame, std::string("txt") + row.stateName + "Caption", {0.5f, 0.5f},
                             {-110, y}, {460, 130});
  // One line, shrunk if it must: a caption broken over two lines reads as two settings.
  auto& words = ui::text(caption, row.caption, 54, eng::ui::TextAnchor::Left);
  words.raycastTarget = false;
  words.wrap = false;

  auto& button = ui::widget(frame, std::string("btn") + row.stateName, {0.5f, 0.5f}, {240, y},
                            {210, 130});
  auto& face = ui::image(button, sprite("buttonFrame"));
  auto& state = ui::widget(button, std::string("txt") + row.stateName + "State", {0.5f, 0.5f},
                           {0, 0}, {210, 130});
  auto& stateText = ui::text(state, "On", 56);
  stateText.raycastTarget = false;
  auto* behaviour = button.addComponent<SettingsSwitch>();
  behaviour->setting = row.setting;
  behaviour->state = &stateText;
  behaviour->face = &face;
  button.addComponent<eng::ui::Button>()->onClickSend(&button, "switchSetting");
}

}  // namespace

eng::GameObject& buildSettings(eng::GameObject& canvas) {
  std::vector<Row> rows = {{Setting::Vibration, "Vibration", "Vibration"},
                           {Setting::ReducedMotion, "Reduced motion", "Motion"}};
  if (eng::Device::canSwitchFullscreen())
    rows.push_back({Setting::Fullscreen, "Full screen", "Fullscreen"});

  // The gear first: the panel, built after it, covers it too.
  auto& gear = ui::widget(canvas, "btnSettings", {0, 1}, {470, -70}, {150, 150});
  ui::image(gear, sprite("gearIcon")).preserveAspect = true;

  auto& panel = canvas.createChild(kSettingsPanel);
  panel.setActive(false);
  panel.addComponent<eng::ui::RectTransform>()->stretch();
  // Takes every press, so nothing under it can be touched.
  ui::image(panel, nullptr, eng::Color(0.02f, 0.03f, 0.08f, 0.72f));
  const float height = kTop + kRowStep * float(rows.size()) + 250;
  auto& frame = ui::widget(panel, "frame", {0.5f, 0.5f}, {0, 40}, {860, height});
  ui::image(frame, sprite("panelFrame"));
  auto& heading = ui::widget(frame, "title", {0.5f, 1}, {0, -110}, {780, 150});
  ui::text(heading, "SETTINGS", 90).raycastTarget = false;
  for (size_t i = 0; i < rows.size(); ++i)
    switchRow(frame, rows[i], height / 2 - kTop - kRowStep * float(i));

  auto& close = ui::button(frame, "btnCloseSettings", "Close", {0.5f, 0}, {0, 100}, {480, 160});
  close.gameObject().addComponent<ClosePanel>()->panel = &panel;
  close.onClickSend(&close.gameObject(), "determinarEstado");

  gear.addComponent<AppearPanelPro>()->panel = &panel;
  gear.addComponent<eng::ui::Button>()->onClickSend(&gear, "determinarEstado");
  return panel;
}

}  // namespace content
