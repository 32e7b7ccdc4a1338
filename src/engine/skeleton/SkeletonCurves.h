#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton_json {

// What a key's value may be.
enum class Value { Number, NumberOrPair, Pair };

// Readers of key lists; each fills `error` with `where` and the fault and returns false.
bool ReadCurve(const nlohmann::json& j, float duration, Value kind, std::vector<SkeletonData::Key>& out,
               std::string& error, const std::string& where);
bool ReadSprites(const nlohmann::json& j, float duration, std::vector<SkeletonData::SpriteKey>& out,
                 std::string& error, const std::string& where);
// "#RRGGBB" or "#RRGGBBAA".
bool ReadColor(const nlohmann::json& j, Color& out, std::string& error, const std::string& where);
// "parts": a list of part objects; unknown members are warned about under `file`.
bool ReadParts(const nlohmann::json& j, float duration, std::vector<SkeletonData::Part>& out,
               std::string& error, const std::string& where, const std::string& file);

}  // namespace engine::skeleton_json
