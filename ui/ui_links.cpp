/*
 * Carries calls from the interface to whichever part has set the link, and falls back to the
 * sound, language or saved-data code when such a link is unset. Owner objects register their
 * install functions when they are built, Install() runs those functions to fill the links, and
 * Reset() empties the links again.
 */
#include "ui/ui_links.h"

#include <set>
#include <vector>

#include "foundation/log.h"
#include "foundation/static_state.h"
#include "gamedata/data_mgr.h"
#include "gamedata/language_manager.h"
#include "ui/sound_manager.h"

void UiLinks::Effect(const std::string& name) {
  if (PlayEffect) PlayEffect(name);
  else if (SoundManager* s = SoundManager::Instance()) s->PlayEffect(name);
}

void UiLinks::ResumeMusic() {
  if (PlayBGM) PlayBGM();
  else if (SoundManager* s = SoundManager::Instance()) s->PlayBGM();
}

void UiLinks::PauseMusic() {
  if (PauseBGM) PauseBGM();
  else if (SoundManager* s = SoundManager::Instance()) s->PauseBGM();
}

std::string UiLinks::Text(const std::string& id) { return GetText ? GetText(id) : LanguageManager::GetText1(id); }

bool UiLinks::Done(const std::string& key) { return IsDo ? IsDo(key) : DataMgr::IsDo(key); }

namespace {
std::set<std::string>& Warned() {
  static std::set<std::string> names;
  return names;
}
// A new process has said nothing yet.
[[maybe_unused]] const bool kWarnedRegistered =
    quorvan::StaticState::Register("UiLinks::WarnUnset", [] { Warned().clear(); });
}  // namespace

void UiLinks::WarnUnset(const char* name, engine::SourceLocation where) {
  // insert().second is true only for a name not seen before, so later taps on the same unset link
  // log nothing.
  if (Warned().insert(name).second)
    Log::Fault(FaultKind::Program, "UiLinks", std::string(name) + " is not set yet: the tap takes its fallback", where);
}

namespace {
std::vector<void (*)()>& Owners() {
  // A local static is made on first use, so an Owner built during another source's start-up finds
  // the list ready.
  static std::vector<void (*)()> owners;
  return owners;
}
}  // namespace

Window_Chat* UiLinks::Game::Chat(const std::string& paragraph, std::function<void()> finished, bool save) {
  if (StartChat) return StartChat(paragraph, std::move(finished), save);
  // finished is still whole here: it was moved only in the branch that has returned.
  if (finished) finished();
  return nullptr;
}

std::string UiLinks::Game::PreconditionKey(GameBase* entry) {
  std::string key;
  if (!entry) return key;
  if (OperationKey && OperationKey(entry, key)) return key;
  if (LockKey && LockKey(entry, key)) return key;
  return "";
}

UiLinks::Owner::Owner(void (*install)()) { Owners().push_back(install); }

void UiLinks::Install() {
  for (void (*install)() : Owners()) install();
}

// The registered owners and the pointers in Game are kept, so Install() can fill the links again.
void UiLinks::Reset() {
  Warned().clear();
  GetText = nullptr;
  IsDo = nullptr;
  StartChat = nullptr;
  CheckChatEnd = nullptr;
  AskSkipAnim = nullptr;
  PlayEffect = nullptr;
  PlayBGM = nullptr;
  PauseBGM = nullptr;
  SetCanTouch = nullptr;
  SetCanUITouch = nullptr;
  ShowTop = nullptr;
  ShowTopID = nullptr;
  ShowFloatingText = nullptr;
  ShowMidText = nullptr;
  TapOperationItem = nullptr;
  OperationValue = nullptr;
  LockSolved = nullptr;
}
