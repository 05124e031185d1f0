#pragma once
// Plugs and sockets: a tap on a plug (a trigger) selects it, a tap on the socket it belongs in
// puts it in; the last plug opens the lock, closes the parent pop-up a second later and
// completes the listed scene operations.
#include <vector>

#include "engine/engine.h"
#include "puzzles/lock_base.h"

class OperationBase;
class PopBase;

class LockComputerConnection : public LockBase {
 public:
  void CloseInit() override;
  void OpenInit() override;
  // Every plug in; 1 s later the parent pop-up closes (while open) and the operations complete.
  void LockOpen() override;
  void Btn_TriggerClick(int index) override;
  void Btn_SocketClick(int index);
  void CheckVictory();

  std::vector<engine::Ref<OperationBase>> m_CompleteOperations;
  std::vector<engine::Ref<engine::Image>> m_Inserted;
  std::vector<engine::Ref<engine::Image>> m_Socket;
  std::vector<int> m_Key;
  int CurrentIndex = -1;
  std::vector<int> m_MyKey;
  engine::Ref<engine::RectTransform> m_ParentTrans;
  std::vector<engine::Ref<engine::RectTransform>> m_Childs;
  engine::Ref<PopBase> m_ParPop;

 protected:
  void CheckArrays() override;

 private:
  void Insert(int plug);
  void MoveChilds();
  void Unselect(int plug);
};
