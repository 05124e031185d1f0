/*
 * Runs one contact's row: its name, a preview of a line from its latest thread, and a folding list
 * with a button per thread. A thread is known by its position in m_Infos, which the buttons hand
 * to Btn_OpenChat and on to PhoneChatsWindow. m_OpenAtten is shared between the rows and names the
 * unfolded one, so that opening a row can fold the other. Tweens on a row are killed before its
 * size or list position is changed by folding.
 */
#include "phone/phone_chats.h"

#include <algorithm>

#include "engine/templates/template.h"
#include "engine/tween/shortcuts.h"
#include "foundation/asset_bundle_manager.h"
#include "foundation/log.h"
#include "foundation/text_count.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "phone/phone_chat_sub.h"
#include "phone/phone_chats_window.h"
#include "phone/window_phone.h"
#include "scenes/mission_manager.h"
#include "ui/sound_manager.h"

// Falls back to the object's own rect when no field is set.
engine::RectTransform* PhoneChats::Row() {
  return m_RectTrans ? m_RectTrans.Get() : engine::RectTransform::Of(gameObject());
}

void PhoneChats::Init(const std::vector<std::string>& threads, int LastIndex, bool isrefre) {
  m_Infos = threads;
  const Config_ChatDataInfo* first = threads.empty() ? nullptr : GameDataManager::GetChatData(threads[0]);
  // The contact comes from the first thread alone, so the threads passed in must belong to one
  // contact.
  m_Contact = first ? first->AttenID : std::string();
  if (engine::Image* icon = m_Icon.Get()) icon->sprite = AssetBundleManager::GetSprite("m" + m_Contact + "icon");
  // A refresh builds a button for each thread, otherwise only the one at LastIndex is added.
  // Buttons already there are not removed, so a refresh is meant for a row without any.
  if (isrefre) {
    for (int i = 0; i < Count(); ++i) AddSubBtn(i);
  } else {
    AddSubBtn(LastIndex);
  }
  RefreLanguage();
}

// Takes the whole new list, of which index is a position; the preview is left until RefreLanguage
// runs.
void PhoneChats::AddSubBtn(const std::vector<std::string>& threads, int index) {
  m_Infos = threads;
  AddSubBtn(index);
}

void PhoneChats::AddSubBtn(int index) {
  if (index < 0 || index >= Count()) return;
  engine::GameObject* prefab = m_SubBtnObj.Get();
  engine::RectTransform* container = m_SubContainer.Get();
  if (!prefab || !container) return;
  engine::GameObject* go = engine::Instantiate(prefab, container, false);
  go->SetActive(true);
  auto* sub = go->GetComponent<PhoneChatSub>();
  if (sub) sub->m_ChatID = m_Infos[index];
  m_Subs.emplace_back(sub);
  if (auto* button = go->GetComponent<engine::Button>()) {
    engine::Ref<PhoneChats> self(this);
    // The button keeps the position, not the thread's id, so threads already in m_Infos must keep
    // their order when the list grows.
    button->onClick.AddListener(engine::Ref<engine::Object>(this), [self, index] {
      if (PhoneChats* row = self.Get()) row->Btn_OpenChat(index);
    });
  }
  if (auto* label = go->GetComponentInChildren<engine::Text>(true)) Extension::SetText(label, m_Infos[index]);
  // 60 units a button: three threads make a list 180 high.
  container->SetSizeDelta({container->sizeDelta().x, 60.0f * Count()});
  // Folded: the buttons wait above the row, behind its head.
  container->SetAnchoredPosition({0, FoldedSubY(Count())});
}

// Picks the paragraph to preview: the thread itself or, once a choice was made in it, the one
// WalkThread finds along the chosen branch.
std::string PhoneChats::PreviewParagraph(const std::string& lastThread) {
  const Config_ChatDataInfo* last = GameDataManager::GetChatData(lastThread);
  std::string id = lastThread;
  const int chosen = last ? PhoneChatsWindow::ChosenBranch(*last) : 0;
  if (chosen > 0) {
    // The branch is counted from 1, with 0 for no choice, hence the - 1. A paragraph passes as
    // read when its saved index reaches its last line, such as 4 of 5 lines; one without lines
    // does not pass.
    const std::string read = PhoneChatsWindow::WalkThread(last->NextID[chosen - 1], [](const Config_ChatDataInfo& p) {
      return !p.ChatIDS.empty() &&
             GameDataManager::GetArcPhoneChatsLastData(p.ID) >= static_cast<int>(p.ChatIDS.size()) - 1;
    });
    // An empty result keeps the thread's own id.
    if (!read.empty()) id = read;
  }
  Log::i("检查ID是 " + id);
  return id;
}

void PhoneChats::RefreLanguage() {
  if (engine::Text* name = m_NameText.Get()) {
    const RoleInfo* role = GameDataManager::GetRoleInfo(m_Contact);
    if (role) Extension::SetText(name, "m" + role->NameID);
    else name->text = "???";
  }
  if (m_Infos.empty()) return;
  const std::string id = PreviewParagraph(m_Infos.back());
  m_LastIndex = GameDataManager::GetArcPhoneChatsLastData(id);
  engine::Text* preview = m_LastText.Get();
  if (!preview) return;
  const Config_ChatDataInfo* p = GameDataManager::GetChatData(id);
  if (!p || p->ChatIDS.empty()) {
    preview->text.clear();
    return;
  }
  // The saved index is forced into the list: with 5 lines, -1 shows the first and 7 the last. The
  // return above rules out an empty list, for which the upper bound would be -1.
  const int at = std::clamp(m_LastIndex, 0, static_cast<int>(p->ChatIDS.size()) - 1);
  const std::string text = LanguageManager::GetChatText(p->ChatIDS[at]);
  // A picture line has no words to show, so a fixed label stands in for it.
  if (PhoneChatsWindow::IsPicture(text)) RefreImg();
  else ShowPreview(*preview, text);
}

void PhoneChats::ShowPreview(engine::Text& preview, const std::string& line) {
  // One line in the row: a longer one is cut where it still fits and ends with an ellipsis.
  preview.text = line;
  engine::RectTransform* rect = engine::RectTransform::Of(preview.gameObject());
  const float width = rect ? rect->rect().width : -1;
  // The text is set before this because preferredWidth measures it. A width of zero or less gives
  // nothing to fit to, and the line stays whole.
  if (width <= 0 || preview.preferredWidth() <= width) return;
  static const std::string kEllipsis = "\u2026";
  // Drops one code point at a time, so a multi-byte character is never split. A line of 11 is
  // tried with 10, then 9, down to the ellipsis alone.
  for (size_t n = TextCount::CodePoints(line); n > 0; --n) {
    preview.text = TextCount::FirstCodePoints(line, n - 1) + kEllipsis;
    if (preview.preferredWidth() <= width) return;
  }
}

void PhoneChats::RefreImg() {
  if (engine::Text* preview = m_LastText.Get()) Extension::SetText(preview, "150");
}

void PhoneChats::RefreMark() {
  const PhoneChatsWindow* page = PhoneChatsWindow::Instance();
  const std::string open = page ? page->GetUncompleteChat() : std::string();
  for (auto& ref : m_Subs)
    if (PhoneChatSub* sub = ref.Get()) {
      // With no uncompleted thread the marks are cleared on the whole row.
      if (!open.empty() && sub->m_ChatID == open) sub->Selecte();
      else sub->UnSelect();
    }
}

void PhoneChats::SetRedLight(bool lit) {
  if (m_RedLight) m_RedLight->SetActive(lit);
}

void PhoneChats::Btn_ShowSubMenu() {
  if (PhoneChatsWindow* page = PhoneChatsWindow::Instance()) page->CurrentAtten = m_Contact;
  // One row is unfolded at a time: a tap on the open row folds it, a tap on another folds the open
  // one and unfolds this.
  if (PhoneChats* open = m_OpenAtten.Get()) {
    if (open == this) {
      Log::i("收回同样的子菜单");
      m_OpenAtten = nullptr;
      HideSubMenuAnim();
      return;
    }
    Log::i("展示别的子菜单");
    open->HideSubMenuAnim();
  }
  m_OpenAtten = this;
  ShowSubMenuAnim();
}

void PhoneChats::Btn_OpenChat(int index) {
  SoundManager::PlayBtnClick();
  PhoneChatsWindow* page = PhoneChatsWindow::Instance();
  if (!page || index < 0 || index >= Count()) return;
  const std::string open = page->GetUncompleteChat();
  // While another thread is uncompleted the tapped one does not open; the mission's limit
  // paragraph is started instead. The uncompleted thread itself passes.
  if (!open.empty() && open != m_Infos[index]) {
    std::string limit;
    if (MissionManager* missions = MissionManager::Instance())
      if (MissionBase* now = missions->m_MissionNow.Get()) limit = now->m_LimitChatID;
    StartChat(limit, nullptr, true);
    return;
  }
  // Set before OpenChat, which is given only a position and not the contact it belongs to.
  page->CurrentAtten = m_Contact;
  page->OpenChat(index);
  if (PhoneChats* expanded = m_OpenAtten.Get()) expanded->HideSubMenuAnim();
  m_OpenAtten = nullptr;
}

// Stops the row's and the list's tweens, so that an old one does not pull against a new one or
// against sizes set at once.
void PhoneChats::KillTweens() {
  engine::Tweens::Kill(engine::TweenTarget(Row()), false);
  if (engine::RectTransform* c = m_SubContainer.Get()) engine::Tweens::Kill(engine::TweenTarget(c), false);
}

// The action runs when the list has arrived; without a container the row still grows, but the
// action is not called.
void PhoneChats::ShowSubMenuAnim(std::function<void()> action) {
  KillTweens();
  engine::DOSizeDelta(Row(), ExpandedSize(Count()), 0.2f);
  engine::RectTransform* container = m_SubContainer.Get();
  if (!container) return;
  engine::DOAnchorPos(container, {0, kExpandedSubY}, 0.2f).OnComplete([action] {
    if (action) action();
  });
}

void PhoneChats::HideSubMenuAnim(std::function<void()> action) {
  KillTweens();
  // Animated back to 500 wide, as the expanded row is; at once it is 480.
  engine::DOSizeDelta(Row(), {500, 80}, 0.2f);
  engine::RectTransform* container = m_SubContainer.Get();
  if (!container) return;
  engine::DOAnchorPos(container, {0, FoldedSubY(Count())}, 0.2f).OnComplete([action] {
    if (action) action();
  });
}

// Folds the open row without animation; a row destroyed meanwhile gives null and is only
// forgotten.
void PhoneChats::CollapseOpen() {
  if (PhoneChats* open = m_OpenAtten.Get()) open->HideSubMenuNow();
  m_OpenAtten = nullptr;
}

void PhoneChats::HideSubMenuNow() {
  // Must come first, or a running tween would overwrite the size and position set here.
  KillTweens();
  Row()->SetSizeDelta({480, 80});
  if (engine::RectTransform* container = m_SubContainer.Get()) container->SetAnchoredPosition({0, FoldedSubY(Count())});
}

QUORVAN_COMPONENT(PhoneChats, GameBase, FIELD(m_Icon), FIELD(m_NameText), FIELD(m_LastText), FIELD(m_RedLight),
                  FIELD(m_SubContainer), FIELD(m_SubBtnObj), FIELD(m_RectTrans), METHOD(Btn_ShowSubMenu),
                  METHOD(Btn_OpenChat), METHOD(HideSubMenuNow), METHOD(RefreLanguage), METHOD(RefreMark));
QUORVAN_COMPONENT(PhoneChatLabelPanel, engine::Behaviour);
