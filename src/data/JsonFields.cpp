#include "data/JsonFields.h"

#include <climits>

namespace bm {

JsonFields::JsonFields(const nlohmann::json& object, std::string where)
    : object_(object), where_(std::move(where)) {
  if (!object_.is_object()) error_ = where_ + ": expected an object, found " + object_.type_name();
}

const nlohmann::json* JsonFields::Find(const char* name) const {
  if (!ok()) return nullptr;
  auto it = object_.find(name);
  return it == object_.end() ? nullptr : &*it;
}

void JsonFields::Fail(const std::string& path, const std::string& expected, const nlohmann::json& found) {
  std::string shown = found.dump();
  if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
  Fail(path + ": expected " + expected + ", found " + shown);
}

bool JsonFields::ReadInt(const nlohmann::json& value, const std::string& path, int& out) {
  if (value.is_number_integer()) {
    bool fits = value.is_number_unsigned()
                    ? value.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                    : value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX;
    if (fits) {
      out = value.get<int>();
      return true;
    }
  }
  Fail(path, "a 32-bit integer", value);
  return false;
}

void JsonFields::Int(const char* name, int& field) {
  if (const nlohmann::json* member = Find(name)) ReadInt(*member, Path(name), field);
}

void JsonFields::CheckInt(const char* name) {
  int ignored = 0;
  Int(name, ignored);
}

void JsonFields::Long(const char* name, int64_t& field) {
  const nlohmann::json* member = Find(name);
  if (!member) return;
  if (member->is_number_integer() &&
      (!member->is_number_unsigned() || member->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)))
    field = member->get<int64_t>();
  else
    Fail(Path(name), "an integer", *member);
}

void JsonFields::Bool(const char* name, bool& field) {
  const nlohmann::json* member = Find(name);
  if (!member) return;
  if (member->is_boolean())
    field = member->get<bool>();
  else
    Fail(Path(name), "true or false", *member);
}

void JsonFields::String(const char* name, std::string& field) {
  const nlohmann::json* member = Find(name);
  if (!member) return;
  if (member->is_string())
    field = member->get<std::string>();
  else
    Fail(Path(name), "a text", *member);
}

bool ParseSavedText(const std::string& text, nlohmann::json& out, std::string& error) {
  out = nlohmann::json::parse(text, nullptr, false);
  if (!out.is_discarded()) return true;
  std::string start = text.substr(0, 40);
  error = text.empty() ? "empty text" : "not JSON (starts with " + start + (text.size() > 40 ? "...)" : ")");
  return false;
}

}  // namespace bm
