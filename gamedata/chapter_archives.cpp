/*
 * Keeps a chapter's bag, clue board, mails and phone chats in memory and writes changes through to
 * their files. A change is made to the list or dictionary first and SaveData follows, since it
 * writes the object as it stands at that moment. The clearing methods also name the emptied fields
 * to FileManager::ForgetKept before they save. Lookups answer false or 0 for an absent key and
 * leave the data alone, except GetChatLastIndexByName, which enters the key.
 */
#include "gamedata/chapter_archives.h"

#include <algorithm>

#include "foundation/log.h"

// ---- bag ----------------------------------------------------------------------------------
void Archive_BagData::AddBagData(const std::string& BagName) {
  // Repeats are kept: adding the same name twice gives two entries.
  m_BagData.push_back(BagName);
  SaveData();
}

bool Archive_BagData::RemoveBagData(const std::string& BagName) {
  auto it = std::find(m_BagData.begin(), m_BagData.end(), BagName);
  // Takes out the first match only: from two entries "key" one remains, and HaveBagData still
  // answers true. The end test is needed because erasing end() is undefined.
  if (it != m_BagData.end()) m_BagData.erase(it);
  SaveData();
  return true;
}

bool Archive_BagData::HaveBagData(const std::string& BagName) const {
  return std::find(m_BagData.begin(), m_BagData.end(), BagName) != m_BagData.end();
}

// ---- clue board ---------------------------------------------------------------------------
void Archive_ClueData::AddClueData(const std::string& Name, int value) {
  // The value is what ClueISDo tests: 0 enters the clue as not yet done, anything else as done.
  m_ClueData.set(Name, value);
  SaveData();
}
void Archive_ClueData::AddInferenceData(const std::string& Name, int value) {
  m_InferenceData.set(Name, value);
  SaveData();
}
void Archive_ClueData::AddResultData(const std::string& Name, int value) {
  m_ResultData.set(Name, value);
  SaveData();
}
bool Archive_ClueData::RemoveClueData(const std::string& BagName) {
  // An absent name is not reported: the result is true either way.
  m_ClueData.erase(BagName);
  SaveData();
  return true;
}
bool Archive_ClueData::RemoveInferenceData(const std::string& Name) {
  m_InferenceData.erase(Name);
  SaveData();
  return true;
}
void Archive_ClueData::ClearClueData() {
  m_ClueData.clear();
  // Comes before the save, as in the other clearing methods here, and names just the field emptied
  // above.
  FileManager::ForgetKept(m_DataFileName, {"m_ClueData"});
  SaveData();
}
void Archive_ClueData::ClearInferenceData() {
  m_InferenceData.clear();
  FileManager::ForgetKept(m_DataFileName, {"m_InferenceData"});
  SaveData();
}
void Archive_ClueData::ClearData() {
  m_ClueData.clear();
  m_InferenceData.clear();
  m_ResultData.clear();
  FileManager::ForgetKept(m_DataFileName, {"m_ClueData", "m_InferenceData", "m_ResultData"});
  SaveData();
}
void Archive_ClueData::AddItemTip(const std::string& id) {
  // Not checked for repeats; a caller that wants an id once asks HasItemTip first.
  m_ItemTipsData.push_back(id);
  SaveData();
}
bool Archive_ClueData::HasItemTip(const std::string& id) const {
  return std::find(m_ItemTipsData.begin(), m_ItemTipsData.end(), id) != m_ItemTipsData.end();
}

// ---- mails --------------------------------------------------------------------------------
void Archive_MailData::AddMailData(const std::string& MailName, int i) {
  if (MailName.empty()) return;
  // The pointer leads into the dictionary, so the state changes in place. For example, a first
  // call with i = 1 stores 0, and a second call with 1 finds the entry and stores 1.
  if (int* state = m_MailData.find(MailName)) *state = i;
  else m_MailData.set(MailName, 0);
  SaveData();
}

int Archive_MailData::GetMailInfoByName(const std::string& Name) const {
  const int* state = m_MailData.find(Name);
  // An unknown mail reads the same as an unread one; HasMailByName tells them apart.
  return state ? *state : 0;
}

void Archive_MailData::ClearAll() {
  m_MailData.clear();
  FileManager::ForgetKept(m_DataFileName, {"m_MailData"});
  SaveData();
}

// ---- phone chats --------------------------------------------------------------------------
void Archive_PhoneChatData::AddPhoneChatData(const std::string& AttenName, const std::string& ChatsName) {
  if (AttenName.empty() || ChatsName.empty()) return;
  // Only a new contact's first paragraph is entered in m_PhoneChatCheckData. Delivering p1 and
  // then p2 to a new contact leaves the list p1, p2 and a check entry for p1 alone.
  if (auto* list = m_PhoneChatsData.find(AttenName)) {
    list->push_back(ChatsName);
  } else {
    m_PhoneChatsData.set(AttenName, {ChatsName});
    // Paragraph ids are unique in the chat table; a repeat is a data error, and the entry
    // already recorded is kept rather than losing the delivery.
    if (m_PhoneChatCheckData.contains(ChatsName))
      Log::Fault(FaultKind::Content, "Archive_PhoneChatData",
                 "the first paragraph " + ChatsName + " of the new contact " + AttenName +
                     " is already recorded; the recorded entry is kept");
    else m_PhoneChatCheckData.set(ChatsName, 0);
  }
  SaveData();
}

void Archive_PhoneChatData::AddParagraphData(const std::string& ParagraphID, int CurrentIndex, bool isSave) {
  if (ParagraphID.empty()) return;
  m_PhoneParagraph.set(ParagraphID, CurrentIndex);
  // Without isSave the position waits in memory until some later SaveData of this archive writes
  // it.
  if (isSave) SaveData();
}

int Archive_PhoneChatData::GetChatLastIndexByName(const std::string& name) {
  // The lookup may insert, so the method cannot be const, and GetParagraphItems lists the
  // paragraph from then on.
  return m_PhoneParagraph.get_or_add(name, 0);
}

void Archive_PhoneChatData::SaveSensibility(const std::string& ID, int value) {
  // An empty ID stores nothing, yet the file is still rewritten.
  if (!ID.empty()) m_SensibilityBranchData.set(ID, value);
  SaveData();
}

void Archive_PhoneChatData::SaveSense(const std::string& ID, int value) {
  if (!ID.empty()) m_SenseBranchData.set(ID, value);
  SaveData();
}

int Archive_PhoneChatData::ValueOf(const OrderedDict<int>& m, const std::string& id) {
  if (id.empty()) return 0;
  // find, unlike get_or_add, inserts nothing, so asking for a value never makes an entry.
  const int* v = m.find(id);
  return v ? *v : 0;
}

int Archive_PhoneChatData::Sum(const OrderedDict<int>& m) {
  int sum = 0;
  for (const auto& [k, v] : m) sum += v;
  return sum;
}

void Archive_PhoneChatData::ClearAll() {
  m_PhoneChatsData.clear();
  m_PhoneChatCheckData.clear();
  m_PhoneParagraph.clear();
  m_SensibilityBranchData.clear();
  m_SenseBranchData.clear();
  // Has to name the same five fields as are cleared above.
  FileManager::ForgetKept(m_DataFileName, {"m_PhoneChatsData", "m_PhoneChatCheckData", "m_PhoneParagraph",
                                           "m_SensibilityBranchData", "m_SenseBranchData"});
  SaveData();
}
