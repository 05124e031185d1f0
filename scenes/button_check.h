#pragma once
// A scene button that only answers: a chat or a top text, by whether its keys are done and
// its items in the bag, and on success an event at once.
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "ui/drag_base.h"
#include "ui/game_base.h"

class ButtonCheck : public GameBase, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  // Every key of m_Precondition done and every item of m_ItemName in the bag.
  bool IsSuccess() const;

  std::string m_FirstChatId;
  std::string m_NextTopTipId;
  std::string m_FalseChatId;
  std::string m_FalseTopTipId;
  bool m_IsSave = false;
  std::vector<std::string> m_Precondition;
  std::vector<std::string> m_ItemName;
  CallBackEvent MyEvent;

 private:
  void Answer(const std::string& chatId, const std::string& topTipId);
};
