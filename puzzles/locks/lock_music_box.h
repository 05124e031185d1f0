#pragma once
// The music box of chapter 1: note keys and a confirm key; the melody is drawn afresh at every
// load, and the bicycle bell of the same scene plays it. A right melody counts only once
// m_UnlockPre is done; a wrong one flashes the failure light (with m_FailTip, or m_ShortTip
// when fewer notes than the melody's were typed). The clear button (Btn_ReStart) empties the
// entry.
#include <string>
#include <vector>

#include "puzzles/lock_base.h"

class LockMusicBox : public LockBase {
 public:
  // Draws the melody, clears the entry, wires the notes and the confirm key (last).
  void CloseInit() override;
  // A solved box draws a melody too, so the bell always has m_KeyLength notes to play.
  void OpenInit() override;
  void Btn_TriggerClick(int index) override;
  void Btn_Confirm();
  virtual void ReStart();
  void Btn_ReStart();
  void PasswordBackSpace();
  // The end chat first; the base sequence once it has closed.
  void LockOpen() override;

  // m_KeyLength indexes into m_SoundNames, repeats allowed.
  void DrawMelody();

  std::vector<int> m_Key;
  int m_KeyLength = 4;
  std::vector<int> m_MyKey;
  int CurrentIndex = 0;
  std::vector<std::string> m_SoundNames;
  engine::Ref<engine::Image> m_TrueLight;
  engine::Ref<engine::Image> m_FalseLight;
  engine::Ref<engine::Text> m_BtnText;
  std::string m_FirstChatID;
  std::string m_EndChatID;
  std::string m_UnlockPre;
  // Optional: one text per note of the entry, which shows the name (`m_NoteNames`, by key) of
  // the note typed there and `m_EmptyMark` while none is, so a player sees what they entered.
  std::vector<engine::Ref<engine::Text>> m_EntryMarks;
  std::vector<std::string> m_NoteNames;
  std::string m_EmptyMark = "_";
  // Text ids shown on a confirm that fails: a full entry that is not the melody, and an entry
  // short of the melody's notes; "" shows none.
  std::string m_FailTip;
  std::string m_ShortTip;

 protected:
  void CheckArrays() override;

 private:
  // The light fades in over 0.4 s and out over 0.4 s.
  void Flash(engine::Image* light);
  // Writes the notes typed so far into m_EntryMarks.
  void ShowEntry();
};
