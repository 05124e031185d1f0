#pragma once
// The bag item a scene operation's tap requires, with the tips for a missing or wrong item.
#include <string>

#include "engine/core/type_registry.h"

struct OperSelectItem {
  // Empty: no item needed.
  std::string m_ItemName;
  // The required item leaves the bag when the operation completes.
  bool m_IsUseDelete = false;
  std::string m_NoSelectItemTextID;
  std::string m_FailedTopTextId;
  // Chats win over the top texts.
  std::string m_NoSelectItemChatID;
  std::string m_FailedChatID;
};

QUORVAN_RECORD(OperSelectItem, FIELD(m_ItemName), FIELD(m_IsUseDelete), FIELD(m_NoSelectItemTextID),
               FIELD(m_FailedTopTextId), FIELD(m_NoSelectItemChatID), FIELD(m_FailedChatID));
