#pragma once
// A small battle world for the game's behaviour tests: an engine with motion but no collisions
// (contacts are dispatched by hand), a 540 x 960 screen, a main camera whose view reaches
// (2.8125, 5) at its top-right corner and which carries the ten catalogue sources, and helpers to
// make sprites, materials and templates.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/audio.h"
#include "eng/engine.h"
#include "eng/physics.h"
#include "eng/render.h"
#include "eng/resources.h"
#include "game/audio/GameSound.h"
#include "game/audio/SoundSetup.h"
#include "game/battle/CreateEnemies.h"
#include "game/battle/firingButton.h"
#include "game/progress/KeepScore.h"
#include "game/shop/SpriteChanger.h"
#include "game/shop/SpriteChangerPlane.h"

namespace battle_test {

// Half the screen's width in world units with the camera's default half-height of 5.
constexpr float kScreenRight = 5.0f * 540.0f / 960.0f;
constexpr float kScreenTop = 5.0f;

// A plain sprite of the given size in world units (100 pixels per unit).
inline eng::SpritePtr makeSprite(float width, float height) {
  eng::PixelBuffer px(int(width * 100), int(height * 100), {255, 255, 255, 255});
  return eng::Sprite::create(std::move(px), 100);
}

inline std::shared_ptr<eng::Material> addMaterial(const std::string& name) {
  auto m = eng::Material::create(name, eng::MaterialKind::Normal);
  eng::Resources::add(name, m);
  return m;
}

// A registered template with a sprite, a body without gravity and a collider.
inline eng::GameObject& addTemplate(const std::string& name, const std::string& tag,
                                    float width = 0.5f, float height = 0.5f) {
  auto prefab = eng::Resources::addPrefab(name);
  eng::GameObject& root = prefab->root();
  root.setTag(tag);
  root.addComponent<eng::SpriteRenderer>(makeSprite(width, height));
  root.addComponent<eng::Rigidbody2D>()->setGravityScale(0);
  root.addComponent<eng::BoxCollider2D>(eng::Vec2{width, height});
  return root;
}

inline std::shared_ptr<eng::AudioClip> clip(const std::string& name) {
  eng::SoundData data;
  data.samples.assign(eng::kAudioSampleRate, 0.1f);  // one second
  return std::make_shared<eng::AudioClip>(name, std::move(data));
}

// Puts every class-wide value back to what a fresh run of the game starts with.
inline void resetSharedState() {
  KeepScore::starScore = 0;
  KeepScore::totalScore = 0;
  KeepScore::changeStarScore = false;
  KeepScore::changeTotalScore = false;
  CreateEnemies::level = 0;
  CreateEnemies::indexEnemy = 0;
  CreateEnemies::create = false;
  firingButton::shouldFire = false;
  firingButton::joystickPress = false;
  SoundSetup::playMusic = true;
  SoundSetup::playSounds = true;
  SpriteChanger::proyIndice = 0;
  SpriteChanger::stepsPressed = 0;
  SpriteChanger::btnOrientPressed = false;
  SpriteChangerPlane::planeIndice = 0;
  SpriteChangerPlane::stepsPressed = 0;
  SpriteChangerPlane::BtnPlaneModelButtonPressed = false;
}

// Indexes of the sources playing now, and silencing them all: shared by the battle fixtures.
inline std::vector<int> playingSources(const std::vector<eng::AudioSource*>& sources) {
  std::vector<int> out;
  for (size_t i = 0; i < sources.size(); ++i)
    if (sources[i]->isPlaying()) out.push_back(int(i));
  return out;
}
inline void stopSources(const std::vector<eng::AudioSource*>& sources) {
  for (auto* s : sources) s->stop();
}

struct World : ::testing::Test {
  eng::Engine engine;
  eng::LogCapture logs;
  eng::GameObject* camera = nullptr;
  std::vector<eng::AudioSource*> sources;

  World() {
    eng::setLogToStderr(false);
    eng::Resources::clear();
    eng::Screen::setSize(540, 960);
    eng::installPhysics(engine, false);
    resetSharedState();
  }
  ~World() override { eng::Resources::clear(); }

  // The main camera with `sourceCount` silent-started audio sources, each with its own clip.
  eng::GameObject& addMainCamera(eng::Scene& s, int sourceCount = 10) {
    camera = &s.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition({0, 0, -10});
    camera->addComponent<eng::Camera>();
    sources.clear();
    for (int i = 0; i < sourceCount; ++i) {
      auto* src = camera->addComponent<eng::AudioSource>();
      src->clip = clip("source" + std::to_string(i));
      src->playOnAwake = false;
      sources.push_back(src);
    }
    return *camera;
  }

  // A spawner on the main camera holding ten plane sprites; `runs` false keeps it from starting,
  // so it launches nothing and only serves its sprite lists.
  CreateEnemies& addSpawner(bool runs) {
    auto* spawner = camera->addComponent<CreateEnemies>();
    for (auto& s : spawner->possibleEnemies) s = makeSprite(1, 1);
    spawner->setEnabled(runs);
    return *spawner;
  }

  void load(std::function<void(eng::Scene&)> build) {
    engine.registerScene(1, "battle", std::move(build));
    engine.loadSceneNow(1);
  }

  // Indexes of the catalogue sources playing now.
  std::vector<int> playing() const { return playingSources(sources); }
  void stopAll() { stopSources(sources); }

  void touch(eng::GameObject& a, eng::GameObject& b) { engine.dispatchContact(a, b, {}); }
};

}  // namespace battle_test
