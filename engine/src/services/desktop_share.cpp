// Linux has no share sheet: the picture stays where it was saved, the text goes to the clipboard,
// and a message on screen says both.
#include "eng/log.h"
#include "eng/platform_services.h"

namespace eng {
namespace {

class DesktopShare final : public ShareService {
 public:
  void share(const ShareRequest& request) override {
    const bool copied = Services::clipboard().setText(request.text);
    std::string message;
    if (!request.filePath.empty()) {
      message = "Picture saved to " + request.filePath;
      message += copied ? "\nThe text is on the clipboard" : "\nThe text could not be copied";
    } else {
      message = copied ? "Link copied to the clipboard" : "The link could not be copied";
    }
    log("Share: " + message);
    Services::toast().show(message);
  }
};

}  // namespace

std::shared_ptr<ShareService> makeDesktopShare() {
  return std::make_shared<DesktopShare>();
}

}  // namespace eng
