/*
 * Finds the asset and data folders and reads or writes whole files as strings. Each folder lookup
 * runs again on every call and returns the first source that answers, with the path given to a
 * setter ahead of the environment.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
std::string assetsOverride;
std::string dataOverride;
}  // namespace

std::string Paths::AssetsDir() {
  if (!assetsOverride.empty()) return assetsOverride;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("BM_ASSETS_DIR"); env && *env) return env;
#ifdef BM_SOURCE_ASSETS_DIR
  if (fs::is_directory(BM_SOURCE_ASSETS_DIR)) return BM_SOURCE_ASSETS_DIR;
#endif
  std::error_code ec;
  // On Linux this link names the running binary. The error_code overload keeps a missing /proc
  // from throwing, and the relative folder below is used instead.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return (exe.parent_path() / "assets").string();
  return "assets";
}

void Paths::SetAssetsDir(const std::string& dir) { assetsOverride = dir; }

std::string Paths::DataDir() {
  std::string dir;
  if (!dataOverride.empty()) {
    dir = dataOverride;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    dir = std::string(xdg) + "/blockmerge";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::string(home) + "/.local/share/blockmerge";
  } else {
    dir = "blockmerge-data";
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  // A failure is only logged and the path is still returned, so callers must check their own reads
  // and writes.
  if (ec) Log::Error("cannot create data folder " + dir + ": " + ec.message());
  return dir;
}

void Paths::SetDataDir(const std::string& dir) { dataOverride = dir; }

bool Paths::ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool Paths::WriteFileAtomic(const std::string& path, const std::string& content) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << content;
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  // The block above has closed the stream, so the content is handed to the system before the
  // rename. The temporary lies in the target's folder, which keeps the rename within one
  // directory.
  fs::rename(tmp, path, ec);
  return !ec;
}

}  // namespace engine
