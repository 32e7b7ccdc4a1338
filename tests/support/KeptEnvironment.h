/*
 * Saves the named environment variables on construction and writes them back on destruction, so
 * the object must be created before the test changes them.
 */
#pragma once
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace bm::test {

// Environment variables a test changes, put back as they were when it ends.
class KeptEnvironment {
 public:
  explicit KeptEnvironment(std::vector<std::string> names) : names_(std::move(names)) {
    for (const std::string& n : names_) {
      const char* v = std::getenv(n.c_str());
      // The text is copied because a later setenv may invalidate getenv's pointer. An unset
      // variable becomes nullopt, distinct from one set to "", so the destructor unsets it.
      values_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  ~KeptEnvironment() {
    for (size_t i = 0; i < names_.size(); ++i)
      if (values_[i])
        setenv(names_[i].c_str(), values_[i]->c_str(), 1);
      else
        unsetenv(names_[i].c_str());
  }
  KeptEnvironment(const KeptEnvironment&) = delete;
  KeptEnvironment& operator=(const KeptEnvironment&) = delete;

 private:
  std::vector<std::string> names_;
  std::vector<std::optional<std::string>> values_;
};

}  // namespace bm::test
