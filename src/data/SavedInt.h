#pragma once
#include <climits>
#include <cstdint>

namespace bm {

// A saved value as a 32-bit int: false for anything else (text, 1.5, or a
// number past the int range, which nlohmann would quietly cut to fit).
template <class Json>
bool ReadSavedInt(const Json& value, int& out) {
  if (!value.is_number_integer()) return false;
  if (value.is_number_unsigned()
          ? value.template get<uint64_t>() > static_cast<uint64_t>(INT_MAX)
          : value.template get<int64_t>() < INT_MIN || value.template get<int64_t>() > INT_MAX)
    return false;
  out = value.template get<int>();
  return true;
}

}  // namespace bm
