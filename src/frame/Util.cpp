/*
 * Turns the clock into day stamps and countdowns, values into text and text into MD5 digests, and
 * plays a node's squash-and-stretch. The clock methods work on one LocalNow reading per call, so
 * the date and the time of day in a result cannot come from two different moments. Format passes
 * the value of each filled placeholder through ToText, which falls back on TypeName for a type it
 * does not list, and LogFormat sends the finished line to the log. No state is kept here between
 * calls; the zone rules belong to the C library and are refreshed by ReadLocalNow.
 */
#include "frame/Util.h"

#include <cxxabi.h>
#include <openssl/evp.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace bm {
namespace {

// Rounds toward minus infinity, where C++ division cuts toward zero: -1 / 1000 is 0 with remainder
// -1, and the unlike signs lower it to -1. For a positive b the remainder against this quotient is
// therefore 0 to b - 1, also before 1970. b must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Milliseconds to whole seconds, halves to even.
int64_t RoundMsToSeconds(int64_t ms) {
  int64_t q = FloorDiv(ms, 1000);
  int64_t r = ms - q * 1000;
  // r lies in 0..999 even for negative input. 1500 has q = 1, which is odd, and goes up to 2; 2500
  // has q = 2 and stays there.
  if (r > 500 || (r == 500 && (q & 1) != 0)) ++q;
  return q;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last, so
  // the day-of-year formula needs no leap case.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days. For 1970-01-01 the era is 4, yoe 369 and doe 135080, so 584388
  // + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// std::tm counts years from 1900 and months from 0, hence the two offsets.
int64_t WallDays(const std::tm& tm) {
  return DaysFromCivil(int64_t(tm.tm_year) + 1900, unsigned(tm.tm_mon + 1), unsigned(tm.tm_mday));
}

// Seconds of the wall clock counted as if it were UTC.
int64_t WallSeconds(const std::tm& tm) {
  return WallDays(tm) * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

std::tm LocalTm(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The clock reading taken once per call, with the zone rules read fresh (the
// device may change zone while the game runs; tests change TZ).
struct LocalNow {
  int64_t unixMs;
  int64_t unixSeconds;  // floor of unixMs
  std::tm tm;           // local date-time of unixSeconds
  int64_t epochLocal;   // wall seconds of 1970-01-01 00:00 UTC in this zone
};

LocalNow ReadLocalNow() {
  // localtime_r is not required to look at TZ again by itself, so this must come before the
  // LocalTm calls.
  tzset();
  LocalNow n;
  n.unixMs = engine::Clock::NowMs();
  n.unixSeconds = FloorDiv(n.unixMs, 1000);
  n.tm = LocalTm(n.unixSeconds);
  // In a zone that was one hour ahead of UTC at that instant this is 3600. If summer time now puts
  // the zone two hours ahead, local seconds run 3600 above Unix time.
  n.epochLocal = WallSeconds(LocalTm(0));
  return n;
}

// Stamps need not be multiples of 86400, but under the same zone rules two of them differ by whole
// days. With epochLocal 3600, 2 January 1970 gives 86400 - 3600 = 82800.
int64_t TodayLocalSeconds(const LocalNow& n) { return WallDays(n.tm) * 86400 - n.epochLocal; }

std::string Pad2(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

template <class F>
std::string Shortest(F v) {
  // The shortest form of a float or double fits well within this buffer. to_chars writes no
  // terminating zero, so the text ends at res.ptr.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace

int64_t Util::Now() {
  LocalNow n = ReadLocalNow();
  // std::tm holds whole seconds only, so the 0 to 999 milliseconds cut off by the floor are added
  // back before rounding.
  const int64_t wallMs = WallSeconds(n.tm) * 1000 + (n.unixMs - n.unixSeconds * 1000);
  return RoundMsToSeconds(wallMs - n.epochLocal * 1000);
}

std::string Util::GetTodayTimeStamp() { return std::to_string(Today()); }

int64_t Util::Today() { return TodayLocalSeconds(ReadLocalNow()); }

int64_t Util::Yestoday() { return Today() - 86400; }

int64_t Util::GetTomorrowLeftTime() {
  LocalNow n = ReadLocalNow();
  // The real instant of the next local midnight, so the countdown ends on time
  // also on the days the clocks change.
  std::tm next = n.tm;
  // mktime normalises the date, so 32 January becomes 1 February.
  next.tm_mday += 1;
  next.tm_hour = next.tm_min = next.tm_sec = 0;
  // Lets mktime decide whether summer time holds at that midnight. Today's flag, copied from n.tm,
  // could be wrong by then and move the result by an hour.
  next.tm_isdst = -1;
  const std::time_t midnight = std::mktime(&next);
  if (midnight == static_cast<std::time_t>(-1)) {
    engine::Log::Error("GetTomorrowLeftTime: local midnight cannot be computed");
    return 0;
  }
  // Subtracts in milliseconds and rounds once at the end: 1500 ms left gives 2 and 400 ms gives 0.
  return RoundMsToSeconds(static_cast<int64_t>(midnight) * 1000 - n.unixMs);
}

std::string Util::sec2hhmmss(int64_t time) {
  if (time < 0) time = 0;  // a countdown that ran past its end shows zero
  const int64_t h = time / 3600;
  // Takes the odd seconds off the rest of the hour: 3725 leaves 125 - 5 = 120, so 2 minutes, and
  // the text is "01:02:05".
  const int64_t m = (time % 3600 - time % 60) / 60;
  const int64_t s = time % 60;
  if (time < 3600) return Pad2(m) + ":" + Pad2(s);
  return Pad2(h) + ":" + Pad2(m) + ":" + Pad2(s);
}

std::string Util::MD5(const std::string& strToEncrypt) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // EVP_Digest returns 1 on success and sets len, 16 for MD5. A failure gives an empty text, which
  // no real digest can be.
  if (EVP_Digest(strToEncrypt.data(), strToEncrypt.size(), digest, &len, EVP_md5(), nullptr) != 1) {
    engine::Log::Error("MD5: digest failed");
    return "";
  }
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    // High half first, and both halves are written even when zero, so byte 0x0a becomes "0a".
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 0xf]);
  }
  return out;
}

bool Util::isContains(const std::vector<std::array<int, 2>>& list, const std::array<int, 2>& target) {
  for (const auto& e : list)
    if (e[0] == target[0] && e[1] == target[1]) return true;
  return false;
}

std::string Util::UpperFirstLetter(const std::string& ostr) {
  if (ostr.empty()) {
    engine::Log::Error("UpperFirstLetter: empty text");
    return ostr;
  }
  std::string out = ostr;
  const unsigned char c = static_cast<unsigned char>(out[0]);
  // Only ASCII is changed; a lead byte of a multi-byte UTF-8 character stays as it is, so the
  // character is not broken.
  if (c < 0x80) out[0] = static_cast<char>(std::toupper(c));
  return out;
}

// any_cast matches the exact type and converts nothing, so each integer width needs its own line.
// A type without a line, such as unsigned short, comes out as its type name.
std::string Util::ToText(const std::any& v) {
  if (!v.has_value()) return "";
  if (auto* p = std::any_cast<std::string>(&v)) return *p;
  if (auto* p = std::any_cast<const char*>(&v)) return *p ? *p : "";
  if (auto* p = std::any_cast<std::string_view>(&v)) return std::string(*p);
  if (auto* p = std::any_cast<int>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<long>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<long long>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<unsigned>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<unsigned long>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<unsigned long long>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<short>(&v)) return std::to_string(*p);
  if (auto* p = std::any_cast<char>(&v)) return std::string(1, *p);
  if (auto* p = std::any_cast<bool>(&v)) return *p ? "True" : "False";
  // A float is kept apart from double because widening would show its rounding error: 0.1f gives
  // "0.1" here, not "0.10000000149011612".
  if (auto* p = std::any_cast<float>(&v)) return Shortest(*p);
  if (auto* p = std::any_cast<double>(&v)) return Shortest(*p);
  if (auto* p = std::any_cast<engine::Vec3>(&v))
    return "(" + Shortest(p->x) + ", " + Shortest(p->y) + ", " + Shortest(p->z) + ")";
  return TypeName(v.type());
}

std::string Util::TypeName(const std::type_info& t) {
  int status = 0;
  // __cxa_demangle allocates the name with malloc, so the pointer releases it with std::free.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(t.name());
}

std::string Util::Format(const std::string& context, const std::vector<std::any>& data) {
  std::string out;
  out.reserve(context.size());
  for (std::size_t i = 0; i < context.size(); ++i) {
    const char c = context[i];
    // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and takes no value.
    if ((c == '{' || c == '}') && i + 1 < context.size() && context[i + 1] == c) {
      out.push_back(c);  // "{{" and "}}" stand for one brace
      ++i;
      continue;
    }
    if (c == '{') {
      std::size_t j = i + 1;
      std::size_t index = 0;
      // Reads at most nine digits, which keeps index from overflowing. With a tenth digit
      // context[j] is not '}', and the placeholder stays as written.
      while (j < context.size() && std::isdigit(static_cast<unsigned char>(context[j])) && j - i <= 9)
        index = index * 10 + std::size_t(context[j++] - '0');
      if (j > i + 1 && j < context.size() && context[j] == '}' && index < data.size()) {
        out += ToText(data[index]);
        // Leaves i on the closing brace for the loop's ++i to pass. The inserted text is not
        // scanned again, so braces inside a value stay plain text.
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

void Util::Log(const std::string&, const std::any&) {}

void Util::LogError(const std::string&, const std::any&) {}

void Util::Duang(engine::Node* node, std::function<void()> call) {
  if (!node) return;
  using engine::Tween;
  using engine::Vec3;
  Tween::KillTarget(node);
  // The steps are factors of the scale the node has at this moment, and the last one returns x and
  // y to it. From (1, 1) they pass (0.9, 1.13), (1.05, 0.9), (0.9, 1.05) and (1.05, 0.95), one
  // axis stretching while the other shrinks.
  Vec3 s = node->localScale;
  // Flat view nodes: z goes to 0 at once and stays there.
  auto seq = engine::Sequence::Create()
                 .Append(Tween::Scale(node, Vec3(0.9f * s.x, 1.13f * s.y, 0), 0.06f))
                 .Append(Tween::Scale(node, Vec3(1.05f * s.x, 0.9f * s.y, 0), 0.12f))
                 .Append(Tween::Scale(node, Vec3(0.9f * s.x, 1.05f * s.y, 0), 0.07f))
                 .Append(Tween::Scale(node, Vec3(1.05f * s.x, 0.95f * s.y, 0), 0.07f))
                 .Append(Tween::Scale(node, Vec3(s.x, s.y, 0), 0.07f));
  // Gives the sequence the same target that KillTarget receives when Duang is called again for
  // this node.
  seq.SetTarget(node);
  if (call) seq.OnComplete(std::move(call));
}

}  // namespace bm
