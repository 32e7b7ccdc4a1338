/*
 * Builds the warnings Param::Get logs before it returns its fallback, naming the entry's index and
 * the type wanted.
 */
#include "frame/Param.h"

#include "engine/core/Log.h"
#include "frame/Util.h"

namespace bm {

void Param::LogMissing(std::size_t i, std::size_t size, const std::type_info& wanted) {
  engine::Log::Warning("event param " + std::to_string(i) + " missing (" + std::to_string(size) +
                       " given), wanted " + Util::TypeName(wanted));
}

void Param::LogWrongType(std::size_t i, const std::type_info& held, const std::type_info& wanted) {
  // An empty std::any reports typeid(void), so that case is worded as "nothing" instead of a type
  // name.
  engine::Log::Warning("event param " + std::to_string(i) + " holds " +
                       (held == typeid(void) ? std::string("nothing") : Util::TypeName(held)) + ", wanted " +
                       Util::TypeName(wanted));
}

}  // namespace bm
