/*
 * Answers a tap by swinging the bell and then playing the music box's key note by note.
 * PlayKeySound clears the marks, blocks touch and starts the first swing; the end of that swing
 * starts the SoundPlay coroutine, and Finish gives touch back. playing_ and swinging_ record the
 * stage reached, so a bell disabled halfway still releases touch.
 */
#include "puzzles/locks/bike_bell.h"

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "puzzles/locks/lock_kit.h"
#include "ui/sound_manager.h"

void BikeBell::OnPointerClick(engine::PointerEventData& /*eventData*/) { PlayKeySound(); }

void BikeBell::PlayKeySound() {
  LockMusicBox* box = m_Parent.Get();
  if (!box) {
    Log::Fault(FaultKind::Template, *this, "BikeBell", m_OperationName, "no music box set");
    return;
  }
  std::string code;
  // At most the first four entries are logged: a key of 2, 0, 1 gives "2,0,1".
  for (size_t i = 0; i < box->m_Key.size() && i < 4; ++i) code += (i ? "," : "") + std::to_string(box->m_Key[i]);
  Log::i("密码是" + code);

  for (size_t i = 0; i < m_NoteMarks.size(); ++i) MarkNote(i, "");
  playing_ = true;
  swinging_ = true;
  SetCanUITouch(false);
  engine::Transform* bell = m_BellImg ? m_BellImg->gameObject()->transform() : nullptr;
  // The swing can end after this component is gone, so the callback holds a Ref and checks it
  // first.
  engine::Ref<BikeBell> self(this);
  auto melody = [self, bell] {
    BikeBell* me = self.Get();
    if (!me) return;
    if (!me->isActiveAndEnabled()) {
      // Put away during the first swing: nothing will play, so touch comes back now.
      me->Finish();
      return;
    }
    // Cleared before the coroutine starts: from here on OnDisable has to give touch back, no
    // longer the swing's end.
    me->swinging_ = false;
    me->SoundCoro = me->StartCoroutine(me->SoundPlay());
    if (bell) engine::DORotate(bell, {0, 0, -37}, 0.24f).SetEase(engine::Ease::InSine);
  };
  if (bell) engine::DORotate(bell, {0, 0, 5}, 0.24f).SetEase(engine::Ease::OutSine).OnComplete(melody);
  else melody();
}

engine::Routine BikeBell::SoundPlay() {
  LockMusicBox* box = m_Parent.Get();
  const int length = box ? box->m_KeyLength : 0;
  for (int i = 0; i < length; ++i) {
    // Fetched again on every pass, since the box may go away during the wait below.
    box = m_Parent.Get();
    // A melody shorter than its length ends early.
    if (!box || static_cast<size_t>(i) >= box->m_Key.size()) break;
    const int k = box->m_Key[static_cast<size_t>(i)];
    // A bad note is logged and stays silent but still takes its interval, so the later notes keep
    // their time.
    if (k < 0 || static_cast<size_t>(k) >= box->m_SoundNames.size()) {
      Log::Fault(FaultKind::Content, *this, "BikeBell", m_OperationName,
                 "note " + std::to_string(k) + " past m_SoundNames");
    } else {
      const std::string& sound = box->m_SoundNames[static_cast<size_t>(k)];
      if (SoundManager* player = SoundManager::Instance()) player->PlayEffect(sound);
      Log::i("播放了" + sound);
      MarkNote(static_cast<size_t>(i),
               static_cast<size_t>(k) < m_NoteNames.size() ? m_NoteNames[static_cast<size_t>(k)] : "");
    }
    co_await engine::WaitSeconds(m_SoundInterval);
  }
  Finish();
  // Touch is already back when the chat starts. An empty ID, or a chat already watched, starts
  // none.
  if (!m_FirstChatID.empty() && !IsDo("WatchChat" + m_FirstChatID)) StartChat(m_FirstChatID, nullptr, true);
}

void BikeBell::MarkNote(size_t place, const std::string& name) {
  // Places past m_NoteMarks are ignored, so there may be fewer marks than notes.
  if (engine::Text* mark = place < m_NoteMarks.size() ? m_NoteMarks[place].Get() : nullptr)
    mark->SetText(name.empty() ? name : lock_kit::NoteName(name));
}

void BikeBell::Finish() {
  playing_ = false;
  SetCanUITouch(true);
}

void BikeBell::OnDisable() {
  StopCoroutine(SoundCoro);
  // A melody cut short still gives touch back; during the first swing its end does.
  if (playing_ && !swinging_) Finish();
}

QUORVAN_COMPONENT(BikeBell, OperationBase, FIELD(m_Parent), FIELD(m_SoundInterval), FIELD(m_BellImg),
                  FIELD(m_FirstChatID), FIELD(m_NoteMarks), FIELD(m_NoteNames));
