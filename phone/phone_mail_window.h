#pragma once
// The mail page of the phone: the mails received in the chapter, each a chat paragraph read
// as a letter (line 0 the subject, line 1 the body, its contact the sender).
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"

class PhoneMail;
class Window_Phone;
struct Config_ChatDataInfo;

class PhoneMailWindow : public engine::Behaviour {
 public:
  static PhoneMailWindow* Instance() { return s_instance.Get(); }
  // Becomes the instance and rebuilds the list from the chapter's mail archive.
  void Init(Window_Phone* phone);
  // A mail not yet listed is added and recorded as unopened; a listed one changes nothing.
  // A mail without its paragraph row is logged and not listed.
  void AddMail(const std::string& name);
  void Btn_OpenMail(const std::string& name);
  void Btn_CloseMailPanel();
  void CloseMailPanel();
  void CloseMailPanelNow();
  // Refreshes the envelopes; true when a listed mail is unopened.
  bool CheckNew();
  void RefreLanguage();
  // Destroys every row.
  void ClearData();
  // The arrows show while there is more text below.
  void Check();
  // A mail's subject and body (empty when the paragraph has no such line).
  static std::string Subject(const Config_ChatDataInfo& info);
  static std::string Body(const Config_ChatDataInfo& info);

  engine::Ref<Window_Phone> m_Phone;
  // Mail id -> its row, in order of arrival.
  std::vector<std::pair<std::string, engine::Ref<PhoneMail>>> m_Mails;
  std::string m_CurrentMailName;
  engine::Ref<engine::RectTransform> m_MailContainer;
  engine::Ref<engine::GameObject> m_MailObj;
  engine::Ref<engine::RectTransform> m_MailPanel;
  engine::Ref<engine::Text> m_TopText;
  engine::Ref<engine::Text> m_Title;
  engine::Ref<engine::Text> m_MainText;
  engine::Ref<engine::Text> m_AttenTitle;
  engine::Ref<engine::Text> m_AttenName;
  engine::Ref<engine::Text> m_OwnerTitle;
  engine::Ref<engine::Text> m_OwnerName;
  engine::Ref<engine::Text> m_BackButtonText;
  engine::Ref<engine::ScrollRect> m_Scroll;
  engine::Ref<engine::GameObject> m_Arrows;

 private:
  PhoneMail* AddRow(const std::string& name);
  static inline StaticRef<PhoneMailWindow> s_instance;
};
