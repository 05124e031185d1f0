#include "puzzles/locks/lock_music_box.h"

#include "puzzles/locks/lock_random.h"

void LockMusicBox::CloseInit() {
  const int length = m_KeyLength > 0 ? m_KeyLength : 0;
  m_Key.assign(static_cast<size_t>(length), 0);
  for (int& note : m_Key) note = lock_random::Index(static_cast<int>(m_SoundNames.size()));
}

QUORVAN_COMPONENT(LockMusicBox, LockBase, FIELD(m_Key), FIELD(m_KeyLength), FIELD(m_SoundNames));
