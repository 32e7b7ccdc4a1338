#pragma once
#include <array>
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bm {

// A whole number of any size: an integer of any width, or a number written
// with a fraction or an exponent that has no fraction (one past the double
// range has been read as the largest double, see ParseSavedText). False for
// anything else.
bool ReadWholeNumber(const nlohmann::json& value, long double& out);

// A saved number as a log line quotes it: its preview, or words for one past
// the double range (which reads as the largest double).
std::string SavedNumberText(const nlohmann::json& value);

// Reads a whole number kept within lo..hi: one outside takes the nearer end,
// which `mended` (when given) describes under `path`. False when the value is
// not a whole number.
bool ReadClamped(const nlohmann::json& value, const std::string& path, long double lo, long double hi,
                 long double& out, std::vector<std::string>* mended);

// Reads the members of one saved JSON object into a record's fields. A member
// that is present must have the field's type (and an array its length);
// a missing member leaves the field as it was; unknown members are ignored.
// The first mismatch is kept as the error, named by its path
// ("playerData.achieveData[2].progress").
class JsonFields {
 public:
  // `where` names the object in error texts. An object that is not a JSON
  // object is an error at once. Values the readers below move into their
  // range are described in `mended` when it is given.
  JsonFields(const nlohmann::json& object, std::string where, std::vector<std::string>* mended = nullptr);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // The member, or null when it is missing (or the reader already failed).
  const nlohmann::json* Find(const char* name) const;

  void Bool(const char* name, bool& field);
  void String(const char* name, std::string& field);
  // A 32-bit integer as written: a fraction, an exponent or a number past the
  // range is an error, for values no nearer number can stand in for (an id).
  void Int(const char* name, int& field);
  // A whole number of any size kept within lo..hi, so one bad number costs
  // only itself; a value that is not a whole number is still an error.
  void Clamped(const char* name, int& field, int lo = 0, int hi = INT_MAX);
  void Clamped(const char* name, int64_t& field, int64_t lo, int64_t hi);

  // A kind past the 32-bit range reads as the nearest int, a kind no record
  // has: the record judges it with the others it does not know.
  template <class E>
  void Enum(const char* name, E& field) {
    const nlohmann::json* member = Find(name);
    long double value = 0;
    if (!member) return;
    if (ReadClamped(*member, Path(name), INT_MIN, INT_MAX, value, nullptr))
      field = static_cast<E>(static_cast<int>(value));
    else
      Fail(Path(name), "a whole number", *member);
  }

  // Each element a whole number kept within lo..hi.
  template <size_t N>
  void IntArray(const char* name, std::array<int, N>& field, int lo = INT_MIN, int hi = INT_MAX) {
    const nlohmann::json* member = Find(name);
    if (!member) return;
    if (!member->is_array() || member->size() != N) {
      Fail(Path(name), "an array of " + std::to_string(N) + " integers", *member);
      return;
    }
    std::array<int, N> values{};
    for (size_t i = 0; i < N; ++i) {
      const std::string path = Path(name) + "[" + std::to_string(i) + "]";
      long double value = 0;
      if (!ReadClamped((*member)[i], path, lo, hi, value, mended_)) {
        Fail(path, "a whole number", (*member)[i]);
        return;
      }
      values[i] = static_cast<int>(value);
    }
    field = values;
  }

  // A list of objects; readElement(element, path, T&) reads one element
  // (named by its path in errors) and returns its error, "" when it read.
  template <class T, class ReadElement>
  void List(const char* name, std::vector<T>& field, ReadElement&& readElement) {
    const nlohmann::json* member = Find(name);
    if (!member) return;
    if (!member->is_array()) {
      Fail(Path(name), "an array", *member);
      return;
    }
    std::vector<T> values;
    values.reserve(member->size());
    for (size_t i = 0; i < member->size(); ++i) {
      T value{};
      std::string err = readElement((*member)[i], Path(name) + "[" + std::to_string(i) + "]", value);
      if (!err.empty()) {
        error_ = err;
        return;
      }
      values.push_back(std::move(value));
    }
    field = std::move(values);
  }

  void Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
  }
  // "<path>: expected <expected>, found <a preview of found>".
  void Fail(const std::string& path, const std::string& expected, const nlohmann::json& found);
  // The member's path in error texts.
  std::string Path(const char* name) const { return where_ + "." + name; }

 private:
  bool ReadClampedMember(const char* name, long double lo, long double hi, long double& out);

  const nlohmann::json& object_;
  std::string where_;
  std::vector<std::string>* mended_;
  std::string error_;
};

// Saved texts longer than this are not read: no record of ours comes near it.
constexpr size_t kMaxSavedTextBytes = 1 << 20;
// Arrays and objects nested deeper than this are refused before parsing; our
// deepest record (a round: board, row, block) needs four levels.
constexpr int kMaxSavedDepth = 16;

// Parses a saved text; false with a reason when it is not JSON, is longer
// than kMaxSavedTextBytes or nests deeper than kMaxSavedDepth. The reason
// quotes at most the first 40 characters. A number past the double range
// (1e400) reads as the largest double of its sign rather than failing the text.
bool ParseSavedText(const std::string& text, nlohmann::json& out, std::string& error);

// As ParseSavedText, but arrays and objects nested deeper than
// kMaxSavedDepth are dropped instead of refusing the whole text, so the
// members that still read can be kept. Texts over kMaxSavedTextBytes are
// still refused unread.
bool ParseSavedTextPruned(const std::string& text, nlohmann::json& out, std::string& error);

// The deepest nesting of arrays and objects in a JSON text, counted without
// parsing it (brackets inside strings do not count); stops counting once
// past `limit`.
int JsonNestingDepth(const std::string& text, int limit);

// At most `maxChars` characters of a value's JSON text, with "..." when cut.
// Never walks more of the value than it shows, so a value nested thousands of
// levels deep costs no more than a flat one.
std::string JsonPreview(const nlohmann::json& value, size_t maxChars = 40);
std::string JsonPreview(const nlohmann::ordered_json& value, size_t maxChars = 40);

}  // namespace bm
