#include "puzzles/locks/lock_school_bag.h"

#include "foundation/log.h"
#include "puzzles/locks/lock_random.h"
#include "scenes/mission1.h"
#include "scenes/mission_manager.h"

void LockSchoolBag::CloseInit() {
  m_Key.assign(6, 0);
  const int length = m_KeyLength < 0 ? 0 : (m_KeyLength > 6 ? 6 : m_KeyLength);
  for (int i = 0; i < length; ++i) m_Key[static_cast<size_t>(i)] = lock_random::Index(m_PasswordLength);

  // The root is found above the lock while the chapter is being wired, else the open one.
  Mission1* mission = gameObject()->GetComponentInParent<Mission1>(true);
  if (!mission)
    if (MissionManager* manager = MissionManager::Instance())
      mission = dynamic_cast<Mission1*>(manager->m_MissionNow.Get());
  if (!mission) {
    Log::w(name() + " 找不到Mission1，书包密码没有交给手机");
    return;
  }
  if (!mission->m_SchoolBagKey) mission->m_SchoolBagKey = std::make_shared<std::vector<int>>();
  *mission->m_SchoolBagKey = m_Key;
}

QUORVAN_COMPONENT(LockSchoolBag, LockBase, FIELD(m_Key), FIELD(m_KeyLength), FIELD(m_PasswordLength));
