#pragma once
// The bicycle bell: a hint device for the music box. A tap swings the bell and plays the
// box's current melody, with interface touch blocked until the last note's wait ends.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "puzzles/locks/lock_music_box.h"
#include "scenes/operation_base.h"

class BikeBell : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void PlayKeySound();
  engine::Routine SoundPlay();
  void OnDisable() override;

  engine::Ref<LockMusicBox> m_Parent;
  float m_SoundInterval = 0.6f;
  engine::RoutineHandle SoundCoro;
  engine::Ref<engine::Image> m_BellImg;
  std::string m_FirstChatID;
  // Optional: one text per note of the melody, which shows the note's name (`m_NoteNames`, by
  // the box's key) as it rings and keeps it until the next ring, so the tune can be read.
  std::vector<engine::Ref<engine::Text>> m_NoteMarks;
  std::vector<std::string> m_NoteNames;

 private:
  // From the tap until interface touch is given back.
  bool playing_ = false;
  // Before the first swing ends and the melody starts.
  bool swinging_ = false;
  void Finish();
  void MarkNote(size_t place, const std::string& name);
};
