/*
 * Records the painter's calls on the first step, then replays them in timed slices until the
 * pixels are ready for take().
 */
#include "game/content/art/InSlices.h"

#include <utility>

namespace art {

PictureInSlices::PictureInSlices(std::function<Picture()> paint) : paint_(std::move(paint)) {}

bool PictureInSlices::step(Clock::time_point until) {
  if (done_) return true;
  if (!started_) {
    started_ = true;
    slices_.arm();
    eng::kit::SlicedPainting::Result result;
    try {
      picture_ = paint_();
      result = slices_.disarm(picture_.pixels);
    } catch (...) {
      // Ends the recording before the exception leaves, so slices_ is not left armed.
      slices_.disarm({});
      throw;
    }
    // Recording is off by now, so this second run paints directly.
    if (result == eng::kit::SlicedPainting::Result::PaintAgain) picture_ = paint_();
    if (result != eng::kit::SlicedPainting::Result::Recorded) {
      done_ = true;
      return true;
    }
  }
  if (!slices_.run(until)) return false;
  picture_.pixels = slices_.takePixels();
  done_ = true;
  return true;
}

Picture PictureInSlices::take() {
  while (!step(Clock::time_point::max())) {
  }
  return std::move(picture_);
}

}  // namespace art
