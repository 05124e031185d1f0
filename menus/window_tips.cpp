/*
 * Pages through a chapter's hints and sells the covered ones. Open loads the page list when the
 * chapter has changed, moves m_CurrentIndex to the first open page and draws it as bought, covered
 * or empty. From then on m_CurrentIndex is the lowest page the back arrow reaches, while
 * m_CurrentPageIndex is the page on screen. Buying runs through a callback given to Window_CW,
 * which records the id and reveals the hint. Close hides the arrows and covers the hint again, and
 * Open relies on that.
 */
#include "menus/window_tips.h"

#include "menus/menu_helpers.h"
#include <algorithm>

#include "engine/tween/shortcuts.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/delay_call_action.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/language_manager.h"
#include "gamedata/tip_manager.h"
#include "menus/window_cw.h"
#include "scenes/mission_manager.h"
#include "scenes/scene_links.h"
#include "ui/sound_manager.h"
#include "ui/window_manager.h"

namespace {

std::string TipWord(const std::string& id) {
  TipManager* tips = TipManager::Instance();
  return tips ? tips->GetTipWord(id) : std::string();
}

// Ends a tween still running on the image first; ShowHint's fade would otherwise go on writing the
// alpha after it was set here.
void SetAlpha(engine::Image* img, float a) {
  if (!img) return;
  engine::Tweens::Complete(engine::TweenTarget(img), true);
  img->color.a = a;
}

}  // namespace

Window_Tips* Window_Tips::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_Tips>(WindowName::Window_Tips) : nullptr;
}

void Window_Tips::Init(WindowName Name) {
  WindowBase::Init(Name);
  m_CurrentLoadChapterTips = -1;
  SetArrow(m_NextBtn.Get(), false);
  SetArrow(m_PreBtn.Get(), false);
}

// Null stands for no page. With three pages, indexes 0 to 2 give a row while -1 and 3 give null,
// so callers test the pointer instead of the range.
const TipsInfo* Window_Tips::Page(int index) const {
  return index >= 0 && index < static_cast<int>(m_MissionTips.size()) ? m_MissionTips[static_cast<size_t>(index)]
                                                                      : nullptr;
}

// Asks DataMgr about the parts between commas and stops at the first one not done. For "12,15" the
// first comma is at 2, so "12" is asked; start becomes 3, no comma follows, and the oversized
// length makes substr run to the end, giving "15".
bool Window_Tips::TipsCheck(const std::string& condition) const {
  size_t start = 0;
  for (;;) {
    const size_t comma = condition.find(',', start);
    if (!DataMgr::IsDo(condition.substr(start, comma - start))) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

bool Window_Tips::IsAlreadyBuy(const std::string& id) const {
  return std::find(m_AlreadyBuyTips.begin(), m_AlreadyBuyTips.end(), id) != m_AlreadyBuyTips.end();
}

// With pages 0 and 1 of three retired this gives 2; with all three retired it gives 3, which Page
// turns into null. A negative start counts as 0.
int Window_Tips::NextOpenPage(int from) const {
  int i = std::max(from, 0);
  while (i < static_cast<int>(m_MissionTips.size()) && TipsCheck(m_MissionTips[static_cast<size_t>(i)]->Condition)) ++i;
  return i;
}

void Window_Tips::InitTipsInfo() {
  const int chapter = MissionManager::GetNowChapter();
  TipManager* tips = TipManager::Instance();
  // Both lists are emptied first, so a missing tip manager or a chapter without rows gives the
  // empty book and not the last chapter's pages.
  m_MissionTips.clear();
  m_AlreadyBuyTips.clear();
  if (tips) {
    if (auto rows = tips->GetNowMissionAllTipsInfo(chapter)) m_MissionTips = *rows;
    m_AlreadyBuyTips = tips->GetMissionAreadyBuyTips(chapter);
  }
  abName = MissionManager::LoadNowChapterAsset("textures");
  m_CurrentIndex = NextOpenPage(0);
  m_CurrentPageIndex = m_CurrentIndex;
  m_CurrentLoadChapterTips = DataMgr::NowChapter();
}

void Window_Tips::RefreAlreadyTips() {
  if (TipManager* tips = TipManager::Instance())
    m_AlreadyBuyTips = tips->GetMissionAreadyBuyTips(DataMgr::NowChapter());
}

void Window_Tips::Open() {
  if (m_CurrentLoadChapterTips != DataMgr::NowChapter()) InitTipsInfo();
  isOpen = true;
  // Searches on from the old first page, so pages retired since the last opening are passed over.
  // The book reopens at the first open page, not at the one last viewed.
  m_CurrentIndex = NextOpenPage(m_CurrentIndex);
  m_CurrentPageIndex = m_CurrentIndex;
  if (const TipsInfo* page = Page(m_CurrentPageIndex)) {
    if (m_ClueImg) m_ClueImg->gameObject()->SetActive(true);
    if (IsAlreadyBuy(page->ID)) {
      ShowHintNow(page->ID);
      if (m_ClueText) m_ClueText->SetText(TipWord(page->ID));
      SetArrow(m_NextBtn.Get(), !IsLast(m_CurrentPageIndex));
    } else {
      // The arrows are left alone here: Init and Close have hidden them, so the reader can't page
      // past a hint not yet bought.
      HideHint();
      if (m_GetHintBtn) m_GetHintBtn->SetActive(true);
    }
    RefreLanguage();
  } else {
    ShowEmpty();
  }
  WindowBase::Open();
}

// HideHint covers the picture and clears the text, so it has to run before the mask is lifted and
// the empty-book words are written.
void Window_Tips::ShowEmpty() {
  HideHint();
  if (m_GetHintBtn) m_GetHintBtn->SetActive(false);
  SetArrow(m_NextBtn.Get(), false);
  SetArrow(m_PreBtn.Get(), false);
  if (m_ClueImg) m_ClueImg->gameObject()->SetActive(false);
  SetAlpha(m_Mask.Get(), 0);
  Extension::SetText(m_ClueText.Get(), "TipsEmpty");
}

// A price of 0 or less shows the free label alone. A price of 30 shows the two gold labels, the
// second reading "X 30".
void Window_Tips::RefreLanguage() {
  const TipsInfo* page = Page(m_CurrentPageIndex);
  if (!page) return;
  const bool free = page->UseGold <= 0;
  if (m_BtnFreeText) m_BtnFreeText->gameObject()->SetActive(free);
  if (m_BtnGoldText1) m_BtnGoldText1->gameObject()->SetActive(!free);
  if (m_BtnGoldText2) m_BtnGoldText2->gameObject()->SetActive(!free);
  if (free) {
    Extension::SetText(m_BtnFreeText.Get(), "167");
  } else {
    Extension::SetText(m_BtnGoldText1.Get(), "167");
    if (m_BtnGoldText2) m_BtnGoldText2->SetText("X " + std::to_string(page->UseGold));
  }
}

void Window_Tips::SetPicture(const TipsInfo* info) {
  engine::Image* img = m_ClueImg.Get();
  AssetBundleManager* assets = AssetBundleManager::Instance();
  if (img && info && assets) img->sprite = assets->LoadAsset<engine::Sprite>(abName, info->PicName);
}

void Window_Tips::SetArrow(engine::Image* arrow, bool shown) {
  if (arrow) arrow->SetEnabled(shown);
}

void Window_Tips::SetUsable(engine::Component* c, bool usable) {
  if (!c) return;
  if (auto* button = c->gameObject()->GetComponent<engine::Button>()) button->SetInteractable(usable);
}

void Window_Tips::SetButtonsUsable(bool usable) {
  SetUsable(m_NextBtn.Get(), usable);
  SetUsable(m_PreBtn.Get(), usable);
  SetUsable(m_CloseBtn.Get(), usable);
  SetUsable(m_CloseBtn2.Get(), usable);
}

void Window_Tips::Btn_NextPage() {
  menus::PlayButtonSound();
  SetUsable(m_NextBtn.Get(), false);
  const int candidate = NextOpenPage(m_CurrentPageIndex + 1);
  const TipsInfo* page = Page(candidate);
  if (!page) {
    SetUsable(m_NextBtn.Get(), true);
    return;
  }
  m_CurrentPageIndex = candidate;
  if (IsAlreadyBuy(page->ID)) {
    SetPicture(page);
    if (m_ClueText) m_ClueText->SetText(TipWord(page->ID));
  } else {
    // The picture of an unbought page is not loaded here; the opaque mask hides the old one until
    // ShowHint sets the new one.
    SetAlpha(m_Mask.Get(), 1);
    if (m_ClueText) m_ClueText->SetText("");
    SetArrow(m_NextBtn.Get(), false);
    if (m_GetHintBtn) m_GetHintBtn->SetActive(true);
  }
  if (IsLast(m_CurrentPageIndex)) SetArrow(m_NextBtn.Get(), false);
  SetArrow(m_PreBtn.Get(), true);
  SetUsable(m_NextBtn.Get(), true);
  RefreLanguage();
}

void Window_Tips::Btn_PrePage() {
  menus::PlayButtonSound();
  SetUsable(m_PreBtn.Get(), false);
  // Walks back over retired pages but not below m_CurrentIndex. With m_CurrentIndex 1, page 4
  // shown and 2 and 3 retired, it goes 3, 2, 1. From page 1 it starts at 0, and the max below
  // brings it back to 1.
  int page = m_CurrentPageIndex - 1;
  while (page > m_CurrentIndex && TipsCheck(m_MissionTips[static_cast<size_t>(page)]->Condition)) --page;
  page = std::max(page, m_CurrentIndex);
  const TipsInfo* info = Page(page);
  if (!info) {
    SetUsable(m_PreBtn.Get(), true);
    return;
  }
  m_CurrentPageIndex = page;
  if (m_CurrentPageIndex <= m_CurrentIndex) SetArrow(m_PreBtn.Get(), false);
  SetArrow(m_NextBtn.Get(), true);
  // The next arrow is shown only on a bought page, so the page behind is taken as bought and
  // uncovered without asking IsAlreadyBuy.
  SetAlpha(m_Mask.Get(), 0);
  if (m_GetHintBtn) m_GetHintBtn->SetActive(false);
  SetPicture(info);
  if (m_ClueText) m_ClueText->SetText(TipWord(info->ID));
  SetUsable(m_PreBtn.Get(), true);
  RefreLanguage();
}

void Window_Tips::Btn_GetHint() {
  menus::PlayButtonSound();
  const TipsInfo* page = Page(m_CurrentPageIndex);
  Window_CW* cw = page ? Window_CW::OpenWindow() : nullptr;
  if (!cw) return;
  // The dialog answers later, when this window may be gone or the page list reloaded, so the
  // callback holds a checked reference and copies of the id and index instead of the row pointer.
  engine::Ref<Window_Tips> self(this);
  const std::string id = page->ID;
  const int pageIndex = m_CurrentPageIndex;
  cw->ShowBuyTipConfirm(page->UseGold, [self, id, pageIndex] {
    if (!self) return;
    self->m_AlreadyBuyTips.push_back(id);
    self->SaveTipData(id);
    self->ShowHint(id);
    self->SetArrow(self->m_NextBtn.Get(), !self->IsLast(pageIndex));
    // Paging and closing are held for 1.8 s, just longer than the 1.75 s mask fade ShowHint
    // starts.
    self->SetButtonsUsable(false);
    if (Q_SDK::DelayCallAction* runner = Q_SDK::DelayCallAction::Instance())
      runner->DelayStart(1.8f, [self] {
        if (self) self->SetButtonsUsable(true);
      });
  });
}

void Window_Tips::SaveTipData(const std::string& id) { TipManager::AddUnLockTip(id, -1); }

void Window_Tips::ShowHint(const std::string& id) {
  if (m_GetHintBtn) m_GetHintBtn->SetActive(false);
  TipManager* tips = TipManager::Instance();
  SetPicture(tips ? tips->GetTipInfoByID(id) : nullptr);
  if (engine::Image* mask = m_Mask.Get()) engine::DOFade(mask, 0.0f, 1.75f);
  // The typing time grows with the text: 40 characters at the default 0.05 s take 2 s. typing_
  // keeps the tween so that HideHint can stop it.
  const std::string word = TipWord(id);
  if (engine::Text* text = m_ClueText.Get())
    typing_ = engine::DOText(text, word, m_PreWordTime * static_cast<float>(menus::CharCount(word)));
}

void Window_Tips::ShowHintNow(const std::string& id) {
  if (m_GetHintBtn) m_GetHintBtn->SetActive(false);
  TipManager* tips = TipManager::Instance();
  SetPicture(tips ? tips->GetTipInfoByID(id) : nullptr);
  SetAlpha(m_Mask.Get(), 0);
}

// The typing must be killed before the text is cleared, or its next step would write letters back.
// The picture stays, hidden under the mask.
void Window_Tips::HideHint() {
  if (typing_.valid()) typing_.Kill(false);
  SetAlpha(m_Mask.Get(), 1);
  if (m_ClueText) m_ClueText->SetText("");
}

bool Window_Tips::BuyCheck(const TipsInfo* info) const {
  return info && Page(m_CurrentPageIndex) && DataMgr::Gold() >= info->UseGold;
}

void Window_Tips::Close() {
  isOpen = false;
  if (m_GetHintBtn) m_GetHintBtn->SetActive(false);
  HideHint();
  SetArrow(m_NextBtn.Get(), false);
  SetArrow(m_PreBtn.Get(), false);
  WindowBase::Close();
}

void TipItem::InitTip(std::shared_ptr<engine::Sprite> pic, const std::string& nameId) {
  if (m_Icon) m_Icon->sprite = std::move(pic);
  m_NameId = nameId;
  RefershName();
  UnLockTip();
}

// Shows the price and its background, which the overload without a price hides through UnLockTip.
void TipItem::InitTip(std::shared_ptr<engine::Sprite> pic, const std::string& nameId, int price) {
  if (m_Icon) m_Icon->sprite = std::move(pic);
  m_NameId = nameId;
  RefershName();
  if (m_Price) {
    m_Price->gameObject()->SetActive(true);
    m_Price->SetText(std::to_string(price));
  }
  if (m_PriceBg) m_PriceBg->SetActive(true);
}

void TipItem::RefershName() { Extension::SetText(m_Name.Get(), m_NameId); }

void TipItem::UnLockTip() {
  if (m_Price) m_Price->gameObject()->SetActive(false);
  if (m_PriceBg) m_PriceBg->SetActive(false);
}

QUORVAN_COMPONENT(Window_Tips, WindowBase, FIELD(m_ClueImg), FIELD(m_ClueText), FIELD(m_GetHintBtn),
                  FIELD(m_BtnFreeText), FIELD(m_BtnGoldText1), FIELD(m_BtnGoldText2), FIELD(m_PreWordTime),
                  FIELD(m_Mask), FIELD(m_NextBtn), FIELD(m_PreBtn), FIELD(m_CloseBtn), FIELD(m_CloseBtn2),
                  METHOD(Btn_NextPage), METHOD(Btn_PrePage), METHOD(Btn_GetHint), METHOD(RefreAlreadyTips));
QUORVAN_COMPONENT(TipItem, engine::Behaviour, FIELD(m_Icon), FIELD(m_Name), FIELD(m_Price), FIELD(m_PriceBg));

namespace {
// The tutorial waits while the tips window is open; the main window's hint button opens it.
[[maybe_unused]] const bool kTipsSceneCalls = [] {
  // Set while statics are initialised; the bool exists only to make this lambda run. isOpen is
  // read anew at each call.
  SceneLinks::TipsIsOpen = [] { return Window_Tips::isOpen; };
  SceneLinks::OpenTips = [] { Window_Tips::OpenWindow(); };
  return true;
}();
}  // namespace
