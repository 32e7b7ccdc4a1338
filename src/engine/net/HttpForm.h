#pragma once
#include <string>
#include <utility>
#include <vector>

namespace engine {

// An HTML form: fields kept in the order they were added, encoded as
// application/x-www-form-urlencoded, escaped as libcurl escapes.
class HttpForm {
 public:
  void AddField(const std::string& name, const std::string& value) { fields_.emplace_back(name, value); }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  // "name=value&..." with every name and value escaped.
  std::string Encode() const;

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
