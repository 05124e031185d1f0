/*
 * Keeps the list of received mails, the sliding panel that shows one of them, and the saved opened
 * state behind both. Init rebuilds the rows from the saved archive, AddMail appends one at run
 * time, and a row's click comes back through Btn_OpenMail, which fills the panel and saves the
 * mail as opened. The envelopes are redrawn from that saved state in CheckNew, not at the moment
 * it is saved.
 */
#include "phone/phone_mail_window.h"

#include <algorithm>

#include "engine/templates/template.h"
#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "foundation/text_count.h"
#include "gamedata/config_chat_data.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "phone/phone_mail.h"
#include "phone/window_phone.h"
#include "scenes/scene_links.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"

std::string PhoneMailWindow::Subject(const Config_ChatDataInfo& info) {
  return info.ChatIDS.empty() ? std::string() : LanguageManager::GetChatText(info.ChatIDS[0]);
}

std::string PhoneMailWindow::Body(const Config_ChatDataInfo& info) {
  return info.ChatIDS.size() < 2 ? std::string() : LanguageManager::GetChatText(info.ChatIDS[1]);
}

void PhoneMailWindow::Init(Window_Phone* phone) {
  // Old rows go first, so a second Init does not list the same mails twice.
  ClearData();
  s_instance = this;
  m_Phone = phone;
  RefreLanguage();
  if (const auto* mails = GameDataManager::GetArcMailData()) {
    // The ids are copied before a row is made, so the loop that calls AddRow does not walk the
    // archive itself.
    std::vector<std::string> ids;
    for (const auto& [id, state] : *mails) ids.push_back(id);
    for (const auto& id : ids) AddRow(id);
  }
}

// Null has two meanings: the paragraph is unknown and nothing was listed, or no row object could
// be made. In the second case the mail still enters m_Mails with an empty ref, so CheckNew counts
// it and AddMail sees it as a duplicate.
PhoneMail* PhoneMailWindow::AddRow(const std::string& name) {
  Config_ChatDataInfo* info = GameDataManager::GetChatData(name);
  if (!info) {
    Log::Fault(FaultKind::Content, "PhoneMailWindow", "no mail paragraph " + name);
    return nullptr;
  }
  PhoneMail* row = nullptr;
  if (engine::GameObject* prefab = m_MailObj.Get(); prefab && m_MailContainer) {
    engine::GameObject* go = engine::Instantiate(prefab, m_MailContainer.Get(), false);
    go->SetActive(true);
    row = go->GetComponent<PhoneMail>();
  }
  if (row) row->Init(info);
  m_Mails.emplace_back(name, engine::Ref<PhoneMail>(row));
  return row;
}

void PhoneMailWindow::AddMail(const std::string& name) {
  for (const auto& [id, row] : m_Mails)
    if (id == name) return;
  // Tested here as well as in AddRow, whose null does not tell the two cases apart: an unknown id
  // must not reach the save below.
  if (!GameDataManager::GetChatData(name)) {
    Log::Fault(FaultKind::Content, "PhoneMailWindow", "no mail paragraph " + name);
    return;
  }
  AddRow(name);
  // 0 records the mail as unopened; Btn_OpenMail later writes 1.
  GameDataManager::SaveMailData(name, 0);
}

void PhoneMailWindow::Btn_OpenMail(const std::string& name) {
  engine::RectTransform* panel = m_MailPanel.Get();
  if (panel) panel->gameObject()->SetActive(true);
  SoundManager::PlayBtnClick();
  if (m_TopText) Extension::SetText(m_TopText.Get(), "147");
  m_CurrentMailName = name;
  if (const Config_ChatDataInfo* info = GameDataManager::GetChatData(name)) {
    if (m_Title) m_Title->text = Subject(*info);
    if (m_MainText) m_MainText->text = Body(*info);
    // The text key is an m before the lower-cased id: an AttenID of AB looks up mab.
    if (m_AttenName) Extension::SetText(m_AttenName.Get(), "m" + TextCount::AsciiLower(info->AttenID));
  }
  if (m_OwnerName && m_Phone) Extension::SetText(m_OwnerName.Get(), "m" + TextCount::AsciiLower(m_Phone->m_PhoneOwner));
  if (panel) engine::DOLocalMove(panel, {0, 0, 0}, 0.3f);
  // The page's content fits the new text now, so the arrows below judge its real length.
  if (engine::ScrollRect* scroll = m_Scroll.Get())
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(scroll->content.Get());
  // Saved before the main window's CheckNew, so a check made there already finds this mail opened.
  GameDataManager::SaveMailData(name, 1);
  DataMgr::SaveDo("WatchMail" + name);
  if (Window_Main* bag = Window_Main::GetWindow()) bag->CheckNew();
  Check();
}

void PhoneMailWindow::Btn_CloseMailPanel() {
  SoundManager::PlayBtnClick();
  CloseMailPanel();
}

void PhoneMailWindow::CloseMailPanel() {
  engine::RectTransform* panel = m_MailPanel.Get();
  if (!panel || !panel->gameObject()->activeSelf()) return;
  // The slide ends 0.3 seconds later, when the panel may be gone, so the callback asks the ref
  // again instead of keeping the raw pointer.
  engine::Ref<engine::RectTransform> ref(panel);
  engine::DOLocalMove(panel, {500, 0, 0}, 0.3f).OnComplete([ref] {
    if (engine::RectTransform* p = ref.Get()) p->gameObject()->SetActive(false);
  });
}

void PhoneMailWindow::CloseMailPanelNow() {
  engine::RectTransform* panel = m_MailPanel.Get();
  if (!panel) return;
  // A slide still running is ended first, or it would go on moving the panel after the position
  // set below.
  engine::Tweens::Complete(engine::TweenTarget(panel), false);
  panel->SetLocalPosition({500, 0, 0});
  panel->gameObject()->SetActive(false);
}

bool PhoneMailWindow::CheckNew() {
  bool unopened = false;
  for (const auto& [id, row] : m_Mails) {
    const bool opened = GameDataManager::GetMailInfo(id) != 0;
    if (PhoneMail* r = row.Get()) r->SetOpened(opened);
    // There is no early exit, because the rows after the first unopened mail need their envelopes
    // too. Saved states 1, 0, 1 take the flag through false, true, true.
    unopened = unopened || !opened;
  }
  return unopened;
}

void PhoneMailWindow::RefreLanguage() {
  if (m_BackButtonText) Extension::SetText(m_BackButtonText.Get(), "155");
  if (m_OwnerTitle) Extension::SetText(m_OwnerTitle.Get(), "160");
  if (m_AttenTitle) Extension::SetText(m_AttenTitle.Get(), "159");
  for (const auto& [id, row] : m_Mails)
    if (PhoneMail* r = row.Get()) r->RefreLanguage();
}

void PhoneMailWindow::Check() {
  if (!m_Arrows) return;
  const engine::ScrollRect* scroll = m_Scroll.Get();
  // The position runs from 1 at the top to 0 at the end: at 0.5 the arrows show, at 0.03 they are
  // hidden. Without a scroll view they stay hidden.
  m_Arrows->SetActive(scroll && scroll->verticalNormalizedPosition() >= 0.05f);
}

void PhoneMailWindow::ClearData() {
  // A ref can be empty here, for a mail listed without a row.
  for (const auto& [id, row] : m_Mails)
    if (row) engine::Destroy(row->gameObject());
  m_Mails.clear();
  m_CurrentMailName.clear();
}

QUORVAN_COMPONENT(PhoneMailWindow, engine::Behaviour, FIELD(m_MailContainer), FIELD(m_MailObj), FIELD(m_MailPanel),
                  FIELD(m_TopText), FIELD(m_Title), FIELD(m_MainText), FIELD(m_AttenTitle), FIELD(m_AttenName),
                  FIELD(m_OwnerTitle), FIELD(m_OwnerName), FIELD(m_BackButtonText), FIELD(m_Scroll), FIELD(m_Arrows),
                  METHOD(Btn_OpenMail), METHOD(Btn_CloseMailPanel), METHOD(Check));

namespace {
// The main window delivers mails to this page.
[[maybe_unused]] const bool kMailSceneCalls = (
    SceneLinks::PhoneAddMail =
        [](const std::string& id) {
          // False means there is no page to take the mail. True says only that it was handed over,
          // even if AddMail then dropped it as listed or unknown.
          PhoneMailWindow* page = PhoneMailWindow::Instance();
          if (!page) return false;
          page->AddMail(id);
          return true;
        },
    true);
}  // namespace
