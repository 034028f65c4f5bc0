#pragma once
// The plane model chooser: two arrows browse the ten models, and the model shown is the choice
// (planeIndice, which the battle's plane reads when it starts). Nothing is bought or saved.
#include <array>
#include <string>
#include <vector>

#include "eng/behaviour.h"
#include "eng/render.h"
#include "game/shop/Browsing.h"

class SpriteChangerPlane : public eng::Script<SpriteChangerPlane> {
 public:
  static constexpr int kModels = 10;

  // Plane model 0 to 9 at all times, an index into the spawner's list of plane sprites.
  static thread_local int planeIndice;
  // Raised by a model button press, lowered by the chooser's next physics step.
  static thread_local bool BtnPlaneModelButtonPressed;
  // The steps of the presses made since the chooser's last physics step.
  static thread_local int stepsPressed;

  // The ten pictures, in model order (scene).
  std::vector<eng::SpritePtr> Planes;

  // Resets the choice to "Model A" and links the arrows and the name label by name.
  void start() override;
  // Serves the presses made since the last step with one refresh.
  void fixedUpdate() override;
  // Presses the chooser did not serve before it closed are dropped.
  void onDisable() override;

  // Clamps i to a model (clicking when it was one already) and shows that model.
  void ChangeIndexes(int& i);

 private:
  std::array<std::string, kModels> planeModel{"Model A", "Model B", "Model C", "Model D",
                                              "Model E", "Model F", "Model G", "Model H",
                                              "Model I", "Model J"};
  shop::Browsing browsing{"The plane chooser"};
};
