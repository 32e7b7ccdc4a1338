/*
 * Turns saved JSON text into checked field values. ParseSavedText and ParseSavedTextPruned first
 * bound the length, then swap numbers too large for a double, and deal with deep nesting by
 * refusing the text or by dropping the deep parts. JsonFields then copies members of one object
 * into the caller's fields: a missing member leaves its field alone, a wrong kind goes to Fail,
 * and a whole number out of range is pulled to the nearest limit and noted in the mended list.
 * JsonPreview supplies the short quotations those messages use.
 */
#include "data/JsonFields.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "data/SavedInt.h"

namespace bm {

// Accepts 3 and 3.0 alike, and refuses 3.5, infinities, NaN and non-numbers without touching out.
bool ReadWholeNumber(const nlohmann::json& value, long double& out) {
  // Has to come before the integer test, which is true for unsigned values too: a number above
  // INT64_MAX read as int64_t would turn negative.
  if (value.is_number_unsigned()) {
    out = static_cast<long double>(value.get<uint64_t>());
  } else if (value.is_number_integer()) {
    out = static_cast<long double>(value.get<int64_t>());
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return false;
    out = d;
  } else {
    return false;
  }
  return true;
}

std::string SavedNumberText(const nlohmann::json& value) {
  // The text held more than a double does; what it said is kept aside.
  if (value.is_number_float() && std::fabs(value.get<double>()) >= DBL_MAX)
    return "(a number past the double range)";
  return JsonPreview(value);
}

// Returns false for anything but a whole number; out of range still counts as success. With limits
// 0 to 100, a saved 150 gives 100 and the note "<path> 150 is above 100, kept as 100". Needs lo <=
// hi, as std::clamp does. A null mended clamps silently.
bool ReadClamped(const nlohmann::json& value, const std::string& path, long double lo, long double hi,
                 long double& out, std::vector<std::string>* mended) {
  long double saved = 0;
  if (!ReadWholeNumber(value, saved)) return false;
  out = std::clamp(saved, lo, hi);
  if (out == saved || !mended) return true;
  // A limit that is the edge of an integer type is named as a range, and the "the " it starts with
  // selects the "is past" wording below.
  auto bound = [](long double b) {
    if (b == INT_MAX || b == INT_MIN) return std::string("the 32-bit range");
    if (b == static_cast<long double>(INT64_MAX) || b == static_cast<long double>(INT64_MIN))
      return std::string("the 64-bit range");
    return std::to_string(static_cast<long long>(b));
  };
  const std::string limit = bound(saved < lo ? lo : hi);
  const std::string why = limit.starts_with("the ") ? "is past " + limit
                          : saved < lo              ? "is below " + limit
                                                    : "is above " + limit;
  mended->push_back(path + " " + SavedNumberText(value) + " " + why + ", kept as " +
                    std::to_string(static_cast<long long>(out)));
  return true;
}

JsonFields::JsonFields(const nlohmann::json& object, std::string where, std::vector<std::string>* mended)
    : object_(object), where_(std::move(where)), mended_(mended) {
  // Reads where_, since the parameter was already moved from in the initializer list.
  if (!object_.is_object()) error_ = where_ + ": expected an object, found " + object_.type_name();
}

// Null means either an absent member or a reader that is no longer ok(), so callers treat both
// alike and keep the field's old value.
const nlohmann::json* JsonFields::Find(const char* name) const {
  if (!ok()) return nullptr;
  auto it = object_.find(name);
  return it == object_.end() ? nullptr : &*it;
}

void JsonFields::Fail(const std::string& path, const std::string& expected, const nlohmann::json& found) {
  Fail(path + ": expected " + expected + ", found " + JsonPreview(found));
}

// False covers both a missing member and a refused one, but just the refused one is reported
// through Fail.
bool JsonFields::ReadClampedMember(const char* name, long double lo, long double hi, long double& out) {
  const nlohmann::json* member = Find(name);
  if (!member) return false;
  if (ReadClamped(*member, Path(name), lo, hi, out, mended_)) return true;
  Fail(Path(name), "a whole number", *member);
  return false;
}

// The value is already within [lo, hi] when it is cast, so the conversion to int cannot overflow.
void JsonFields::Clamped(const char* name, int& field, int lo, int hi) {
  long double value = 0;
  if (ReadClampedMember(name, lo, hi, value)) field = static_cast<int>(value);
}

void JsonFields::Clamped(const char* name, int64_t& field, int64_t lo, int64_t hi) {
  long double value = 0;
  if (ReadClampedMember(name, static_cast<long double>(lo), static_cast<long double>(hi), value))
    field = static_cast<int64_t>(value);
}

// Takes JSON true and false alone; a saved 0 or 1 is refused.
void JsonFields::Bool(const char* name, bool& field) {
  const nlohmann::json* member = Find(name);
  if (!member) return;
  if (member->is_boolean())
    field = member->get<bool>();
  else
    Fail(Path(name), "true or false", *member);
}

void JsonFields::Int(const char* name, int& field) {
  const nlohmann::json* member = Find(name);
  if (member && !ReadSavedInt(*member, field)) Fail(Path(name), "a 32-bit integer", *member);
}

void JsonFields::String(const char* name, std::string& field) {
  const nlohmann::json* member = Find(name);
  if (!member) return;
  if (member->is_string())
    field = member->get<std::string>();
  else
    Fail(Path(name), "a text", *member);
}

namespace {

// Writes `value` into `out` until `budget` characters are spent. Every level
// of nesting writes a bracket first, so the walk goes no deeper than the budget.
template <class Json>
void Preview(const Json& value, std::string& out, size_t budget) {
  if (out.size() >= budget) return;
  if (value.is_array() || value.is_object()) {
    const bool isObject = value.is_object();
    out += isObject ? '{' : '[';
    bool first = true;
    // The budget is checked between elements, so one long string can still overshoot it;
    // PreviewText cuts the excess.
    for (auto it = value.begin(); it != value.end() && out.size() < budget; ++it) {
      if (!first) out += ',';
      first = false;
      if (isObject) out += nlohmann::json(it.key()).dump() + ':';
      Preview(*it, out, budget);
    }
    out += isObject ? '}' : ']';
  } else {
    // The replace handler substitutes invalid UTF-8 in a string value, where the default one would
    // throw while a message is being built.
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

template <class Json>
std::string PreviewText(const Json& value, size_t maxChars) {
  std::string out;
  // One character beyond maxChars tells a cut text from one that fits exactly: "[1,2]" comes back
  // whole at 5, and as "[1,..." at 3.
  Preview(value, out, maxChars + 1);
  if (out.size() > maxChars) out = out.substr(0, maxChars) + "...";
  return out;
}

std::string Start(const std::string& text) { return text.substr(0, 40) + (text.size() > 40 ? "..." : ""); }

}  // namespace

std::string JsonPreview(const nlohmann::json& value, size_t maxChars) { return PreviewText(value, maxChars); }

std::string JsonPreview(const nlohmann::ordered_json& value, size_t maxChars) {
  return PreviewText(value, maxChars);
}

namespace {
bool CheckLength(const std::string& text, std::string& error) {
  if (text.empty()) {
    error = "empty text";
    return false;
  }
  if (text.size() > kMaxSavedTextBytes) {
    error = "too long to be a record (" + std::to_string(text.size()) + " bytes, starts with " + Start(text) +
            ")";
    return false;
  }
  return true;
}
}  // namespace

namespace {
// Hands visit(i) the index of every character outside JSON strings (quotes
// included in neither); visit may move i past what it read, and returns false
// to stop the walk.
template <class Visit>
void WalkOutsideStrings(const std::string& text, Visit&& visit) {
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (ch == '\\')
        ++i;
      else if (ch == '"')
        inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (!visit(i)) {
      return;
    }
  }
}

// The parser refuses a whole text over one number past the double range
// (1e400, or 400 digits); as the largest double of its sign that number is
// only past the range of its member, which its reader deals with.
std::string WithHugeNumbersTamed(const std::string& text) {
  std::string out;
  size_t copied = 0;
  WalkOutsideStrings(text, [&](size_t& i) {
    if (text[i] != '-' && (text[i] < '0' || text[i] > '9')) return true;
    size_t end = i + 1;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || std::strchr("+-.eE", text[end])))
      ++end;
    errno = 0;
    const double d = std::strtod(text.substr(i, end - i).c_str(), nullptr);
    // ERANGE is also set for numbers too small, such as 1e-400; the infinity test leaves those as
    // written.
    if (errno == ERANGE && std::isinf(d)) {
      // For "[1e400]" this copies "[", adds the largest double and sets copied to 6, so the final
      // append brings the "]".
      out.append(text, copied, i - copied);
      out += d < 0 ? "-1.7976931348623157e308" : "1.7976931348623157e308";
      copied = end;
    }
    // The walk adds one itself, so it resumes at the first character after the number.
    i = end - 1;
    return true;
  });
  if (copied == 0) return text;
  return out.append(text, copied, std::string::npos);
}
}  // namespace

// Stops at the first bracket beyond the limit, so the result is at most limit + 1: "[[1],[2]]"
// gives 2, and any depth past a limit of 3 gives 4.
int JsonNestingDepth(const std::string& text, int limit) {
  int depth = 0;
  int deepest = 0;
  WalkOutsideStrings(text, [&](size_t& i) {
    const char ch = text[i];
    if (ch == '[' || ch == '{') {
      deepest = std::max(deepest, ++depth);
      return deepest <= limit;
    }
    if (ch == ']' || ch == '}') --depth;
    return true;
  });
  return deepest;
}

// On false, go by the return value and error: out is null after a length or depth refusal, but a
// discarded value after a failed parse.
bool ParseSavedText(const std::string& text, nlohmann::json& out, std::string& error) {
  out = nlohmann::json();
  if (!CheckLength(text, error)) return false;
  // The parser itself copes with deep nesting, but every walk over the value
  // afterwards (printing, comparing) recurses once per level.
  if (JsonNestingDepth(text, kMaxSavedDepth) > kMaxSavedDepth) {
    error = "nested more than " + std::to_string(kMaxSavedDepth) + " levels deep (starts with " +
            Start(text) + ")";
    return false;
  }
  out = nlohmann::json::parse(WithHugeNumbersTamed(text), nullptr, false);
  if (!out.is_discarded()) return true;
  error = "not JSON (starts with " + Start(text) + ")";
  return false;
}

// Differs from ParseSavedText in that too deep a text still loads, without its deepest containers.
bool ParseSavedTextPruned(const std::string& text, nlohmann::json& out, std::string& error) {
  out = nlohmann::json();
  if (!CheckLength(text, error)) return false;
  // The parser keeps its own stack, so pruning while it reads never recurses.
  auto prune = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                       event == nlohmann::json::parse_event_t::array_start;
    // The outermost container arrives with depth 0, so exactly kMaxSavedDepth levels are kept, the
    // same bound ParseSavedText applies.
    return !opens || depth < kMaxSavedDepth;
  };
  out = nlohmann::json::parse(WithHugeNumbersTamed(text), prune, false);
  if (!out.is_discarded()) return true;
  error = "not JSON (starts with " + Start(text) + ")";
  return false;
}

}  // namespace bm
