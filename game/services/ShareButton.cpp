/*
 * A tap starts a routine by name, which captures the screen, encodes it, writes the file and opens
 * the share sheet, in that order. A failed step logs an error, shows a toast and ends the routine,
 * so the sheet opens only with a picture that was written.
 */
#include "game/services/ShareButton.h"

#include "eng/graphics.h"
#include "eng/log.h"
#include "eng/render.h"
#include "eng/services.h"
#include "game/services/GameIdentity.h"
#include "eng/storage/files.h"
#include "eng/storage/folders.h"

ShareButton::ShareButton() {
  GameIdentity::apply();
  generallink = eng::Services::settings().storeLink();
}

void ShareButton::ShareScore() {
  startRoutine("TakeScreenShotAndShare");
}

std::string ShareButton::ShareText(const std::string& generallink) {
  // The package id is appended with no separator, so the store link has to end exactly where the
  // id belongs.
  return "Play and get higher scores: " + generallink + eng::Services::settings().packageId;
}

eng::Routine ShareButton::TakeScreenShotAndShare() {
  co_await eng::EndOfFrame{};
  const int width = eng::Screen::width(), height = eng::Screen::height();
  const eng::PixelBuffer image = eng::Services::screenCapture().capture();
  // A capture whose size differs from the screen's is refused just like an empty one.
  if (image.empty() || image.width() != width || image.height() != height) {
    eng::logError("Could not capture the screen to share");
    eng::Services::toast().show("The picture could not be taken");
    co_return;
  }
  const std::vector<uint8_t> png = eng::encodePng(image);
  const std::string path = eng::storage::cacheDirectory() + "/sharedImage.png";
  // The length is passed explicitly because PNG data contains zero bytes, which would cut a C
  // string short.
  const auto written = eng::storage::writeFileAtomic(
      path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  // An empty PNG is a failure even when the write succeeded, and the message then blames the
  // encoding.
  if (png.empty() || !written.ok()) {
    eng::logError("Could not save the picture to share at " + path + ": " +
                  (png.empty() ? std::string("PNG encoding failed") : written.message));
    eng::Services::toast().show("The picture could not be saved");
    co_return;
  }
  const auto& packageId = eng::Services::settings().packageId;
  eng::log("Sharing app: " + packageId);
  eng::Services::share().share({path, "These are my high scores", ShareText(generallink)});
}

bool ShareButton::callMethod(std::string_view name) {
  return eng::callNamed(this, name, {{"ShareScore", &ShareButton::ShareScore}});
}

std::optional<eng::Routine> ShareButton::routineNamed(std::string_view name) {
  return eng::routineNamedIn(this, name,
                             {{"TakeScreenShotAndShare", &ShareButton::TakeScreenShotAndShare}});
}
