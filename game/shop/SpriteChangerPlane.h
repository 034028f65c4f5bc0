#pragma once
// The plane model chooser: two arrows browse the ten models, and the model shown is the choice
// (planeIndice, which the battle's plane reads when it starts). Nothing is bought or saved.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "eng/behaviour.h"
#include "eng/object.h"
#include "eng/render.h"
#include "eng/ui.h"

class SpriteChangerPlane : public eng::Script<SpriteChangerPlane> {
 public:
  static constexpr int kModels = 10;

  // Plane model 0 to 9 after every refresh, an index into the spawner's list of plane sprites.
  static int planeIndice;
  // A model button press waits here for the chooser's next physics step.
  static bool BtnPlaneModelButtonPressed;

  // The ten pictures, in model order (scene).
  std::vector<eng::SpritePtr> Planes;

  // Resets the choice to "Model A" and links the arrows and the name label by name.
  void start() override;
  // Serves the presses made since the last step with one refresh.
  void fixedUpdate() override;

  // Clamps i to a model (clicking when it was one already) and shows that model.
  void ChangeIndexes(int& i);

 private:
  static eng::Ref<eng::ui::Image> imgAtras;
  static eng::Ref<eng::ui::Image> imgAdelante;
  static eng::Ref<eng::ui::Image> currentImage;

  std::array<std::string, kModels> planeModel{"Model A", "Model B", "Model C", "Model D",
                                              "Model E", "Model F", "Model G", "Model H",
                                              "Model I", "Model J"};
  eng::Ref<eng::ui::Text> txtMeshTipo;
};
