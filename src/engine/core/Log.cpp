/*
 * Sends log lines to stderr and to the registered sinks. One shared state holds the sinks and the
 * stderr settings, and those settings never hold a line back from the sinks. LogCapture registers
 * a sink of its own for as long as it lives and searches the lines it collected.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextHandle = 1;
  LogLevel stderrLevel = LogLevel::Info;
  bool stderrEnabled = true;
};
LogState& State() {
  // Built on first use, so logging works even from another file's static initialiser.
  static LogState s;
  return s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& msg) {
  auto& s = State();
  if (s.stderrEnabled && level >= s.stderrLevel) {
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), msg.c_str());
  }
  // Copy: a sink may remove itself while we walk.
  auto sinks = s.sinks;
  // Sinks run in the order they were added; one removed by an earlier sink still gets this line.
  for (auto& [h, sink] : sinks) sink(level, msg);
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  int h = s.nextHandle++;
  s.sinks[h] = std::move(sink);
  return h;
}

void Log::RemoveSink(int handle) { State().sinks.erase(handle); }
void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

LogCapture::LogCapture() {
  // The sink holds `this`, so the destructor must remove it.
  handle_ = Log::AddSink([this](LogLevel l, const std::string& m) { lines_.push_back({l, m}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(handle_); }

int LogCapture::Count(LogLevel level, const std::string& part) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.level == level && l.text.find(part) != std::string::npos) ++n;
  return n;
}

bool LogCapture::Contains(const std::string& part) const {
  for (auto& l : lines_)
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace engine
