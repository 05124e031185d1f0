/*
 * Exercises CosMgr from button methods with one fixed test id and logs the outcomes. Awake has to
 * run first, since it initialises the manager that the buttons use.
 */
#include "platform/cloud/cos_test.h"

#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/data_layout.h"
#include "foundation/log.h"
#include "platform/cloud/cos_mgr.h"
#include "platform/cloud/cos_zip_util.h"

QUORVAN_COMPONENT(CosTest, engine::Behaviour, METHOD(BtnHead), METHOD(BtnDownload), METHOD(BtnUpload),
                  METHOD(BtnUploadLog));

void CosTest::Awake() {
  const auto path =
      engine::DataLayout::In(engine::Application::persistentDataPath(), engine::DataLayout::kGame).string();
  CosMgr::Instance()->Init(CosProjectName::other, path, CosRegionType::CN);
}

void CosTest::BtnHead() {
  CosMgr::Instance()->HeadData(kTestId, [](const CosHeadRet& r) {
    // Type is tested because IsSuc is also true for a missing object. A failed query logs the same
    // text as no archive.
    Log::i(r.Type == CosHeadRet::HeadRetType::HasData ? "有云存档" : "没有云存档");
  });
}

void CosTest::BtnDownload() {
  CosMgr::Instance()->GetData(kTestId, [](const CosRet& r) {
    Log::i(r.IsSuc() ? "存档下载成功" : "存档下载失败");
    // Unpacking is tried only after a successful download.
    if (!r.IsSuc()) return;
    CosZipUtil::UnZipData([](bool ok) { Log::i(ok ? "成功" : "失败"); }, true);
  });
}
