/*
 * Looks up the key with GameConfig::GetContext once, in Start, so a key changed later does not
 * alter the text.
 */
#include "frame/ui/Language.h"

#include "data/GameConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace bm {

void Language::Start() {
  auto* text = node()->GetComponent<engine::Text>();
  if (!text) {
    engine::Log::Warning("Language \"" + key + "\" on " + node()->Path() + ": the node has no text");
    return;
  }
  text->text = GameConfig::GetContext(key);
}

}  // namespace bm
