/*
 * Answers time queries from the running engine's clock. The queries that check for an engine here
 * fall back to a delta of 0, a scale of 1 and no fixed step when there is none, and setting the
 * scale then does nothing.
 */
#include "eng/time.h"

#include <chrono>

#include "eng/engine.h"

namespace eng {
namespace {
const auto kProcessStart = std::chrono::steady_clock::now();
}

float Time::time() {
  return float(detail::nowGameTime());
}
float Time::deltaTime() {
  if (!Engine::exists()) return 0;
  auto& c = Engine::current().clock_;
  // Within a fixed step the scale only switches time on or off: at 0.5 the step is still the full
  // kFixedDeltaTime, at 0 it is 0.
  return c.inFixed ? kFixedDeltaTime * (c.scale > 0 ? 1.0f : 0.0f) : float(c.delta);
}
float Time::unscaledDeltaTime() {
  return Engine::exists() ? float(Engine::current().clock_.unscaledDelta) : 0;
}
float Time::unscaledTime() {
  return float(detail::nowRealTime());
}
float Time::timeScale() {
  return Engine::exists() ? Engine::current().clock_.scale : 1;
}
void Time::setTimeScale(float scale) {
  if (Engine::exists()) Engine::current().clock_.scale = scale < 0 ? 0 : scale;
}
float Time::realtimeSinceStartup() {
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - kProcessStart).count();
}
uint64_t Time::frameCount() {
  return detail::nowFrame();
}
bool Time::inFixedStep() {
  return Engine::exists() && Engine::current().clock_.inFixed;
}

}  // namespace eng
