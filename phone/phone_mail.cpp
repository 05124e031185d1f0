/*
 * Fills one list row from a chat paragraph and hands its click, as a mail id, to the mail page.
 */
#include "phone/phone_mail.h"

#include "gamedata/config_chat_data.h"
#include "gamedata/extension.h"
#include "phone/phone_mail_window.h"

void PhoneMail::Init(Config_ChatDataInfo* info) {
  // The row keeps the pointer, not a copy, so the table entry must outlive it: each language
  // change reads both texts from it again.
  m_Info = info;
  RefreLanguage();
}

void PhoneMail::RefreLanguage() {
  if (!m_Info) return;
  if (m_Title) m_Title->text = PhoneMailWindow::Subject(*m_Info);
  // The row's preview: cut with an ellipsis where it runs past its box (the mail reads whole).
  if (m_MainText) Extension::SetTextFitting(m_MainText.Get(), PhoneMailWindow::Body(*m_Info));
}

void PhoneMail::SetOpened(bool opened) {
  if (m_OpenIcon) m_OpenIcon->gameObject()->SetActive(opened);
  if (m_Icon) m_Icon->gameObject()->SetActive(!opened);
}

void PhoneMail::Btn_Open() {
  if (!m_Info) return;
  if (PhoneMailWindow* page = PhoneMailWindow::Instance()) page->Btn_OpenMail(m_Info->ID);
}

QUORVAN_COMPONENT(PhoneMail, engine::Behaviour, FIELD(m_Icon), FIELD(m_OpenIcon), FIELD(m_Title), FIELD(m_MainText),
                  METHOD(Btn_Open));
