/*
 * Converts the daily challenge record to JSON text and back. Loading runs from FromJsonText
 * through the parser to FromJson, which fills a separate record and hands it over only when every
 * member has read.
 */
#include "data/_challengeData.h"

#include "data/JsonFields.h"
#include "frame/Util.h"

namespace bm {

// A saved record without "InitTime" also gets today's day value, since FromJson starts from a
// record built here.
_challengeData::_challengeData() : InitTime(Util::Today()) {}

nlohmann::ordered_json _challengeData::ToJson() const {
  nlohmann::ordered_json j;
  j["progress"] = progress;
  j["freeReward"] = freeReward;
  j["vipReward"] = vipReward;
  j["InitTime"] = InitTime;
  j["target"] = target;
  return j;
}

std::string _challengeData::ToJsonText() const { return ToJson().dump(); }

bool _challengeData::FromJsonText(const std::string& text, _challengeData& out, std::string& error,
                                  std::vector<std::string>* mended) {
  nlohmann::json j;
  if (!ParseSavedText(text, j, error)) {
    // Parser errors get the record's name here; FromJson gives it to JsonFields instead.
    error = "challenge: " + error;
    return false;
  }
  return FromJson(j, out, error, mended);
}

bool _challengeData::FromJson(const nlohmann::json& j, _challengeData& out, std::string& error,
                              std::vector<std::string>* mended) {
  _challengeData d;
  JsonFields f(j, "challenge");
  f.Int("progress", d.progress);
  f.IntArray("freeReward", d.freeReward);
  f.IntArray("vipReward", d.vipReward);
  f.Long("InitTime", d.InitTime);
  f.IntArray("target", d.target);
  if (!f.ok()) {
    error = f.error();
    return false;
  }
  // A saved progress of -3 becomes 0 and adds one note; the load still succeeds.
  if (d.progress < 0) {
    if (mended) mended->push_back("challenge.progress " + std::to_string(d.progress) + " is below 0, kept as 0");
    d.progress = 0;
  }
  out = d;
  return true;
}

}  // namespace bm
