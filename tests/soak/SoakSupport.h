#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace bm::test {

// A count the environment may raise for a longer run: `name` when it holds a
// whole number from 1 to `most`, else `fallback`. A value that does not read
// is reported in `why`, so the test says so instead of quietly running small.
inline int LoopSize(const char* name, int fallback, int most, std::string& why) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end || value < 1 || value > most) {
    why = std::string(name) + "=\"" + text + "\" is not a whole number from 1 to " + std::to_string(most);
    return fallback;
  }
  return static_cast<int>(value);
}

// A seed from the environment (`name`, any unsigned 64-bit number), else none.
inline std::optional<uint64_t> SeedFrom(const char* name) {
  const char* text = std::getenv(name);
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (*end) return std::nullopt;
  return value;
}

// Copies `what` (a folder or a file) to `name` under the build folder's
// "soak-failures", which outlives the test's scratch folder, for a person to
// replay a failure from; the copy's path.
inline std::string KeepForReplay(const std::string& what, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path to = fs::path(BM_BINARY_DIR) / "soak-failures" / name;
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directories(to.parent_path(), ec);
  fs::copy(what, to, fs::copy_options::recursive, ec);
  return to.string();
}

}  // namespace bm::test
