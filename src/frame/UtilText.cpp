// Text forms of values, countdowns and names, and the log lines made of them.
#include <cxxabi.h>

#include <any>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "frame/Util.h"

namespace bm {
namespace {

// Two is the least width, not a limit: 7 gives "07" and 123 gives "123". The buffer holds the
// longest 64-bit number with its sign.
std::string Pad2(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

// Keeps the argument's own type, so a float reaches the engine as a float and is not widened to
// double first.
template <class F>
std::string Shortest(F v) {
  return engine::ShortestText(v);
}

}  // namespace

std::string Util::sec2hhmmss(int64_t time) {
  if (time < 0) time = 0;  // a countdown that ran past its end shows zero
  const int64_t h = time / 3600;
  const int64_t m = (time % 3600 - time % 60) / 60;
  const int64_t s = time % 60;
  // The hour field appears from 3600 on: 3599 gives "59:59" and 3600 gives "01:00:00".
  if (time < 3600) return Pad2(m) + ":" + Pad2(s);
  return Pad2(h) + ":" + Pad2(m) + ":" + Pad2(s);
}

std::string Util::UpperFirstLetter(const std::string& ostr) {
  // Without this test out[0] below would have no first character to change; the empty text is
  // logged and handed back.
  if (ostr.empty()) {
    engine::Log::Error("UpperFirstLetter: empty text");
    return ostr;
  }
  std::string out = ostr;
  // std::toupper is undefined for negative values other than EOF, and plain char may be signed,
  // hence the unsigned copy.
  const unsigned char c = static_cast<unsigned char>(out[0]);
  if (c < 0x80) out[0] = static_cast<char>(std::toupper(c));
  return out;
}

// The tests look for the exact stored type, so their order does not affect the result. To support
// a new type, add a line before the TypeName fallback.
std::string Util::ToText(const std::any& v) {
  if (!v.has_value()) return "";
  if (auto* p = std::any_cast<std::string>(&v)) return *p;
  // A null pointer stored as const char* gives an empty text, because building a std::string from
  // it would be undefined.
  if (auto* p = std::any_cast<const char*>(&v)) return *p ? *p : "";
  if (auto* p = std::any_cast<std::string_view>(&v)) return std::string(*p);
  if (auto* p = std::any_cast<int>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<long>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<long long>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<unsigned>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<unsigned long>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<unsigned long long>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<short>(&v)) return std::to_string(*p);
  // A char is shown as the character itself, not its number: 'A' gives "A".
  if (auto* p = std::any_cast<char>(&v)) return std::string(1, *p);
  if (auto* p = std::any_cast<bool>(&v)) return *p ? "True" : "False";
  if (auto* p = std::any_cast<float>(&v)) return Shortest(*p);
  if (auto* p = std::any_cast<double>(&v)) return Shortest(*p);
  if (auto* p = std::any_cast<engine::Vec3>(&v))
    return "(" + Shortest(p->x) + ", " + Shortest(p->y) + ", " + Shortest(p->z) + ")";
  return TypeName(v.type());
}

std::string Util::TypeName(const std::type_info& t) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                              std::free);
  // If demangling fails, the raw name from type_info is used, so the caller still gets a text.
  return status == 0 && name ? std::string(name.get()) : std::string(t.name());
}

std::string Util::Format(const std::string& context, const std::vector<std::any>& data) {
  std::string out;
  out.reserve(context.size());
  for (std::size_t i = 0; i < context.size(); ++i) {
    const char c = context[i];
    // Must run before the placeholder test below, or the second brace of "{{0}" would open a
    // placeholder.
    if ((c == '{' || c == '}') && i + 1 < context.size() && context[i + 1] == c) {
      out.push_back(c);  // "{{" and "}}" stand for one brace
      ++i;
      continue;
    }
    if (c == '{') {
      std::size_t j = i + 1;
      std::size_t index = 0;
      while (j < context.size() && std::isdigit(static_cast<unsigned char>(context[j])) && j - i <= 9)
        index = index * 10 + std::size_t(context[j++] - '0');
      // Needs at least one digit, a closing brace and an existing value. With one value, "{}",
      // "{1}" and "{0" all stay in the text unchanged.
      if (j > i + 1 && j < context.size() && context[j] == '}' && index < data.size()) {
        out += ToText(data[index]);
        i = j;
        continue;
      }
    }
    out.push_back(c);  // anything else, and a placeholder without a value, stays as written
  }
  return out;
}

void Util::LogFormat(const std::string& context, const std::vector<std::any>& data) {
  engine::Log::Info(Format(context, data));
}

void Util::Log(const std::string& str) { engine::Log::Info(str); }

// A second argument of any kind selects this empty overload, so the text in the first one is not
// logged either.
void Util::Log(const std::string&, const std::any&) {}

void Util::LogError(const std::string&, const std::any&) {}

}  // namespace bm
