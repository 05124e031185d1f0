#pragma once
// The real-name form ("Prefab/Pop_Authentication"): name and identity number, submitted to
// the real-name service and polled for its verdict; on success the identity is stored, written
// to the identity file and uploaded as the cloud record. Also the identity-number rule.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "compliance/authentication.h"
#include "compliance/authentication_root.h"
#include "compliance/authentication_white.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "foundation/singleton.h"

class Pop_Authentication : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> tipTxt;
  engine::Ref<engine::Button> Btn_IDcheck;
  engine::Ref<engine::InputField> Inpt_Name;
  engine::Ref<engine::InputField> Inpt_IDnumber;
  engine::Ref<engine::Image> Img_Name;
  engine::Ref<engine::Image> Img_IDnumber;
  std::string name;
  std::string idNumber;
  std::function<void()> closeAction;
  int requestCount = 0;
  static inline StaticRef<Pop_Authentication> instance;

  // The restored identity (with `showQuickService`), the form, or nothing: then
  // `closeAction` runs at once. Nothing at all while a form is open.
  static void IfNeedOpen(engine::Transform* content, std::function<void()> closeAction, bool showQuickService);

  // Submits the captured name and number. Ignored while a submission is in flight: its
  // polls would otherwise run the flow's next step twice.
  void OnSubmit();
  // The service's answer to a check or a query.
  void OnResponse(const Quorvan::Authentication::Authentication::ResponseData& data);
  // The developer test identities ("authTestAdultName"/"authTestAdultIdNumber",
  // "authTestMinorName"/"authTestMinorIdNumber").
  void FillTestAdult();
  void FillTestMinor();
  bool submitting() const { return submitting_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The resident identity number: 18 characters, 17 ASCII digits (the first not 0) and a
  // digit, "X" or "x"; a known region; a real calendar date of birth; the ISO 7064
  // MOD 11-2 check character. Anything else, or any failure while checking, is false.
  static bool CheckChinaIDCardNumberFormat(std::string_view idNumber);
  // True when the player id is not empty (the white list is consulted again then). Without
  // one logs "=====>Authentication:还未成功实名认证过". `msg` is always left empty.
  static bool CheckAuthenticationIsLegal(const std::string& name, const std::string& number, const std::string& pi,
                                         std::string& msg);

  // The white list's answer at the last check; always false.
  static inline bool isInWhiteList = false;
  // The white list, loaded on first use.
  static const AuthenticationWhite& whiteList();

  // Forgets the loaded white list.
  static void ResetStatics();
  QUORVAN_STATIC_STATE(Pop_Authentication, ResetStatics);

 private:
  void Close();
  void Fill(const char* nameSetting, const char* numberSetting);
  engine::Routine QueryLater();

  static inline std::optional<AuthenticationWhite> s_whiteList;
  bool submitting_ = false;
  ButtonHook checkHook_;
  engine::Event<std::string>::Id nameId_ = 0, numberId_ = 0;
};
