#pragma once
// The mail page of the phone.
#include <string>
#include <vector>

#include "engine/engine.h"

class Window_Phone;

class PhoneMailWindow : public engine::Behaviour {
 public:
  static PhoneMailWindow* Instance() { return s_instance.Get(); }
  // Becomes the instance and rebuilds the list from the chapter's mail archive.
  void Init(Window_Phone* phone);
  // A mail not yet listed is added and recorded as unopened; a listed one changes nothing.
  void AddMail(const std::string& name);
  // Whether a listed mail is unopened.
  bool CheckNew() const;
  void ClearData();

  std::vector<std::string> m_MailList;

  static void ResetForTests() { s_instance = nullptr; }

 private:
  static inline engine::Ref<PhoneMailWindow> s_instance;
};
