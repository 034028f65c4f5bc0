#pragma once
// A picture painted a slice at a time, for a thread that must be given back often (a page's only
// one): the painter runs once with its canvas recording, and each step then draws a few rows of
// its calls until the step's time is up. The pixels are those of painting in one go.
#include <chrono>
#include <functional>
#include <memory>

#include "eng/kit/draw.h"
#include "game/content/art/Art.h"

namespace art {

class PictureInSlices {
 public:
  using Clock = std::chrono::steady_clock;
  explicit PictureInSlices(std::function<Picture()> paint);

  // Paints until `until` (at least one small piece each call); true once the picture is done.
  // The first call runs the painter itself, which only records; a painter that needs its
  // pixels while it paints (it draws its own picture into another) paints in one go there.
  bool step(Clock::time_point until);
  bool done() const { return done_; }
  Picture take();

 private:
  std::function<Picture()> paint_;
  eng::kit::SlicedPainting slices_;
  Picture picture_;
  bool started_ = false, done_ = false;
};

}  // namespace art
