#pragma once
#include <string>

namespace engine {

// Where built-in resources and the player's data live.
class Paths {
 public:
  // The assets folder: $BM_ASSETS_DIR, else the one beside the source tree
  // the program was built from, else "assets" next to the executable.
  static std::string AssetsDir();
  static void SetAssetsDir(const std::string& dir);
  // The writable data folder: set by --data-dir, else $XDG_DATA_HOME/blockmerge,
  // else ~/.local/share/blockmerge. Created on first use.
  static std::string DataDir();
  static void SetDataDir(const std::string& dir);
  // Takes the data folder for this process: an advisory lock on its
  // "game.lock", kept until the process ends (the system lets go of it
  // however the process ends, a kill included). False when another process
  // holds it. Taking a folder this process holds already succeeds, and so
  // does a folder where the lock file can be neither made nor opened (a
  // read-only one: nothing can be saved there to lose), with a warning.
  static bool LockDataDir();
  // Reads a whole file; false when it cannot be read.
  static bool ReadFile(const std::string& path, std::string& out);
  // Writes a whole file through a temporary and a rename, so a crash leaves
  // either the old or the new content.
  static bool WriteFileAtomic(const std::string& path, const std::string& content);
};

}  // namespace engine
