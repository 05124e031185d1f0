#pragma once
// The clue board page of the phone: the clues of the chapter that the player holds.
#include <string>
#include <vector>

#include "engine/engine.h"

class Window_Phone;
struct ClueInfo;

class PhoneClueWindow : public engine::Behaviour {
 public:
  static PhoneClueWindow* Instance() { return s_instance.Get(); }
  // Becomes the instance and rebuilds the board from the chapter's clue archive.
  void Init(Window_Phone* phone);
  // The clue's record: one already on the board changes nothing; otherwise it is put on the
  // board with its picture and, with IsSave, recorded as new. Null when the table lacks it.
  ClueInfo* AddClues(const std::string& id, bool IsSave);
  // Whether a clue on the board is unread.
  bool CheckNew() const;
  void ClearData();

  std::vector<ClueInfo*> m_ClueList;

  static void ResetForTests() { s_instance = nullptr; }

 private:
  static inline engine::Ref<PhoneClueWindow> s_instance;
};
