#pragma once
#include <string>

namespace bm {

// A fresh, empty folder in the system's temporary folder for a headless tool
// that must not write where the player's data lives; removed with everything
// in it when this goes.
class ScratchFolder {
 public:
  // "blockmerge-<what>-<process id>"; a leftover of that name is cleared first.
  explicit ScratchFolder(const std::string& what);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace bm
