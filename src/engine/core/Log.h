#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// The engine's log: stderr by default, plus any sinks (tests read them).
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Info(const std::string& msg) { Write(LogLevel::Info, msg); }
  static void Warning(const std::string& msg) { Write(LogLevel::Warning, msg); }
  static void Error(const std::string& msg) { Write(LogLevel::Error, msg); }
  static void Write(LogLevel level, const std::string& msg);

  // Returns a handle for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int handle);
  // Lines below this level are not written to stderr (sinks still get them).
  static void SetStderrLevel(LogLevel level);
  static void SetStderrEnabled(bool enabled);
};

// Collects every log line while it lives; for tests.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& Lines() const { return lines_; }
  // Number of lines at this level whose text contains `part`.
  int Count(LogLevel level, const std::string& part) const;
  bool Contains(const std::string& part) const;
  void Clear() { lines_.clear(); }

 private:
  int handle_;
  std::vector<Line> lines_;
};

}  // namespace engine
