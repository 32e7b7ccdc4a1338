/*
 * Saves the daily challenge record as JSON and rebuilds it. Saved text is parsed first, then
 * FromJson fills a local record and copies it to the caller's only once the whole read has
 * succeeded.
 */
#include "data/_challengeData.h"

#include "data/JsonFields.h"
#include "frame/Util.h"

namespace bm {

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
    error = "challenge: " + error;
    return false;
  }
  return FromJson(j, out, error, mended);
}

bool _challengeData::FromJson(const nlohmann::json& j, _challengeData& out, std::string& error,
                              std::vector<std::string>* mended) {
  // Starting from a new record supplies the value of a missing member; one saved without
  // "InitTime" therefore counts as made today.
  _challengeData d;
  std::vector<std::string> notes;
  JsonFields f(j, "challenge", &notes);
  f.Clamped("progress", d.progress);
  f.IntArray("freeReward", d.freeReward);
  f.IntArray("vipReward", d.vipReward);
  f.Clamped("InitTime", d.InitTime, 0, INT64_MAX);
  f.IntArray("target", d.target, 0);
  if (!f.ok()) {
    error = f.error();
    return false;
  }
  // Passed on only after success, so a refused record adds nothing to the caller's list.
  if (mended) mended->insert(mended->end(), notes.begin(), notes.end());
  out = d;
  return true;
}

}  // namespace bm
