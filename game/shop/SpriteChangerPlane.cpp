#include "game/shop/SpriteChangerPlane.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "eng/engine.h"
#include "eng/log.h"
#include "game/audio/GameSound.h"

int SpriteChangerPlane::planeIndice = 0;
bool SpriteChangerPlane::BtnPlaneModelButtonPressed = false;
eng::Ref<eng::ui::Image> SpriteChangerPlane::imgAtras;
eng::Ref<eng::ui::Image> SpriteChangerPlane::imgAdelante;
eng::Ref<eng::ui::Image> SpriteChangerPlane::currentImage;

namespace {

constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};

template <class T>
T* required(eng::GameObject* o, std::string_view what) {
  T* c = o ? o->getComponent<T>() : nullptr;
  if (!c) throw std::runtime_error("The plane chooser found no " + std::string(what));
  return c;
}

}  // namespace

void SpriteChangerPlane::start() {
  planeIndice = 0;
  currentImage = required<eng::ui::Image>(&gameObject(), "picture on its own object");
  imgAtras = required<eng::ui::Image>(eng::find("btnPlaneAnterior"), "back arrow");
  imgAdelante = required<eng::ui::Image>(eng::find("btnPlaneAdelante"), "forward arrow");
  txtMeshTipo = required<eng::ui::Text>(eng::find("txtPlaneModel"), "name label");
  imgAdelante->setColor(eng::Color::white());
}

void SpriteChangerPlane::fixedUpdate() {
  if (!BtnPlaneModelButtonPressed) return;
  ChangeIndexes(planeIndice);
  BtnPlaneModelButtonPressed = false;
  eng::log("Presed: true");
}

void SpriteChangerPlane::ChangeIndexes(int& i) {
  if (i >= 0 && i < kModels) GameSound::PlaySpecificSound(GameSound::BUTTON_CLICK);
  i = std::clamp(i, 0, kModels - 1);
  imgAtras->setColor(i != 0 ? eng::Color::white() : kGrey);
  imgAdelante->setColor(i == kModels - 1 ? kGrey : eng::Color::white());
  txtMeshTipo->setText(planeModel[size_t(i)]);
  if (size_t(i) < Planes.size())
    currentImage->setSprite(Planes[size_t(i)]);
  else
    eng::logError("The plane chooser has no picture for " + planeModel[size_t(i)]);
}
