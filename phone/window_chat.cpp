#include "phone/window_chat.h"

#include <algorithm>

#include "engine/tween/shortcuts.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "foundation/text_count.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "phone/phone_setting.h"
#include "platform/ads/ad_manager.h"
#include "ui/sound_manager.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"
#include "ui/window_manager.h"

namespace {

// Where the portrait holders rest while their role speaks, and where they wait off stage.
constexpr float kHolderY = -330;
constexpr float kSpeakingX[2] = {-40, 40};
constexpr float kAwayX[2] = {-200, 200};
// Added to a name's width for the plate behind it.
constexpr float kPlatePadding = 60;
constexpr float kPlateTime = 0.1f;
// After a line starts, taps wait this long beyond the portrait animations.
constexpr float kTouchDelayExtra = 0.1f;

Window_Chat* OpenChatWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_Chat>(WindowName::Window_Chat) : nullptr;
}

// The tint of the role that listens: a light grey, so the face keeps its colour and only steps
// back (a darker grey read as another skin).
const engine::Color kListening{0.78f, 0.78f, 0.8f, 1.0f};

// The continue mark shows only once a tap would go on: the line typed and the lock-out over.
void ShowCursorWhenReady(Window_Chat* w) {
  // The mark's picture is switched, not its object: the bobbing runs on as before.
  if (engine::RectTransform* cursor = w->m_CursorTrans.Get())
    if (auto* mark = cursor->gameObject()->GetComponent<engine::Image>())
      mark->SetEnabled(!w->m_IsTypeWord && w->TouchEnable);
}

void SetAlphaNow(engine::Image* image, float alpha) {
  engine::Color c = image->color;
  c.a = alpha;
  image->color = c;
}

}  // namespace

// ---- the two entries ----

Window_Chat* Window_Chat::StartChat(const std::string& ParagraphId, std::function<void()> FinishedCallBack,
                                    bool IsSave) {
  Config_ChatDataInfo* paragraph = ParagraphId.empty() ? nullptr : GameDataManager::GetChatData(ParagraphId);
  if (!paragraph) {
    // An empty id is a paragraph the table lacks too: the warning and the caption say so.
    Log::w("=====没有对话ID=====:" + ParagraphId);
    if (UIRoot* root = UIRoot::Instance()) root->ShowTop("没有对话_ID:" + ParagraphId);
    if (FinishedCallBack) FinishedCallBack();
    return nullptr;
  }
  // The lines are copied before anything else runs: opening the window may reach code that
  // reloads the tables.
  const std::vector<std::string> lines = paragraph->ChatIDS;
  Window_Chat* window = OpenChatWindow();
  if (!window) {
    // No window to play in (the window manager has logged why): go on as if it was seen.
    if (FinishedCallBack) FinishedCallBack();
    return nullptr;
  }
  // One pending end callback for the game: a later dialogue replaces an earlier one's.
  m_FinishedCallBack = std::move(FinishedCallBack);
  // Set before the lines start, so a paragraph that ends at once leaves it false.
  isOpen = true;
  window->StartChat(ParagraphId, lines, IsSave);
  return window;
}

bool Window_Chat::ChargeStartChat(const std::string& ParagraphId, bool IsSave) {
  if (ParagraphId.empty() || GameDataManager::GetOpreationData("WatchChat" + ParagraphId)) return false;
  Config_ChatDataInfo* paragraph = GameDataManager::GetChatData(ParagraphId);
  if (!paragraph) return false;
  const std::vector<std::string> lines = paragraph->ChatIDS;
  Window_Chat* window = OpenChatWindow();
  if (!window) return false;
  window->StartChat(ParagraphId, lines, IsSave);
  return true;
}

void Window_Chat::SetFinishCallBack(std::function<void()> action) {
  if (!action) return;
  if (!m_FinishedCallBack) {
    m_FinishedCallBack = std::move(action);
    return;
  }
  m_FinishedCallBack = [first = std::move(m_FinishedCallBack), second = std::move(action)] {
    first();
    second();
  };
}

// ---- the window ----

void Window_Chat::Init(WindowName Name) {
  WindowBase::Init(Name);
  if (engine::RectTransform* cursor = m_CursorTrans.Get(); cursor && !m_CursorTween.valid()) {
    m_CursorTween = engine::DOAnchorPosY(cursor, -50, 0.5f)
                        .SetEase(engine::Ease::Linear)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .SetAutoKill(false)
                        .Paused();
  }
  RefreshButtonText();
  PhoneSetting::ChangeLanguageEvent.RemoveOwner(this);
  PhoneSetting::ChangeLanguageEvent.Add(engine::Ref<engine::Object>(this), [this] { RefreshButtonText(); });
}

void Window_Chat::RefreshButtonText() {
  if (engine::Text* caption = m_BtnText.Get()) Extension::SetText(caption, TextID::BtnSkip);
}

void Window_Chat::StartChat(const std::string& ParagraphId, const std::vector<std::string>& ChatTextsId, bool IsSave) {
  m_ParagraphId = ParagraphId;
  m_TextsId = ChatTextsId;
  m_IsSave = IsSave;
  m_NowIndex = 0;
  m_LastRole = "";
  m_Running = true;
  // A restart takes no taps until its own first line is up.
  m_IsBegin = false;
  StopCoroutine(m_StartRoutine);
  if (AdManager* ads = AdManager::Instance()) ads->HideBannerAd();
  // The dialogue stands over any open close-up: its skip is the one way on while it plays.
  if (UIRoot* root = UIRoot::Instance()) root->ShowCloseMarks(false);
  if (m_TextsId.empty()) {
    Log::Fault(FaultKind::Content, "Window_Chat", "the paragraph " + ParagraphId + " has no lines; it ends at once");
    Close();
    return;
  }
  // The speakers' portraits are decoded off the main thread while the window opens.
  std::vector<std::string> portraits;
  for (const std::string& id : m_TextsId)
    if (std::string portrait = LanguageManager::GetChatPortrait(id);
        !portrait.empty() && std::find(portraits.begin(), portraits.end(), portrait) == portraits.end())
      portraits.push_back(std::move(portrait));
  AssetBundleManager::PreloadSprites(std::move(portraits));
  m_StartRoutine = StartCoroutine(StartRoutine());
}

engine::Routine Window_Chat::StartRoutine() {
  if (m_CursorTween.valid()) m_CursorTween.Play();
  co_await engine::NextFrame();
  // The common dialog (a clue's card, a question) lies in front: the first line waits for it to
  // go, so that it is not typed out unseen and the tap that meets the card's end does not end it.
  while (CommonDialogOpen()) co_await engine::NextFrame();
  SetContentText();
  m_IsBegin = true;
}

bool Window_Chat::CommonDialogOpen() {
  WindowManager* wm = WindowManager::Instance();
  WindowBase* dialog = wm ? wm->FindWindow(WindowName::Window_CW) : nullptr;
  return dialog && dialog->gameObject()->activeInHierarchy();
}

engine::Image* Window_Chat::SlotImage(size_t slot) const {
  return slot < m_ChImages.size() ? m_ChImages[slot].Get() : nullptr;
}
engine::RectTransform* Window_Chat::SlotHolder(size_t slot) const {
  return slot < m_ChPar.size() ? m_ChPar[slot].Get() : nullptr;
}
engine::RectTransform* Window_Chat::SlotPlate(size_t slot) const {
  return slot < m_ChNameBgTrans.size() ? m_ChNameBgTrans[slot].Get() : nullptr;
}

void Window_Chat::SetPlateWidth(size_t slot, float width) {
  if (engine::RectTransform* plate = SlotPlate(slot)) plate->SetSizeDelta({width, plate->sizeDelta().y});
}

void Window_Chat::SetContentText() {
  TouchEnable = false;
  ShowCursorWhenReady(this);
  const unsigned serial = ++m_LineSerial;
  const std::string& lineId = m_TextsId[static_cast<size_t>(m_NowIndex)];
  std::string name, role, imageId, face;
  const std::string text = LanguageManager::GetChatText(lineId, name, role, imageId, face);

  if (m_NowIndex == 0) m_FirstRole = role;
  const size_t slot = role == m_FirstRole ? 0 : 1;
  std::shared_ptr<engine::Sprite> sprite;
  if (!imageId.empty()) sprite = AssetBundleManager::GetSprite(imageId + "_" + face);

  if (role == m_LastRole || m_NowIndex == 0) {
    EnterRole(slot, sprite);
  } else {
    const size_t lastSlot = m_LastRole == m_FirstRole ? 0 : 1;
    engine::Ref<Window_Chat> self(this);
    ExitRole(lastSlot, [self, serial, slot, sprite] {
      if (Window_Chat* w = self.Get(); w && w->m_LineSerial == serial) w->EnterRole(slot, sprite);
    });
  }

  // The lock-out belongs to this line: a line started meanwhile keeps its own.
  engine::Ref<Window_Chat> self(this);
  if (Q_SDK::DelayCallAction* delay = Q_SDK::DelayCallAction::Instance()) {
    delay->DelayStart(m_TouchInterval + kTouchDelayExtra, [self, serial] {
      if (Window_Chat* w = self.Get(); w && w->m_LineSerial == serial) {
        w->TouchEnable = true;
        ShowCursorWhenReady(w);
      }
    });
  }

  if (slot < m_ChNameTexts.size()) {
    if (engine::Text* nameText = m_ChNameTexts[slot].Get()) {
      nameText->SetText(name);
      const float width = name.empty() ? 0 : nameText->preferredWidth() + kPlatePadding;
      // The name keeps its whole width from the plate's fixed edge, so the growing plate uncovers
      // it from there on and never shows a cut middle of it.
      nameText->rectTransform()->SetSizeDelta({width, nameText->rectTransform()->sizeDelta().y});
      if (engine::RectTransform* plate = SlotPlate(slot)) {
        engine::Tweens::Kill(engine::TweenTarget::Of(plate));
        if (name.empty()) {
          SetPlateWidth(slot, 0);
        } else {
          engine::DOSizeDelta(plate, {width, plate->sizeDelta().y}, kPlateTime);
        }
      }
    }
  }

  if (m_TypeTween.valid()) m_TypeTween.Kill();
  if (engine::Text* content = m_ContentText.Get()) {
    content->SetText("");
    const float duration = m_PerWordSpeed * static_cast<float>(TextCount::Utf16Units(text));
    m_TypeTween = engine::DOText(content, text, duration, true, engine::ScrambleMode::None)
                      .SetEase(engine::Ease::Linear)
                      .OnComplete([self] {
                        if (Window_Chat* w = self.Get()) {
                          w->m_IsTypeWord = false;
                          ShowCursorWhenReady(w);
                        }
                      });
  }

  m_IsTypeWord = true;
  ShowCursorWhenReady(this);
  m_NowIndex += 1;
  m_LastRole = role;
}

void Window_Chat::EnterRole(size_t slot, const std::shared_ptr<engine::Sprite>& sprite) {
  if (engine::Image* image = SlotImage(slot)) {
    image->sprite = sprite;
    if (sprite) engine::DOColor(image, engine::Color::white(), m_TouchInterval);
    else SetAlphaNow(image, 0);
    engine::DOScale(image->rectTransform(), engine::Vector3{1.1f, 1.1f, 1}, m_TouchInterval)
        .SetEase(engine::Ease::InQuad);
  }
  if (engine::RectTransform* holder = SlotHolder(slot)) {
    engine::DOLocalMove(holder, engine::Vector3{kSpeakingX[slot], kHolderY, 0}, m_TouchInterval)
        .SetEase(engine::Ease::OutCubic);
  }
}

void Window_Chat::ExitRole(size_t slot, std::function<void()> then) {
  engine::Image* image = SlotImage(slot);
  if (image) {
    if (image->sprite) engine::DOColor(image, kListening, m_TouchInterval);
    else SetAlphaNow(image, 0);
  }
  SetPlateWidth(slot, 0);
  if (image) {
    engine::DOScale(image->rectTransform(), engine::Vector3{0.9f, 0.9f, 1}, m_TouchInterval)
        .SetEase(engine::Ease::Linear)
        .OnComplete(std::move(then));
  } else if (then) {
    // A slot without its image still hands over to the next speaker.
    then();
  }
  if (engine::RectTransform* holder = SlotHolder(slot)) {
    engine::DOLocalMove(holder, engine::Vector3{kAwayX[slot], kHolderY, 0}, m_TouchInterval)
        .SetEase(engine::Ease::OutQuad);
  }
}

void Window_Chat::Btn_ContentClick() {
  if (!m_IsBegin) return;
  if (m_IsTypeWord) {
    if (m_TypeTween.valid()) m_TypeTween.Complete(true);
    m_IsTypeWord = false;
    ShowCursorWhenReady(this);
    return;
  }
  if (!TouchEnable) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(SoundName::button);
  if (m_NowIndex < static_cast<int>(m_TextsId.size())) SetContentText();
  else Close();
}

void Window_Chat::KillAnimations() {
  for (size_t slot = 0; slot < 2; ++slot) {
    if (engine::Image* image = SlotImage(slot)) {
      engine::Tweens::Kill(engine::TweenTarget::Of(image));
      engine::Tweens::Kill(engine::TweenTarget::Of(image->rectTransform()));
    }
    if (engine::RectTransform* holder = SlotHolder(slot)) engine::Tweens::Kill(engine::TweenTarget::Of(holder));
  }
  if (m_TypeTween.valid()) m_TypeTween.Kill();
  for (size_t slot = 0; slot < 2; ++slot)
    if (engine::RectTransform* plate = SlotPlate(slot)) engine::Tweens::Kill(engine::TweenTarget::Of(plate));
}

void Window_Chat::Close() {
  if (!m_Running) {
    WindowBase::Close();
    return;
  }
  m_Running = false;
  isOpen = false;
  m_FirstRole = "";
  if (m_IsSave) GameDataManager::SaveOperationData("WatchChat" + m_ParagraphId);
  m_IsBegin = false;
  StopCoroutine(m_StartRoutine);
  if (m_CursorTween.valid()) m_CursorTween.Pause();

  KillAnimations();
  m_IsTypeWord = false;
  for (size_t slot = 0; slot < 2; ++slot) {
    if (engine::Image* image = SlotImage(slot)) {
      SetAlphaNow(image, 0);
      image->sprite = nullptr;
    }
    if (slot < m_ChNameTexts.size())
      if (engine::Text* nameText = m_ChNameTexts[slot].Get()) nameText->SetText("");
    SetPlateWidth(slot, 0);
    if (engine::RectTransform* holder = SlotHolder(slot)) holder->SetAnchoredPosition({kAwayX[slot], kHolderY});
  }
  if (engine::Text* content = m_ContentText.Get()) content->SetText("");
  if (UIRoot* root = UIRoot::Instance()) root->ShowCloseMarks(true);

  WindowBase::Close();
  // Taken out before it runs, so a dialogue started inside it keeps its own callback.
  auto finished = std::move(m_FinishedCallBack);
  m_FinishedCallBack = nullptr;
  if (finished) finished();
}

void Window_Chat::BreakOff() {
  if (m_Running) {
    m_IsSave = false;
    m_FinishedCallBack = nullptr;
  }
  Close();
}

void Window_Chat::OnDestroy() {
  if (!m_Running) return;
  m_Running = false;
  isOpen = false;
  m_FinishedCallBack = nullptr;
  if (UIRoot* root = UIRoot::Instance()) root->ShowCloseMarks(true);
}

QUORVAN_COMPONENT(Window_Chat, WindowBase, FIELD(m_ChImages), FIELD(m_ChNameTexts), FIELD(m_ContentText),
                  FIELD(m_CursorTrans), FIELD(m_ChNameBgTrans), FIELD(m_ChPar), FIELD(m_PerWordSpeed),
                  FIELD(m_TouchInterval), FIELD(m_BtnText), METHOD(Btn_ContentClick));

namespace {
// The interface's dialogue link and the gameplay bases' dialogue call.
const UiLinks::Owner kChatUiLinks([] {
  UiLinks::StartChat = [](const std::string& paragraph, std::function<void()> finished, bool save) {
    Window_Chat::StartChat(paragraph, std::move(finished), save);
  };
});
[[maybe_unused]] const bool kChatUiCalls = (UiLinks::Game::StartChat = &Window_Chat::StartChat, true);
}  // namespace
