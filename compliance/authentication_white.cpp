/*
 * Loads the name and number list from a read-only resource; a missing or unparsable list is logged
 * by its path alone and becomes an empty one, while the lookup ignores its arguments and answers
 * false.
 */
#include "compliance/authentication_white.h"

#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "foundation/log.h"

AuthenticationWhite AuthenticationWhite::Load() {
  constexpr const char* kPath = "Cfg/AuthenticationWhiteList";
  auto text = engine::Resources::Load<engine::TextAsset>(kPath);
  // Identity data: a faulty list is reported without its texts.
  auto list = text ? Quorvan::Core::JsonUtil::FromJsonPrivate<AuthenticationWhite>(text->text(), kPath) : std::nullopt;
  if (!list) {
    Log::Fault(FaultKind::Content, "AuthenticationWhite", std::string("no white list at ") + kPath);
    return {};
  }
  return std::move(*list);
}

bool AuthenticationWhite::CheckIsInWhiteList(const std::string&, const std::string&) const { return false; }
