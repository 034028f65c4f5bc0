#pragma once
// The engine's log: plain lines and error lines. Sinks receive every line; tests attach a
// LogCapture to assert on the lines they expect.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

// Writes one plain line.
void log(std::string_view text);
// Writes one error line.
void logError(std::string_view text);

// Adds a sink; returns an id for removeLogSink. The default sink (stderr) can be silenced.
int addLogSink(LogSink sink);
void removeLogSink(int id);
void setLogToStderr(bool on);

// Collects lines while alive; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // Number of lines equal to text (at either level, or at the given one).
  int count(std::string_view text) const;
  int count(std::string_view text, LogLevel level) const;
  bool has(std::string_view text) const { return count(text) > 0; }
  bool hasError(std::string_view text) const { return count(text, LogLevel::Error) > 0; }
  // Lines containing the fragment.
  int countContaining(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace eng
