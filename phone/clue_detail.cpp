/*
 * Shows one clue, inference or result row on a sliding panel, then decides on closing whether an
 * end dialogue follows. The Open overloads remember their row and share Show, which marks the row
 * read at once unless its dialogue is still unwatched. Close slides the panel out and ends in
 * AfterClosed; an Open that arrives during the slide gets there through FinishClosing instead. The
 * row pointers outlive the panel while a dialogue plays, and its callback uses them to tell
 * whether there is still something to mark.
 */
#include "phone/clue_detail.h"

#include <utility>

#include "engine/tween/shortcuts.h"
#include "gamedata/config_inference_data.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "phone/phone_clue_window.h"
#include "phone/window_chat.h"
#include "ui/sound_manager.h"

namespace {
// An empty id counts as nothing to watch, so a row without an end dialogue is marked read as soon
// as it is shown.
bool Unwatched(const std::string& endChat) { return !endChat.empty() && !DataMgr::IsDo("WatchChat" + endChat); }
}  // namespace

void ClueDetail::Show(const LanguageInfo& row, const std::string& title, const std::shared_ptr<engine::Sprite>& sprite,
                      engine::Vector2 frame, const std::string& endChat, std::function<void()> markRead) {
  gameObject()->SetActive(true);
  PhoneClueWindow::TakeTaps(gameObject(), true);
  // Paired with the false in the slide's OnComplete: the block lasts for the 0.15 s the panel
  // takes to arrive.
  PhoneClueWindow::BlockUITouch(true);
  SoundManager::PlayBtnClick();
  LanguageManager* lang = LanguageManager::Instance();
  if (m_Title) m_Title->text = title;
  if (m_Text && lang) m_Text->text = lang->GetClueText(&row);
  if (m_PicFrame) m_PicFrame->SetSizeDelta(frame);
  if (engine::Image* pic = m_Pic.Get()) {
    pic->sprite = sprite;
    // The picture is 8 smaller than its frame each way: a 400 x 400 frame holds 392 x 392.
    pic->rectTransform()->SetSizeDelta({frame.x - 8, frame.y - 8});
  }
  RefreLanguage();
  auto* rect = engine::RectTransform::Of(gameObject());
  engine::DOLocalMove(rect, {0, 0, 0}, 0.15f).SetEase(engine::Ease::OutQuad).OnComplete([] {
    PhoneClueWindow::BlockUITouch(false);
  });
  // With an unwatched dialogue the row stays unread here; the callback in AfterClosed marks it
  // later.
  if (!Unwatched(endChat)) {
    markRead();
    PhoneClueWindow::CheckMainLight();
  }
}

void ClueDetail::Open(ClueInfo* info) {
  // FinishClosing must run before the new row is stored, since AfterClosed reads the stored rows
  // and may forget them. If it starts the previous row's dialogue, this row is not opened.
  if (!info || FinishClosing()) return;
  m_ClueInfo = info;
  const std::string id = info->ID;
  Show(*info, LanguageManager::GetText1(id), info->m_Sprite, Window1, info->EndChat,
       [id] { GameDataManager::SaveClue(id, 1); });
}

void ClueDetail::Open(InferenceInfo* info) {
  if (!info || FinishClosing()) return;
  m_InferenceInfo = info;
  const std::string id = info->ID;
  Show(*info, LanguageManager::GetInferenceTitle(id), info->m_Sprite, Window1, info->EndChat,
       [id] { GameDataManager::SaveInference(id, 1); });
}

void ClueDetail::Open(ResultInfo* info) {
  if (!info || FinishClosing()) return;
  m_ResultInfo = info;
  const std::string id = info->ID;
  Show(*info, LanguageManager::GetText1(id), info->m_Sprite, Window2, info->EndChat,
       [id] { GameDataManager::SaveResult(id, 1); });
}

// Refreshes the back label only; title and text are looked up when a row is shown.
void ClueDetail::RefreLanguage() {
  if (engine::Text* back = m_BackText.Get()) Extension::SetText(back, "155");
}

void ClueDetail::Btn_Close() {
  SoundManager::PlayBtnClick();
  Close();
}

void ClueDetail::Close() {
  // A second call during the slide is ignored, so one closing leads to one AfterClosed.
  if (!gameObject()->activeSelf() || closing_) return;
  closing_ = true;
  PhoneClueWindow::TakeTaps(gameObject(), false);
  auto* rect = engine::RectTransform::Of(gameObject());
  engine::Ref<ClueDetail> self(this);
  engine::DOLocalMove(rect, {500, 0, 0}, 0.15f).SetEase(engine::Ease::OutQuad).OnComplete([self] {
    if (ClueDetail* detail = self.Get()) detail->AfterClosed();
  });
}

bool ClueDetail::FinishClosing() {
  if (!closing_) return false;
  // The slide is dropped and AfterClosed called directly, so the caller learns whether a dialogue
  // started.
  engine::Tweens::Kill(engine::TweenTarget(engine::RectTransform::Of(gameObject())), false);
  return AfterClosed();
}

bool ClueDetail::AfterClosed() {
  closing_ = false;
  if (m_Title) m_Title->text.clear();
  if (m_Text) m_Text->text.clear();
  if (m_Pic) m_Pic->sprite = nullptr;
  gameObject()->SetActive(false);
  // The first shown row with an unwatched end dialogue plays it; it is read once that closes.
  std::string endChat;
  std::function<void()> markRead;
  // More than one pointer can be set: a clue followed by an inference without a Close between them
  // keeps both, and the clue is then tested first.
  if (m_ClueInfo && Unwatched(m_ClueInfo->EndChat)) {
    endChat = m_ClueInfo->EndChat;
    // The id is copied because the row may be gone when the dialogue ends.
    markRead = [id = m_ClueInfo->ID] { GameDataManager::SaveClue(id, 1); };
  } else if (m_InferenceInfo && Unwatched(m_InferenceInfo->EndChat)) {
    endChat = m_InferenceInfo->EndChat;
    markRead = [id = m_InferenceInfo->ID] { GameDataManager::SaveInference(id, 1); };
  } else if (m_ResultInfo && Unwatched(m_ResultInfo->EndChat)) {
    endChat = m_ResultInfo->EndChat;
    markRead = [id = m_ResultInfo->ID] { GameDataManager::SaveResult(id, 1); };
  }
  if (endChat.empty()) {
    Forget();
    return false;
  }
  engine::Ref<ClueDetail> self(this);
  // The rows are not forgotten yet. If CloseNow clears them meanwhile, the callback finds three
  // null pointers and does nothing.
  Window_Chat::StartChat(
      endChat,
      [self, markRead] {
        // The board of a closed chapter is gone with its rows: nothing to mark.
        ClueDetail* detail = self.Get();
        if (!detail || (!detail->m_ClueInfo && !detail->m_InferenceInfo && !detail->m_ResultInfo)) return;
        markRead();
        PhoneClueWindow::CheckMainLight();
        if (PhoneClueWindow* board = PhoneClueWindow::Instance()) board->CheckEndEvent(nullptr);
        detail->Forget();
      },
      true);
  return true;
}

void ClueDetail::CloseNow() {
  engine::Tweens::Complete(engine::TweenTarget(engine::RectTransform::Of(gameObject())), false);
  closing_ = false;
  // The same place Close slides to, so the next Show brings the panel in from there.
  engine::RectTransform::Of(gameObject())->SetLocalPosition({500, 0, 0});
  if (m_Title) m_Title->text.clear();
  if (m_Text) m_Text->text.clear();
  if (m_Pic) m_Pic->sprite = nullptr;
  gameObject()->SetActive(false);
  Forget();
}

// Only drops the pointers; the panel does not own the rows.
void ClueDetail::Forget() {
  m_ClueInfo = nullptr;
  m_InferenceInfo = nullptr;
  m_ResultInfo = nullptr;
}

QUORVAN_COMPONENT(ClueDetail, engine::Behaviour, FIELD(Window1), FIELD(Window2), FIELD(m_Title), FIELD(m_PicFrame),
                  FIELD(m_Pic), FIELD(m_Text), FIELD(m_BackText), METHOD(Btn_Close));
