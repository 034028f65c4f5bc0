#pragma once
// A star-total label of the menus. It reloads the save whenever its kind's flag is raised (the
// save raises both kinds' flags after every write), so a purchase or a reward shows at the next
// physics step; the shop reads the label as a number, so its text is always a plain decimal
// integer. The two kinds, StarNumberUpdater and StarNumberUpdater2, differ only in the flag they
// watch, so that a label of each kind reloads once per write.
//
// Several labels of one kind may be on screen (the menu's total and the shop's): the first to see
// the flag lowers it for all of them and counts the write, and every label of the kind then
// reloads once for that write, however many physics steps the frame holds. A label hidden when the
// write was served reloads when it is shown again.
#include <cstdint>

#include "eng/behaviour.h"
#include "eng/ui.h"

class StarLabel : public eng::Behaviour {
 public:
  // The label on this behaviour's own object.
  eng::Ref<eng::ui::Text> txtStars;

  void start() override;
  void fixedUpdate() override;
  void onEnable() override;
  // Shows the saved star total; without one (or when the save cannot be read) logs
  // "Could not load stars" and keeps the text.
  void ApplyQuantity();

 protected:
  // What the labels of one kind share: the flag they watch and the writes they have served. A
  // label joins at the count it finds when it starts, so labels of a new engine (or a new scene)
  // owe nothing to writes served before them.
  struct Kind {
    bool& flag;
    uint64_t writesServed = 0;
  };
  explicit StarLabel(Kind& kind) : kind_(&kind) {}

 private:
  Kind* kind_;
  uint64_t writesShown_ = 0;  // the kind's count when this label last reloaded
};
