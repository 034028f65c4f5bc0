// The menu: the title, Play with its loading panel, the battle-background chooser, the high scores,
// the star total, the sound switches and the way out (the exit panel, also on the back key). Places
// for the shop's and the services' buttons are kept free in the layout as empty named widgets
// ("btnShop", "btnPlanes", "btnChest", "btnShareApp", "btnPrivacy"); whoever builds those buttons
// fills the slot.
#include <array>
#include <memory>
#include <string>

#include "eng/animation.h"
#include "eng/audio.h"
#include "eng/render.h"
#include "eng/ui.h"
#include "game/audio/ButtonClick.h"
#include "game/audio/ButtonSounds.h"
#include "game/audio/GameSound.h"
#include "game/content/BoardPanel.h"
#include "game/content/GameResources.h"
#include "game/content/Panels.h"
#include "game/content/Scenes.h"
#include "game/content/SettingsPanel.h"
#include "game/content/ShopPanels.h"
#include "game/content/UiBuilder.h"
#include "game/content/art/Art.h"
#include "game/progress/LoadScores.h"
#include "game/content/WatchPanel.h"
#include "game/progress/LoadScores.h"
#include "game/progress/StarNumberUpdater.h"
#include "game/progress/StarNumberUpdater2.h"
#include "game/replay/RunStore.h"
#include "game/scenes/AppearPanelPro.h"
#include "game/scenes/BackgroundButton.h"
#include "game/scenes/ClosePanel.h"
#include "game/scenes/PlayScript.h"
#include "game/scenes/ProgressGuideClass.h"
#include "game/scenes/SceneBackground.h"
#include "game/services/NotifManager.h"
#include "game/services/OpenPrivacyPolicy.h"
#include "game/services/ShareAppButton.h"
#include "game/shop/ChosenPlaneIcon.h"
#include "game/shop/SpriteChangerPlane.h"

namespace content {
namespace {

using eng::Color;
using eng::Vec2;

// The menu catalogue's sources, in the order the catalogue addresses them.
constexpr struct {
  const char* clip;
  bool loop;
  float volume;
} kMenuSources[] = {
    {"music_menu", true, 0.5f},
    {"sfx_click", false, 0.7f},
    {"sfx_star", false, 0.8f},
};

constexpr int kBackgrounds = SceneBackground::kCount;
constexpr Color kDim{0.02f, 0.03f, 0.08f, 0.72f};

void makeCamera(eng::Scene& scene) {
  auto& cam = scene.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setLocalPosition({0, 0, -10});
  auto* camera = cam.addComponent<eng::Camera>();
  camera->setOrthographicSize(5);
  camera->setBackgroundColor(eng::Color::rgb8(0x0b1830));
  // The canvas draws the menu's picture over the game view; the same picture in the world behind
  // it, mirrored outward, fills the bars of a screen taller or wider than the view.
  camera->setBarFillOrder(-100);
  camera->setBarFillMirrorsUpDown(true);
  auto& backdrop = scene.createObject("Backdrop");
  auto* picture = backdrop.addComponent<eng::SpriteRenderer>();
  picture->setSprite(sprite("menuBackground"));
  picture->setSortingOrder(-100);
  for (const auto& s : kMenuSources) {
    auto* src = cam.addComponent<eng::AudioSource>();
    src->clip = clipOrLater(s.clip);
    // The browser makes the music after the first frame (see menuAfterFirstFrame).
    src->clipName = s.clip;
    src->loop = s.loop;
    src->volume = s.volume;
    src->playOnAwake = false;
  }
  cam.addComponent<GameSound>()->sceneNumber = kMenuScene;
}

// An empty, named place in the layout for a button that another part of the game builds.
void slot(eng::GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
  ui::widget(parent, name, anchor, position, size);
}

// A square button showing only a picture.
eng::ui::Button& iconButton(eng::GameObject& parent, const char* name, const char* icon,
                            Vec2 anchor, Vec2 position, float size) {
  auto& o = ui::widget(parent, name, anchor, position, {size, size});
  ui::image(o, sprite(icon)).preserveAspect = true;
  return *o.addComponent<eng::ui::Button>();
}

// Sharing the game's link and opening the privacy page, bottom right.
void makeServiceButtons(eng::GameObject& canvas) {
  auto& share = iconButton(canvas, "btnShareApp", "shareIcon", {1, 0}, {-290, 70}, 150);
  share.gameObject().addComponent<ShareAppButton>();
  share.onClickSend(&share.gameObject(), "ShareAppFunction");
  auto& privacy = iconButton(canvas, "btnPrivacy", "privacyIcon", {1, 0}, {-110, 70}, 150);
  privacy.gameObject().addComponent<OpenPrivacyPolicy>();
  privacy.onClickSend(&privacy.gameObject(), "openPrivacyPolicy");
  for (auto* b : {&share, &privacy}) {
    b->gameObject().addComponent<ButtonClick>();
    b->onClickSend(&b->gameObject(), "playButtonSound");
  }
}

// A full-screen panel, hidden, that takes every press so nothing under it can be touched.
eng::GameObject& coveringPanel(eng::GameObject& canvas, const char* name, Color color) {
  auto& panel = canvas.createChild(name);
  panel.setActive(false);
  panel.addComponent<eng::ui::RectTransform>()->stretch();
  ui::image(panel, nullptr, color);
  return panel;
}

// The chosen model's picture on `image`, following the choice.
void followChosenPlane(eng::GameObject& o, eng::ui::Image& image) {
  auto* follow = o.addComponent<ChosenPlaneIcon>();
  for (int i = 0; i < SpriteChangerPlane::kModels; ++i)
    follow->planes.push_back(sprite(names::kPlane + std::to_string(i)));
  follow->icon = &image;
}

void makeTitle(eng::GameObject& canvas) {
  auto& logo = ui::widget(canvas, "imgLogo", {0.5f, 1}, {0, -240}, {1000, 420});
  auto& image = ui::image(logo, sprite("logo"));
  image.preserveAspect = true;
  image.raycastTarget = false;
  // The jet leading the title is the one the next battle flies.
  constexpr float kJet = 150;
  auto& jet = ui::widget(logo, "imgMenuPlane", {0.5f, 1}, {0, kJet / 2 - art::kLogoJet.y}, {kJet, kJet});
  auto& jetImage = ui::image(jet, sprite(names::kPlane + std::string("0")));
  jetImage.preserveAspect = true;
  jetImage.raycastTarget = false;
  followChosenPlane(jet, jetImage);
}

void makeStarTotal(eng::GameObject& canvas) {
  auto& icon = ui::widget(canvas, "imgStarTotal", {1, 1}, {-250, -96}, {100, 100});
  ui::image(icon, sprite("starIcon")).raycastTarget = false;
  auto& label = ui::widget(canvas, "txtStarTotal", {1, 1}, {-44, -86}, {190, 120});
  // The shop reads the star total as a number, so it starts as one.
  ui::text(label, "0", 80, eng::ui::TextAnchor::Right).raycastTarget = false;
  label.addComponent<StarNumberUpdater>();
}

// Five previews of the battle backgrounds; the chosen one wears a glowing frame.
void makeBackgroundChooser(eng::GameObject& canvas) {
  auto& caption = ui::widget(canvas, "txtBackground", {0.5f, 0.5f}, {0, -95}, {900, 90});
  ui::text(caption, "Battlefield", 60).raycastTarget = false;

  auto marks = std::make_shared<std::array<eng::Ref<eng::GameObject>, kBackgrounds>>();
  auto showChoice = [marks] {
    for (int i = 0; i < kBackgrounds; ++i)
      if (auto* m = (*marks)[size_t(i)].get()) m->setActive(i == SceneBackground::backgroundIndex);
  };
  const Vec2 size{170, 302};
  for (int i = 0; i < kBackgrounds; ++i) {
    auto& o = ui::widget(canvas, "btnBackground" + std::to_string(i + 1), {0.5f, 0.5f},
                         {-400.0f + 200.0f * float(i), -300}, size);
    ui::image(o, sprite(names::kBackgroundPreview + std::to_string(i + 1)));
    o.addComponent<BackgroundButton>()->SceneIndex = i;
    auto& mark = ui::widget(o, "chosen", {0.5f, 0.5f}, {0, 0}, size + Vec2{36, 40});
    ui::image(mark, sprite("chosenFrame")).raycastTarget = false;
    (*marks)[size_t(i)] = &mark;
    eng::Ref<eng::GameObject> self = &o;
    o.addComponent<eng::ui::Button>()->onClick([self, showChoice] {
      self->sendMessage("SetScene");
      showChoice();
    });
  }
  showChoice();
}

// The high-score panel, opened from the trophy button. It reads the save when it first opens in
// each visit to the menu (a battle in between always rebuilds the menu); its star label also
// follows later writes, such as a chest reward.
void makeScores(eng::GameObject& canvas, eng::ui::Button& open) {
  auto& panel = coveringPanel(canvas, "panelScores", kDim);
  // With a best run kept, its Watch button takes a row of its own above Close and the frame
  // grows by that row, so nothing else moves closer.
  const bool bestKept = RunStore::read(RunStore::pathOf(RunStore::kBestRun)).run.has_value();
  constexpr float kWatchRow = 200;
  const float height = 1200 + (bestKept ? kWatchRow : 0);
  auto& box = ui::widget(panel, "frame", {0.5f, 0.5f}, {0, 40}, {860, height});
  ui::frame(box);
  auto& heading = ui::widget(box, "title", {0.5f, 1}, {0, -115}, {700, 140});
  ui::text(heading, "HIGH SCORES", 84).raycastTarget = false;

  // Rows measured from the frame's top, so the Watch row only pushes the frame's bottom down.
  const float top = height / 2;
  const char* rows[] = {"txtPrimer", "txtSegundo", "txtTercer"};
  for (int place = 0; place < 3; ++place) {
    const float y = top - 320.0f - 160.0f * float(place);
    auto& cup = ui::widget(box, std::string("imgPlace") + std::to_string(place + 1), {0.5f, 0.5f},
                           {-220, y}, {140, 140});
    auto& cupImage = ui::image(cup, sprite("trophy" + std::to_string(place)));
    cupImage.preserveAspect = true;
    cupImage.raycastTarget = false;
    auto& value = ui::widget(box, rows[place], {0.5f, 0.5f}, {90, y}, {420, 130});
    ui::text(value, "0", 96, eng::ui::TextAnchor::Right).raycastTarget = false;
  }
  const float starsY = top - 320.0f - 160.0f * 3;
  auto& starIcon = ui::widget(box, "imgStars", {0.5f, 0.5f}, {-220, starsY}, {110, 110});
  ui::image(starIcon, sprite("starIcon")).raycastTarget = false;
  auto& stars = ui::widget(box, "txtStars", {0.5f, 0.5f}, {90, starsY}, {420, 130});
  ui::text(stars, "0", 96, eng::ui::TextAnchor::Right).raycastTarget = false;
  // Follows a chest reward or a purchase while the panel is open.
  stars.addComponent<StarNumberUpdater2>();
  panel.addComponent<LoadScores>();

  auto& close = ui::button(box, "btnCloseScores", "Close", {0.5f, 0}, {0, 110}, {480, 160});
  close.gameObject().addComponent<ClosePanel>()->panel = &panel;
  close.onClickSend(&close.gameObject(), "determinarEstado");

  // The best run kept, played again; there only when one is kept that this build can play.
  if (bestKept) {
    auto& best = ui::button(box, "btnWatchBest", "Watch best", {0.5f, 0}, {0, 110 + kWatchRow},
                            {480, 130});
    best.onClick([] { watchKeptRun(RunStore::kBestRun); });
  }

  open.gameObject().addComponent<AppearPanelPro>()->panel = &panel;
  open.onClickSend(&open.gameObject(), "determinarEstado");
}

// Music and sound-effect switches. Each clicks after switching, so turning effects on is heard
// and turning them off is not.
void makeSoundToggles(eng::GameObject& canvas) {
  struct Toggle {
    const char* name;
    const char* icon;
    const char* method;
    float x;
  };
  for (Toggle t : {Toggle{"btnMusic", "musicOn", "decideplayMusic", 110},
                   Toggle{"btnSound", "soundOn", "decidePlaySound", 290}}) {
    auto& b = iconButton(canvas, t.name, t.icon, {0, 0}, {t.x, 70}, 150);
    b.gameObject().addComponent<ButtonSounds>();
    b.gameObject().addComponent<ButtonClick>();
    b.onClickSend(&b.gameObject(), t.method);
    b.onClickSend(&b.gameObject(), "playButtonSound");
  }
}

std::shared_ptr<eng::AnimationClip> guideClip() {
  auto c = std::make_shared<eng::AnimationClip>("guideBob", 1.6f, true);
  auto& t = c->track();
  t.localScale = {{0, {1, 1, 1}}, {0.8f, {1.07f, 1.07f, 1}}, {1.6f, {1, 1, 1}}};
  t.localPosition = {{0, {0, 0, 0}}, {0.8f, {0, 18, 0}}, {1.6f, {0, 0, 0}}};
  return c;
}

// The loading panel over the whole menu, so a second tap on Play lands on the panel. The guide
// bobs until the load is well under way.
void makeLoadingPanel(eng::GameObject& canvas, PlayScript& play) {
  auto& panel = coveringPanel(canvas, "panelProgress", Color(0.02f, 0.03f, 0.08f, 1));

  auto& heading = ui::widget(panel, "txtGoalTitle", {0.5f, 0.5f}, {0, 560}, {900, 110});
  ui::text(heading, "Your next goal", 70).raycastTarget = false;

  auto& guide = ui::widget(panel, "imgGuide", {0.5f, 0.5f}, {0, 220}, {460, 460});
  ui::image(guide, sprite("guide0")).raycastTarget = false;
  auto* goals = guide.addComponent<ProgressGuideClass>();
  for (int i = 0; i < int(goals->guideImage.size()); ++i)
    goals->guideImage[size_t(i)] = sprite("guide" + std::to_string(i));
  auto* bob = guide.addComponent<eng::Animator>();
  bob->addState("guideBob", guideClip());

  auto& caption = ui::widget(panel, "txtGuide", {0.5f, 0.5f}, {0, -90}, {1000, 120});
  ui::text(caption, "", 60).raycastTarget = false;

  auto& bar = ui::widget(panel, "sliderBar", {0.5f, 0.5f}, {0, -330}, {820, 64});
  auto* progress = bar.addComponent<eng::ui::ProgressBar>();
  progress->fillColor = Color::rgb8(0xffc23c);
  bar.setActive(false);

  auto& label = ui::widget(panel, "txtLoading", {0.5f, 0.5f}, {0, -450}, {700, 110});
  auto& text = ui::text(label, "", 72);
  text.raycastTarget = false;

  play.panelProgress = &panel;
  play.sliderBar = progress;
  play.loadingText = &text;
}

// The Planes button's picture follows the chooser.
void showChosenPlane(eng::GameObject& canvas) {
  eng::GameObject* place = canvas.findDescendant("btnPlanes");
  eng::GameObject* icon = place ? place->child("icon") : nullptr;
  if (auto* image = icon ? icon->getComponent<eng::ui::Image>() : nullptr)
    followChosenPlane(*icon, *image);
}

PlayScript& makePlay(eng::GameObject& canvas) {
  auto& play = ui::button(canvas, "btnPlay", "PLAY", {0.5f, 0.5f}, {0, 215}, {620, 200});
  auto& o = play.gameObject();
  // The loading panel's own jingle, outside the catalogue.
  auto* jingle = o.addComponent<eng::AudioSource>();
  jingle->clip = clip("sfx_loading");
  jingle->playOnAwake = false;
  jingle->volume = 0.8f;
  play.onClickSend(&o, "goToMainGame");
  return *o.addComponent<PlayScript>();
}

}  // namespace

void buildMenuScene(eng::Scene& scene) {
  loadMenuResources();
  makeCamera(scene);

  auto& canvas = scene.createObject("Canvas");
  canvas.addComponent<eng::ui::Canvas>();
  canvas.addComponent<eng::ui::RectTransform>()->stretch();
  auto& backdrop = ui::widget(canvas, "imgBackdrop", {0.5f, 0.5f}, {0, 0}, {0, 0});
  backdrop.getComponent<eng::ui::RectTransform>()->stretch();
  ui::image(backdrop, sprite("menuBackground")).raycastTarget = false;

  makeTitle(canvas);
  makeStarTotal(canvas);
  makeBackgroundChooser(canvas);

  // The shop, the plane chooser and the reward chest.
  slot(canvas, "btnShop", {0.5f, 0.5f}, {-330, -600}, {280, 180});
  slot(canvas, "btnPlanes", {0.5f, 0.5f}, {0, -600}, {280, 180});
  slot(canvas, "btnChest", {0.5f, 0.5f}, {330, -600}, {280, 180});
  // Sharing the game and the privacy page.
  makeServiceButtons(canvas);
  scene.createObject("NotifManager").addComponent<NotifManager>();

  makeSoundToggles(canvas);
  PlayScript& play = makePlay(canvas);
  eng::ui::Button& board = buildBoardButtons(canvas, play);
  // The way out, under every panel like every other button of the menu: a panel on top takes
  // every tap until it closes (the back key still opens the exit panel over anything).
  auto& leave = iconButton(canvas, "btnLeave", "exitIcon", {0, 1}, {110, -70}, 150);
  // From here on only panels: each one drawn over every button above. `vantorel --check-layout`
  // tells when a button lands over a panel.
  auto& trophy = iconButton(canvas, "btnScores", "trophy0", {0, 1}, {290, -70}, 150);
  buildSettings(canvas);
  makeScores(canvas, trophy);
  buildShopButtons(canvas);
  showChosenPlane(canvas);
  buildBoardPanels(canvas, board);
  // Over everything above; the exit panel over the loading panel too, since the back key works
  // while the battle loads.
  makeLoadingPanel(canvas, play);
  auto& exitPanel = buildExitPanel(canvas);
  leave.gameObject().addComponent<AppearPanelPro>()->panel = &exitPanel;
  leave.onClickSend(&leave.gameObject(), "determinarEstado");
}

}  // namespace content
