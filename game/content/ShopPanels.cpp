#include "game/content/ShopPanels.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "eng/animation.h"
#include "eng/storage/preferences.h"
#include "eng/time.h"
#include "eng/ui.h"
#include "game/content/GameResources.h"
#include "game/content/UiBuilder.h"
#include "game/progress/StarNumberUpdater2.h"
#include "game/scenes/AppearPanelPro.h"
#include "game/scenes/ClosePanel.h"
#include "game/shop/BtnPlaneModel.h"
#include "game/shop/ChestClass.h"
#include "game/shop/ChestLook.h"
#include "game/shop/ChestReadyBadge.h"
#include "game/shop/ClosePanelReward.h"
#include "game/shop/SpriteChanger.h"
#include "game/shop/SpriteChangerPlane.h"
#include "game/shop/btnProyectil.h"

namespace content {
namespace {

// An arrow at its first position reads as "nothing that way" until the first refresh.
constexpr eng::Color kArrowOff{0.5f, 0.5f, 0.5f, 1};

eng::ui::Text& label(eng::GameObject& parent, std::string name, std::string value,
                     eng::Vec2 position, eng::Vec2 size, float fontSize) {
  auto& o = ui::widget(parent, std::move(name), {0.5f, 0.5f}, position, size);
  auto& t = ui::text(o, std::move(value), fontSize);
  t.raycastTarget = false;
  return t;
}

eng::ui::Image& picture(eng::GameObject& parent, std::string name, const eng::SpritePtr& s,
                        eng::Vec2 position, eng::Vec2 size) {
  auto& o = ui::widget(parent, std::move(name), {0.5f, 0.5f}, position, size);
  auto& img = ui::image(o, s);
  img.preserveAspect = true;
  img.raycastTarget = false;
  return img;
}

// A full-screen, press-catching backdrop with a framed card; returns the card.
eng::GameObject& card(eng::GameObject& panel, eng::Vec2 size, const char* title) {
  panel.addComponent<eng::ui::RectTransform>()->stretch();
  ui::image(panel, nullptr, eng::Color(0.02f, 0.03f, 0.08f, 0.72f));
  auto& frame = ui::widget(panel, "card", {0.5f, 0.5f}, {0, 0}, size);
  ui::frame(frame);
  auto& heading = ui::widget(frame, "title", {0.5f, 1}, {0, -95}, {size.x - 120, 130});
  ui::text(heading, title, 88).raycastTarget = false;
  return frame;
}

void closeButton(eng::GameObject& parent, eng::GameObject& panel, std::string name,
                 std::string caption, eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size) {
  auto& b = ui::button(parent, std::move(name), std::move(caption), anchor, position, size);
  auto* close = b.gameObject().addComponent<ClosePanel>();
  close->panel = &panel;
  b.onClickSend(&b.gameObject(), "determinarEstado");
}

eng::GameObject& arrow(eng::GameObject& parent, std::string name, bool forward, float x, float y) {
  auto& o = ui::widget(parent, std::move(name), {0.5f, 0.5f}, {x, y}, {170, 170});
  ui::image(o, sprite(forward ? "arrowRight" : "arrowLeft"),
            forward ? eng::Color::white() : kArrowOff);
  o.addComponent<eng::ui::Button>();
  return o;
}

constexpr eng::Color kMarkGreen{0.45f, 1.0f, 0.55f, 1};
constexpr eng::Color kCaptionBlue{0.72f, 0.82f, 1.0f, 1};

// A caption that says what the star and number beside it are.
void caption(eng::GameObject& row, const char* text, float x, float width) {
  auto& t = label(row, "caption", text, {x, 0}, {width, 110}, 54);
  t.alignment = eng::ui::TextAnchor::Right;
  t.bold = false;
  t.setColor(kCaptionBlue);
}

// A short word in green beside what it marks ("Owned", "In use"), hidden until it applies.
eng::GameObject& mark(eng::GameObject& parent, const char* name, const char* word, eng::Vec2 at,
                      eng::Vec2 size) {
  auto& o = ui::widget(parent, name, {0.5f, 0.5f}, at, size);
  // On the rounded plate the battle's counters sit on, so the game's badges look alike.
  ui::image(o, sprite("hudPlate")).raycastTarget = false;
  auto& t = ui::text(o, word, size.y * 0.55f);
  t.raycastTarget = false;
  t.setColor(kMarkGreen);
  o.setActive(false);
  return o;
}

// The star total with its icon and caption, as the player has it now.
void starRow(eng::GameObject& parent, std::string name, std::string labelName, eng::Vec2 at,
             std::string value, float fontSize) {
  auto& row = ui::widget(parent, std::move(name), {0.5f, 0.5f}, at, {820, 120});
  caption(row, "Your stars", -180, 380);
  picture(row, "icon", sprite("starIcon"), {60, 0}, {100, 100});
  auto& text = label(row, std::move(labelName), std::move(value), {250, 0}, {260, 120}, fontSize);
  text.alignment = eng::ui::TextAnchor::Left;
  // Reloads after every write of the save, and each time the panel is shown.
  text.gameObject().addComponent<StarNumberUpdater2>();
}

std::shared_ptr<eng::AnimationClip> celebrationClip() {
  auto c = std::make_shared<eng::AnimationClip>("bought", 0.5f, false);
  c->track().localScale = {{0, {0.3f, 0.3f, 1}}, {0.22f, {1.2f, 1.2f, 1}}, {0.5f, {1, 1, 1}}};
  return c;
}

// The shop's marks around what the shop itself shows: "Owned" beside the price of a type the
// player has, "In use" by the picture of the type the next battle fires, and a short "Bought!"
// the moment a purchase lands. Ownership is read where the shop keeps it, the preference store.
class ShopMarks : public eng::Script<ShopMarks> {
 public:
  eng::Ref<eng::GameObject> owned, inUse, bought;
  eng::Ref<eng::ui::Button> buy;

  void update() override {
    const int shown = std::clamp(SpriteChanger::proyIndice, 0, SpriteChanger::kTypes - 1);
    const bool has =
        shown == 0 ||
        eng::storage::Preferences::shared().getInt(SpriteChanger::keyOf(shown)) == 1;
    if (buy) {
      // Out of reach, or with nothing left to buy, the button's face turns slate instead of a
      // see-through orange, so the red caption the shop gives it stays readable; a press on an
      // owned type still gets the shop's own answer.
      if (auto* face = buy->gameObject().getComponent<eng::ui::Image>())
        face->setSprite(sprite(buy->interactable() && !has ? "buttonFrame" : "buttonFrameOff"));
    }
    if (owned) owned->setActive(has);
    // The battle fires the type shown; an unowned one is not yet the player's to use.
    if (inUse) inUse->setActive(has);
    if (bought) {
      if (shown == lastShown_ && has && !lastHad_) {
        bought->setActive(false);
        bought->setActive(true);  // restarts its pop
        boughtAt_ = eng::Time::unscaledTime();
      }
      if (bought->activeSelf() && eng::Time::unscaledTime() - boughtAt_ > 1.4f)
        bought->setActive(false);
    }
    lastShown_ = shown;
    lastHad_ = has;
  }
  void onEnable() override {
    lastShown_ = -1;  // a panel opened anew celebrates nothing it already had
    if (bought) bought->setActive(false);
  }

 private:
  int lastShown_ = -1;
  bool lastHad_ = false;
  float boughtAt_ = -10;
};

// Turns an empty place of the menu into a button with a picture and a caption that opens `panel`.
void opener(eng::GameObject& place, eng::GameObject& panel, const eng::SpritePtr& icon,
            const char* caption) {
  ui::image(place, sprite("buttonFrame"));
  // The caption sits on the face, clear of the frame's bottom border and of the picture.
  auto& picture = ui::widget(place, "icon", {0.5f, 1}, {0, -14}, {190, 86});
  auto& img = ui::image(picture, icon);
  img.preserveAspect = true;
  img.raycastTarget = false;
  auto& text = ui::widget(place, "label", {0.5f, 0}, {0, 22}, {240, 52});
  ui::text(text, caption, 42).raycastTarget = false;
  auto* button = place.addComponent<eng::ui::Button>();
  place.addComponent<AppearPanelPro>()->panel = &panel;
  button->onClickSend(&place, "determinarEstado");
}

// "Ready!" in the chest button's top corner while the chest can be opened.
void readyBadge(eng::GameObject& chestButton) {
  eng::GameObject& badge = mark(chestButton, "markChestReady", "Ready!", {58, 54}, {160, 66});
  chestButton.addComponent<ChestReadyBadge>()->badge = &badge;
}

}  // namespace

eng::GameObject& buildProjectileShop(eng::GameObject& canvas) {
  loadMenuResources();
  auto& panel = canvas.createChild("panelShop");
  panel.setActive(false);
  auto& frame = card(panel, {960, 1640}, "Projectiles");

  // The player's total: the label the buy button reads (kept current by the menu's star labels).
  starRow(frame, "myStars", "txtMisEstrellas", {0, 540}, "0", 72);

  // The browsed bolt, drawn as the battle draws it but large; it also carries the shop.
  auto& shown = picture(frame, "proyectilePicture", sprite(names::kBullet + std::string("0")),
                        {0, 190}, {300, 460});
  auto* shop = shown.gameObject().addComponent<SpriteChanger>();
  for (int i = 0; i < SpriteChanger::kTypes; ++i)
    shop->proyectiles.push_back(sprite(names::kBullet + std::to_string(i)));

  for (bool forward : {false, true}) {
    auto& a = arrow(frame, forward ? "btnProAdelante" : "btnProAtras", forward,
                    forward ? 330 : -330, 190);
    a.setTag(forward ? "tagbtnadelante" : "tagbtnatras");
    a.addComponent<btnProyectil>()->orientacion = forward ? 1 : -1;
    a.getComponent<eng::ui::Button>()->onClickSend(&a, "DeterminarOrientacion");
  }

  label(frame, "txtProType", "Fire Ball", {0, -170}, {800, 110}, 80);
  auto& price = ui::widget(frame, "price", {0.5f, 0.5f}, {0, -290}, {820, 110});
  caption(price, "Price", -270, 380);
  picture(price, "icon", sprite("starIcon"), {-30, 0}, {90, 90});
  auto& priceText = label(price, "txtRequiredStars", "0", {110, 0}, {160, 110}, 68);
  priceText.alignment = eng::ui::TextAnchor::Left;
  priceText.gameObject().setTag("RequiredStars");
  auto* marks = panel.addComponent<ShopMarks>();
  marks->owned = &mark(price, "markOwned", "Owned", {280, 0}, {170, 76});
  marks->inUse = &mark(frame, "markInUse", "In use", {250, 400}, {190, 84});
  // Between the bolt and its name, small enough that its pop covers neither them nor the arrows.
  auto& bought = ui::widget(frame, "txtBought", {0.5f, 0.5f}, {0, -78}, {420, 70});
  auto& boughtText = ui::text(bought, "Bought!", 54);
  boughtText.raycastTarget = false;
  boughtText.setColor(eng::Color::rgb8(0xffd23a));
  bought.addComponent<eng::Animator>()->addState("bought", celebrationClip());
  bought.setActive(false);
  marks->bought = &bought;

  auto& buy = ui::button(frame, "btnApply", "Buy", {0.5f, 0}, {-220, 300}, {380, 160});
  buy.disabledColor = eng::Color::white();  // ShopMarks gives it its own face instead
  marks->buy = &buy;
  ui::button(frame, "btnOkPro", "OK", {0.5f, 0}, {220, 300}, {380, 160});
  closeButton(frame, panel, "btnCloseShop", "Close", {0.5f, 0}, {0, 110}, {420, 140});

  // Over the card, hidden until a purchase is refused.
  auto& message = panel.createChild("panelMensaje");
  message.setActive(false);
  message.addComponent<eng::ui::RectTransform>()->stretch();
  ui::image(message, nullptr, eng::Color(0, 0, 0, 0.5f));
  auto& box = ui::widget(message, "box", {0.5f, 0.5f}, {0, 0}, {860, 560});
  ui::frame(box);
  auto& notice = label(box, "txtNotice", "", {0, 90}, {720, 260}, 64);
  closeButton(box, message, "btnOkMensaje", "OK", {0.5f, 0}, {0, 110}, {340, 140});
  shop->panelMensaje = &message;
  shop->txtNotice = &notice;
  return panel;
}

eng::GameObject& buildPlaneChooser(eng::GameObject& canvas) {
  loadMenuResources();
  auto& panel = canvas.createChild("panelPlanes");
  panel.setActive(false);
  auto& frame = card(panel, {960, 1400}, "Planes");

  auto& shown = picture(frame, "planePicture", sprite(names::kPlane + std::string("0")), {0, 150},
                        {440, 440});
  auto* chooser = shown.gameObject().addComponent<SpriteChangerPlane>();
  for (int i = 0; i < SpriteChangerPlane::kModels; ++i)
    chooser->Planes.push_back(sprite(names::kPlane + std::to_string(i)));

  auto& back = arrow(frame, "btnPlaneAnterior", false, -340, 130);
  back.addComponent<BtnPlaneModel>();
  back.getComponent<eng::ui::Button>()->onClickSend(&back, "PreviousPlaneSprite");
  auto& forward = arrow(frame, "btnPlaneAdelante", true, 340, 130);
  forward.addComponent<BtnPlaneModel>();
  forward.getComponent<eng::ui::Button>()->onClickSend(&forward, "ForwardPlaneSprite");

  label(frame, "txtPlaneModel", "Model A", {0, -240}, {800, 120}, 84);
  // The model shown is the one the next battle flies; the mark sits under it, clear of its wings.
  mark(frame, "markInUse", "In use", {0, -125}, {190, 76}).setActive(true);
  closeButton(frame, panel, "btnClosePlanes", "OK", {0.5f, 0}, {0, 120}, {420, 150});
  return panel;
}

eng::GameObject& buildRewardChest(eng::GameObject& canvas) {
  loadMenuResources();
  auto& panel = canvas.createChild("panelChest");
  panel.setActive(false);
  auto& frame = card(panel, {960, 1400}, "Reward chest");

  auto& chestObject = ui::widget(frame, "btnChestOpen", {0.5f, 0.5f}, {0, 150}, {480, 480});
  auto& chestImage = ui::image(chestObject, sprite("chestClosed"));
  chestImage.preserveAspect = true;
  auto* chestButton = chestObject.addComponent<eng::ui::Button>();
  auto& lock = ui::widget(chestObject, "lock", {0.5f, 0.5f}, {0, -40}, {170, 170});
  ui::image(lock, sprite("lock")).raycastTarget = false;
  lock.setActive(false);

  label(frame, "txtTimeLeft", "Ready!", {0, -200}, {800, 120}, 80);
  closeButton(frame, panel, "btnCloseChest", "Close", {0.5f, 0}, {0, 120}, {420, 150});

  // The reward panel, over the chest panel until it is closed.
  auto& reward = panel.createChild("panelReward");
  reward.setActive(false);
  reward.addComponent<eng::ui::RectTransform>()->stretch();
  ui::image(reward, nullptr, eng::Color(0, 0, 0, 0.55f));
  auto& box = ui::widget(reward, "box", {0.5f, 0.5f}, {0, 0}, {860, 700});
  ui::frame(box);
  picture(box, "icon", sprite("starIcon"), {0, 170}, {160, 160});
  // One line, shrunk to fit when the number is long: wrapped, it left one word alone.
  label(box, "txtDailyRewardGot", "", {0, -10}, {720, 150}, 60).wrap = false;
  auto& got = ui::button(box, "btnCloseReward", "Great!", {0.5f, 0}, {0, 110}, {360, 140});
  got.gameObject().addComponent<ClosePanelReward>()->panel = &reward;
  got.onClickSend(&got.gameObject(), "determinarEstado");

  // The chest opens first; its picture then plays the opening only if the chest locked.
  auto* chest = chestObject.addComponent<ChestClass>();
  chest->panelReward = &reward;
  auto* look = chestObject.addComponent<ChestLook>();
  look->closedSprite = sprite("chestClosed");
  look->openSprite = sprite("chestOpen");
  look->lockBadge = &lock;
  chestButton->onClickSend(&chestObject, "ChestClick");
  chestButton->onClickSend(&chestObject, "PlayOpening");
  return panel;
}

void buildShopButtons(eng::GameObject& canvas) {
  struct Place {
    const char* name;
    eng::GameObject& (*build)(eng::GameObject&);
    const char* icon;
    const char* caption;
  };
  for (Place p : {Place{"btnShop", buildProjectileShop, "bullet3", "Shop"},
                  Place{"btnPlanes", buildPlaneChooser, "plane0", "Planes"},
                  Place{"btnChest", buildRewardChest, "chestClosed", "Chest"}}) {
    eng::GameObject& panel = p.build(canvas);
    if (eng::GameObject* place = canvas.findDescendant(p.name)) {
      opener(*place, panel, sprite(p.icon), p.caption);
      if (std::string_view(p.name) == "btnChest") readyBadge(*place);
    }
  }
}

}  // namespace content
