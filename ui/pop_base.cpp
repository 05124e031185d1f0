/*
 * Carries a close-up pop-up from button to screen and back: a button handler asks CanOpen, plays
 * the sound and hands the pop-up to PopMgr, which puts it under its holder and calls back Open;
 * closing goes through PopMgr to Close in the same way. Init has to run before the first opening,
 * because it records the parent that Close returns to. BagPopBase follows the same path for bag
 * items, and its Close also tells the bag whether the item is used up.
 */
#include "ui/pop_base.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "ui/pop_mgr.h"
#include "ui/postprocess_mgr.h"
#include "ui/sound_manager.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

void PopBase::Init(const std::vector<std::string>& /*parameters*/) {
  GameBase::Init();
  m_InitTransform = gameObject()->transform()->parent();
  m_Postprocess = GetComponent<ComponentPostprocessBase>();
}

std::string PopBase::PreconditionKey(GameBase* entry) { return UiLinks::Game::PreconditionKey(entry); }

// Entries in m_PreconditionOp decide alone when there are any; m_Precondition is read only when
// that list is empty, and with both empty the pop-up opens. One undone key is enough: with a done
// and b undone it opens, with both done it stays shut. An entry without a key is passed over in
// the first list but counts as undone in the second.
bool PopBase::CanOpen() {
  bool open = false;
  if (!m_PreconditionOp.empty()) {
    for (const auto& entry : m_PreconditionOp) {
      const std::string key = PreconditionKey(entry.Get());
      if (!key.empty() && !DataMgr::IsDo(key)) {
        open = true;
        break;
      }
    }
  } else if (!m_Precondition.empty()) {
    for (const auto& key : m_Precondition) {
      if (key.empty() || !DataMgr::IsDo(key)) {
        open = true;
        break;
      }
    }
  } else {
    open = true;
  }
  if (!open && !m_TopTip.empty())
    if (UIRoot* root = UIRoot::Instance()) root->ShowTop(m_TopTip);
  return open;
}

void PopBase::Btn_Open() {
  if (!CanOpen()) return;
  if (SoundManager* sound = SoundManager::Instance())
    sound->PlayEffect(m_OpenSoundName.empty() ? "button" : m_OpenSoundName);
  // Comes before OpenPop, so the camera effect is already switched when the opening starts.
  PostCheck();
  PopMgr::Instance()->OpenPop(this, "");
}

void PopBase::Btn_OpenNoAnim() {
  if (!CanOpen()) return;
  if (SoundManager* sound = SoundManager::Instance())
    sound->PlayEffect(m_OpenSoundName.empty() ? "button" : m_OpenSoundName);
  PostCheck();
  PopMgr::Instance()->OpenPopNoAnim(this, "");
}

void PopBase::Btn_Close() {
  // The notice is matched by the count PopMgr stored in topShownAtOpen_ at opening. Btn_CloseNow
  // leaves the notice alone and skips the fade.
  PopMgr::Instance()->PutAwayNoticeOf(this);
  PopMgr::Instance()->ClosePop(this, false);
}

void PopBase::Btn_CloseNow() { PopMgr::Instance()->ClosePop(this, true); }

void PopBase::Open() {
  engine::GameObject* go = gameObject();
  // The last sibling is drawn in front, and it is also the one PopFrame::Framed finds first, since
  // that searches from the end.
  go->SetAsLastSibling();
  go->SetActive(true);
  for (const auto& key : m_OpenOperation) DataMgr::SaveDo(key);
  // The last id in the list decides: once that dialogue is recorded as watched, none is started.
  if (m_OpenChatID.empty() || GameDataManager::GetOpreationData("WatchChat" + m_OpenChatID.back())) return;
  // Held as a reference that is tested again after the delay, because the pop-up may be destroyed
  // within the 0.3 s.
  engine::Ref<PopBase> self(this);
  DelayStart(0.3f, [self] {
    if (self) self->OpenStartChat();
  });
}

void PopBase::OpenStartChat() {
  // The index is set apart from the list, so it is checked here: with one id only 0 passes, and 1
  // is logged as a template fault.
  if (chat_index < 0 || chat_index >= static_cast<int>(m_OpenChatID.size())) {
    Log::Fault(FaultKind::Template, *this, "PopBase", "", "no opening dialogue at " + std::to_string(chat_index));
    return;
  }
  UiLinks::Game::Chat(m_OpenChatID[static_cast<size_t>(chat_index)], nullptr, true);
}

void PopBase::Close() {
  engine::GameObject* go = gameObject();
  go->SetActive(false);
  // Keeping the world placement recomputes the local scale from that of the holder it leaves,
  // which is why the scale is set back to 1 afterwards.
  go->transform()->SetParent(m_InitTransform.Get(), true);
  go->transform()->SetLocalScale({1, 1, 1});
}

// Without an effect of its own the pop-up stops the current one. StopPostpro keeps the main
// background's settings, so PopMgr can bring them back at closing.
void PopBase::PostCheck() {
  Log::i("关闭后处理!");
  if (ComponentPostprocessBase* own = m_Postprocess.Get()) own->StartPostprocess(nullptr);
  else if (PostprocessMgr* effects = PostprocessMgr::m_Instance.Get()) effects->StopPostpro();
}

void PopBase::ShowTopTip(const std::string& str) {
  if (UIRoot* root = UIRoot::Instance()) root->ShowTop(str);
}

void PopBase::ShowChat(const std::string& str) { UiLinks::Game::Chat(str, nullptr, true); }

void PopBase::ShowChat(const std::string& str, std::function<void()> action) {
  UiLinks::Game::Chat(str, std::move(action), true);
}

void PopBase::PlayEffect(const std::string& str) {
  if (str.empty()) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(str);
}

void PopBase::PlayEffect2(const std::string& str) {
  if (str.empty()) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect2(str);
}

void PopBase::StopEffect2() {
  if (SoundManager* sound = SoundManager::Instance()) sound->StopEffect2();
}

void PopBase::DelayDo(float delayTime, std::function<void()> callBack) { DelayStart(delayTime, std::move(callBack)); }

void PopBase::ShowBlack() {
  if (UIRoot* root = UIRoot::Instance()) root->ShowBlack(0, nullptr);
}

void PopBase::HideBlack() {
  if (UIRoot* root = UIRoot::Instance()) root->HideBlack(1, nullptr);
}

void PopBase::ShowChatOnce(const std::string& str) {
  if (DataMgr::IsDo("WatchChat" + str)) return;
  UiLinks::Game::Chat(str, nullptr, true);
}

// ---- BagPopBase ----

void BagPopBase::Init(const std::vector<std::string>& paramter) {
  PopBase::Init(paramter);
  if (!paramter.empty()) bagItemName_ = paramter.front();
  for (const auto& op : m_Operations)
    if (op) op->Init();
}

// Unlike the scene version it does not call PostCheck, so the camera effect in use stays on behind
// the bag pop-up.
void BagPopBase::Btn_Open() {
  if (!CanOpen()) return;
  if (SoundManager* sound = SoundManager::Instance())
    sound->PlayEffect(m_OpenSoundName.empty() ? "button" : m_OpenSoundName);
  PopMgr::Instance()->OpenPop(this, "");
}

void BagPopBase::Btn_Close() {
  PopMgr::Instance()->PutAwayNoticeOf(this);
  PopMgr::Instance()->CloseBagPop();
}

void BagPopBase::Close() {
  PopBase::Close();
  // Has to come before m_IsDelete is read below, since it is what sets the flag when the last
  // operation is done.
  ChargeDelete();
  if (bagItemName_.empty()) return;
  Window_Main* bag = UiLinks::Game::Bag();
  if (!bag) {
    Log::Fault(FaultKind::Program, *this, "BagPopBase", "", "no main window to hand back " + bagItemName_);
    return;
  }
  if (m_IsDelete) {
    // A copy of the name, so both calls get the same one even if the member changes during the
    // first.
    const std::string item = bagItemName_;
    UiLinks::Game::BagDeleteItem(bag, item);
    PopMgr::Instance()->DestroyBagPop(item);
  } else {
    UiLinks::Game::BagClosePop(bag, bagItemName_);
  }
}

void BagPopBase::ChargeDelete() {
  // With no operations the loop would find nothing undone and the item would be deleted at its
  // first closing.
  if (m_Operations.empty()) return;
  // An operation's value is the integer under its key; the operation gives its key.
  for (const auto& op : m_Operations) {
    std::string key;
    if (!op || !UiLinks::Game::OperationKey || !UiLinks::Game::OperationKey(op.Get(), key)) return;
    // Values 1 and 1 mark the item for deletion; 1 and 0, or 1 and 2, leave the flag as it was.
    if (DataMgr::GetInt(key, 0) != 1) return;
  }
  m_IsDelete = true;
}

// m_InitTransform, m_Postprocess and topShownAtOpen_ are not listed, as Init and PopMgr fill them
// in at run time.
QUORVAN_COMPONENT(PopBase, GameBase, FIELD(m_ShowFg), FIELD(m_IsMask), FIELD(m_OpenOperation), FIELD(m_OpenChatID),
                  FIELD(m_PreconditionOp), FIELD(m_Precondition), FIELD(m_TopTip), FIELD(m_OpenSoundName),
                  FIELD(chat_index), METHOD(Btn_Open), METHOD(Btn_OpenNoAnim), METHOD(Btn_Close), METHOD(Btn_CloseNow),
                  METHOD(ShowTopTip), METHOD(PlayEffect), METHOD(PlayEffect2), METHOD(StopEffect2), METHOD(ShowBlack),
                  METHOD(HideBlack), METHOD(ShowChatOnce));
QUORVAN_COMPONENT(BagPopBase, PopBase, FIELD(m_Operations), FIELD(m_IsDelete));
QUORVAN_COMPONENT(PanelPopBase, GameBase, FIELD(m_CompleteOpenTip));
