#pragma once
#include <string>

namespace engine {

// The language of the user's first preferred locale ("id", "zh", ...), lower case;
// "" when the system names none.
std::string SystemLanguage();

}  // namespace engine
