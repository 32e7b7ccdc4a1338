/*
 * Builds a per-process temporary folder and keeps its path, which the destructor uses to delete
 * it.
 */
#include "app/tools/ScratchFolder.h"

#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"

namespace bm {

ScratchFolder::ScratchFolder(const std::string& what) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("blockmerge-" + what + "-" + std::to_string(static_cast<long>(getpid())));
  path_ = dir.string();
  std::error_code ec;
  // The next call overwrites ec, so only a failure to create the folder is logged.
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  if (ec) engine::Log::Error("cannot make the scratch folder " + path_ + ": " + ec.message());
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace bm
