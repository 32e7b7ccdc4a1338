/*
 * Resolves the assets and data folders, guards the data folder against a second process, and reads
 * and writes whole files. Overrides are looked up on each call, so a folder set later applies from
 * the next call on. LockDataDir locks whatever folder DataDir gives at that moment, so the data
 * folder must be set before locking.
 */
#include "engine/core/Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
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
  // An empty variable counts as unset.
  if (const char* env = std::getenv("BM_ASSETS_DIR"); env && *env) return env;
#ifdef BM_SOURCE_ASSETS_DIR
  if (fs::is_directory(BM_SOURCE_ASSETS_DIR)) return BM_SOURCE_ASSETS_DIR;
#endif
  std::error_code ec;
  // Where the link cannot be read, the relative "assets" below serves, resolved against the
  // working directory.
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
  // The path is returned even on failure, so a result does not prove that the folder exists.
  if (ec) Log::Error("cannot create data folder " + dir + ": " + ec.message());
  return dir;
}

void Paths::SetDataDir(const std::string& dir) { dataOverride = dir; }

bool Paths::LockDataDir() {
  // Folders this process holds; their descriptors stay open until it ends.
  static std::set<std::string> held;
  const std::string dir = DataDir();
  // Opening the file again would give a separate flock, refused because of the first even within
  // one process.
  if (held.count(dir)) return true;
  const std::string file = dir + "/game.lock";
  // Close-on-exec: a program the game starts must not hold the folder after it.
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // flock needs no write access, so a read-only descriptor will do.
  if (fd < 0) fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Log::Warning("cannot open " + file + " (" + std::strerror(errno) +
                 "); the data folder is used without a lock");
    return true;
  }
  int rc;
  do rc = flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // close may overwrite errno.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return false;
    Log::Warning("cannot lock " + file + " (" + std::strerror(error) +
                 "); the data folder is used without a lock");
    return true;
  }
  held.insert(dir);
  return true;
}

bool Paths::ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool Paths::WriteFileAtomic(const std::string& path, const std::string& content) {
  // Kept beside the target so that the rename stays within one folder.
  std::string tmp = path + ".tmp";
  {
    // The block closes the stream before the rename; a failed write returns early and leaves the
    // target untouched.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << content;
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

}  // namespace engine
