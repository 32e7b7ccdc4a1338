/*
 * Hands the stored user id and token, with both callbacks moved along, to the login check.
 */
#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "platform/LoginCheck.h"

namespace bm {

void LogicMgr::TavroLoginToServer(std::function<void()> call, std::function<void()> refused) {
  LoginCheck::Run(GameData::tavroUserId, GameData::tavroToken, std::move(call), std::move(refused));
}

}  // namespace bm
