/*
 * Gives a running test a private assets folder. Construction empties and recreates the folder,
 * points the engine's asset path at it and resets the resources, so an object must exist before
 * the test loads what it wrote.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Paths.h"
#include "engine/resource/Resources.h"

// An assets folder of the test's own under the build folder, in place of the
// game's; caches are dropped before and after.
class TempAssets {
 public:
  TempAssets() {
    // There is a current test only while one runs, so build this inside a test body or fixture,
    // not as a global.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name keep tests apart, but a second object in the same test wipes the first
    // one's files.
    dir_ = std::string(BM_BINARY_DIR) + "/test-assets/" + info->test_suite_name() + "." + info->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Paths::SetAssetsDir(dir_);
    engine::Resources::Reset();
  }
  ~TempAssets() {
    engine::Paths::SetAssetsDir("");
    engine::Resources::Reset();
  }
  const std::string& dir() const { return dir_; }
  std::string Write(const std::string& relative, const std::string& content) const {
    std::string path = dir_ + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // A square SVG of one colour.
  std::string WriteSvg(const std::string& relative, const std::string& color, int size = 10) const {
    std::string s = std::to_string(size);
    return Write(relative, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
                               "\"><rect x=\"0\" y=\"0\" width=\"" + s + "\" height=\"" + s + "\" fill=\"" +
                               color + "\"/></svg>");
  }

 private:
  std::string dir_;
};
