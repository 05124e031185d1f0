/*
 * Holds a chapter's saved progress in four DataBase subclasses, each being both the store in
 * memory and the form written to disk. Create passes a file name to CreateArchive and returns
 * shared ownership; queries then read the fields directly, while SaveData hands the whole object
 * to WriteFile. The QUORVAN_JSON_FIELDS lists at the end name the fields that take part, and the
 * friend declarations open the private ones to them. A new field that should be saved must
 * therefore be added to its class's list as well.
 */
#pragma once
// The four structured archives of a chapter: bag, clue board, mails and phone chats. Each
// rewrites its whole file on every change unless a comment says otherwise.
#include <memory>
#include <string>
#include <vector>

#include "gamedata/data_base.h"
#include "gamedata/ordered_dict.h"

class ArchiveDataBase {};

// Item names in the order they were added. Lookup and removal scan the list from the front and
// compare names exactly.
class Archive_BagData : public DataBase {
 public:
  static std::shared_ptr<Archive_BagData> Create(const std::string& fileName) {
    return CreateArchive<Archive_BagData>(fileName);
  }
  // Hands back WriteFile's result. The mutators drop it, so a caller that needs to know calls
  // SaveData itself, which writes the current contents again.
  bool SaveData() { return WriteFile(*this); }

  // Counts entries, not distinct names: an item held twice counts as two.
  int Count() const { return static_cast<int>(m_BagData.size()); }
  void AddBagData(const std::string& BagName);
  // True also when the name was not in the bag (the file is rewritten either way).
  bool RemoveBagData(const std::string& BagName);
  // Memory only.
  void ClearData() {
    m_BagData.clear();
    // No SaveData follows, unlike the clearing methods of the other three archives. The emptied
    // bag reaches the file with the next add, remove or direct SaveData; until then the file still
    // holds the old items.
    FileManager::ForgetKept(m_DataFileName, {"m_BagData"});
  }
  bool HaveBagData(const std::string& BagName) const;
  // Refers to the live list. Adding or removing an item while looping over it invalidates the
  // iterators, so copy it first if the loop changes the bag.
  const std::vector<std::string>& GetBagItems() const { return m_BagData; }

 private:
  friend struct Quorvan::Core::JsonFields<Archive_BagData>;
  std::vector<std::string> m_BagData;
};

// Clues, inferences and results follow one scheme: the key's presence means it has been entered, a
// value other than 0 that it is done. A clue stored with 0 thus gives HaveClueData true and
// ClueISDo false. The item hints are a plain list of ids with no state.
class Archive_ClueData : public DataBase {
 public:
  static std::shared_ptr<Archive_ClueData> Create(const std::string& fileName) {
    return CreateArchive<Archive_ClueData>(fileName);
  }
  bool SaveData() { return WriteFile(*this); }

  int GetClueCount() const { return static_cast<int>(m_ClueData.size()); }
  void AddClueData(const std::string& Name, int value);
  void AddInferenceData(const std::string& Name, int value);
  // Results have no removal of their own; in this class they go only with ClearData.
  void AddResultData(const std::string& Name, int value);
  bool RemoveClueData(const std::string& BagName);
  bool RemoveInferenceData(const std::string& Name);
  void ClearClueData();
  void ClearInferenceData();
  // Empties clues, inferences and results; the bought item hints stay.
  void ClearData();
  bool HaveClueData(const std::string& Name) const { return m_ClueData.contains(Name); }
  bool HaveInferenceData(const std::string& ID) const { return m_InferenceData.contains(ID); }
  bool HaveResultData(const std::string& ID) const { return m_ResultData.contains(ID); }
  bool ClueISDo(const std::string& id) const { return NonZero(m_ClueData, id); }
  bool InferenceISDo(const std::string& id) const { return NonZero(m_InferenceData, id); }
  bool ResultIsDo(const std::string& ID) const { return NonZero(m_ResultData, ID); }
  const OrderedDict<int>& GetClueItems() const { return m_ClueData; }
  const OrderedDict<int>& GetInferenceItems() const { return m_InferenceData; }
  const OrderedDict<int>& GetResultItems() const { return m_ResultData; }
  void AddItemTip(const std::string& id);
  bool HasItemTip(const std::string& id) const;
  const std::vector<std::string>& GetAllItemTipsData() const { return m_ItemTipsData; }

 private:
  // Absent and 0 both give false. The pointer is tested first because find returns null for an
  // unknown id.
  static bool NonZero(const OrderedDict<int>& m, const std::string& id) {
    const int* v = m.find(id);
    return v && *v != 0;
  }
  friend struct Quorvan::Core::JsonFields<Archive_ClueData>;
  OrderedDict<int> m_ClueData;
  OrderedDict<int> m_InferenceData;
  OrderedDict<int> m_ResultData;
  std::vector<std::string> m_ItemTipsData;
};

// Maps a mail's name to its state. A mail has to be entered once before a state other than 0 can
// be stored, so delivery and marking are two separate calls.
class Archive_MailData : public DataBase {
 public:
  static std::shared_ptr<Archive_MailData> Create(const std::string& fileName) {
    return CreateArchive<Archive_MailData>(fileName);
  }
  bool SaveData() { return WriteFile(*this); }

  // A new mail is entered unread (0) whatever `i` says; a known one takes `i`.
  void AddMailData(const std::string& MailName, int i);
  const OrderedDict<int>& GetAllMailData() const { return m_MailData; }
  int GetMailInfoByName(const std::string& Name) const;
  bool HasMailByName(const std::string& Name) const { return m_MailData.contains(Name); }
  void ClearAll();

 private:
  friend struct Quorvan::Core::JsonFields<Archive_MailData>;
  OrderedDict<int> m_MailData;
};

// Records which paragraphs each contact has delivered, how far each paragraph has been read, and
// two independent sets of branch values by id. Sensibility and sense have the same shape but are
// stored and summed apart, so a value saved in one never shows in the other.
class Archive_PhoneChatData : public DataBase {
 public:
  static std::shared_ptr<Archive_PhoneChatData> Create(const std::string& fileName) {
    return CreateArchive<Archive_PhoneChatData>(fileName);
  }
  bool SaveData() { return WriteFile(*this); }

  void AddPhoneChatData(const std::string& AttenName, const std::string& ChatsName);
  // Rewrites the file only when `isSave`.
  void AddParagraphData(const std::string& ParagraphID, int CurrentIndex, bool isSave);
  const OrderedDict<std::vector<std::string>>& GetPhoneChatsItems() const { return m_PhoneChatsData; }
  // A paragraph without a position is entered with 0 in memory (written by the next rewrite).
  int GetChatLastIndexByName(const std::string& name);
  void SaveSensibility(const std::string& ID, int value);
  void SaveSense(const std::string& ID, int value);
  int GetSensibilityValue(const std::string& ID) const { return ValueOf(m_SensibilityBranchData, ID); }
  int GetSenseValue(const std::string& ID) const { return ValueOf(m_SenseBranchData, ID); }
  // Added up anew on each call, so there is no stored total to keep in step when a branch value is
  // replaced.
  int GetSumSensibility() const { return Sum(m_SensibilityBranchData); }
  int GetSumSense() const { return Sum(m_SenseBranchData); }
  const OrderedDict<int>& GetCheckItems() const { return m_PhoneChatCheckData; }
  const OrderedDict<int>& GetParagraphItems() const { return m_PhoneParagraph; }
  void ClearAll();

 private:
  static int ValueOf(const OrderedDict<int>& m, const std::string& id);
  static int Sum(const OrderedDict<int>& m);
  friend struct Quorvan::Core::JsonFields<Archive_PhoneChatData>;
  // Contact to paragraph ids in delivery order. A contact is entered together with its first
  // paragraph, so AddPhoneChatData never creates an empty list.
  OrderedDict<std::vector<std::string>> m_PhoneChatsData;
  // Entered with 0 by AddPhoneChatData; no method here changes the value afterwards.
  OrderedDict<int> m_PhoneChatCheckData;
  OrderedDict<int> m_PhoneParagraph;
  OrderedDict<int> m_SensibilityBranchData;
  OrderedDict<int> m_SenseBranchData;
};

// The field names also appear as strings in the ForgetKept calls, which the compiler cannot check:
// rename a field in both places.
QUORVAN_JSON_FIELDS(Archive_BagData, m_BagData);
QUORVAN_JSON_FIELDS(Archive_ClueData, m_ClueData, m_InferenceData, m_ResultData, m_ItemTipsData);
QUORVAN_JSON_FIELDS(Archive_MailData, m_MailData);
QUORVAN_JSON_FIELDS(Archive_PhoneChatData, m_PhoneChatsData, m_PhoneChatCheckData, m_PhoneParagraph,
                    m_SensibilityBranchData, m_SenseBranchData);
