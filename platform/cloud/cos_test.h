#pragma once
// The storage test component: heads and downloads the save folder of a fixed test player.
#include "engine/engine.h"

class CosTest : public engine::Behaviour {
 public:
  static constexpr const char* kTestId = "quorvan-cos-test";
  void Awake() override;
  // Logs "有云存档" or "没有云存档".
  void BtnHead();
  // Downloads, logs "存档下载成功" or "存档下载失败", unzips with the move, logs "成功" or "失败".
  void BtnDownload();
  void BtnUpload() {}
  void BtnUploadLog() {}
};
