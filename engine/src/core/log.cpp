#include "eng/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace eng {
namespace {
// One for the process: threads that run a game each (a board's replays) and the helper threads
// of one game (the notifications' bus) all log to the same sinks.
struct LogState {
  std::mutex mutex;
  std::map<int, LogSink> sinks;
  int nextId = 1;
  bool toStderr = true;
};
LogState& state() {
  static LogState s;
  return s;
}
void emit(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  auto& s = state();
  std::unique_lock lock(s.mutex);
  if (s.toStderr) {
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "[error] " : "", int(text.size()),
                 text.data());
  }
  // Copy: a sink may remove itself while being called.
  auto sinks = s.sinks;
  lock.unlock();
  for (auto& [id, sink] : sinks) sink(line);
}
}  // namespace

void log(std::string_view text) {
  emit(LogLevel::Info, text);
}
void logError(std::string_view text) {
  emit(LogLevel::Error, text);
}

int addLogSink(LogSink sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}
void removeLogSink(int id) {
  std::lock_guard lock(state().mutex);
  state().sinks.erase(id);
}
void setLogToStderr(bool on) {
  std::lock_guard lock(state().mutex);
  state().toStderr = on;
}

LogCapture::LogCapture() {
  // The sink holds this object's address, so the destructor must remove it before lines_ goes
  // away.
  id_ = addLogSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() {
  removeLogSink(id_);
}

int LogCapture::count(std::string_view text) const {
  int n = 0;
  for (auto& l : lines_) n += l.text == text;
  return n;
}
int LogCapture::count(std::string_view text, LogLevel level) const {
  int n = 0;
  for (auto& l : lines_) n += (l.text == text && l.level == level);
  return n;
}
// Counts lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::countContaining(std::string_view fragment) const {
  int n = 0;
  for (auto& l : lines_) n += l.text.find(fragment) != std::string::npos;
  return n;
}

}  // namespace eng
