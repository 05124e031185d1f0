#pragma once
// The consent pop-up of the first start ("Prefab/Pop_PermissionsRequest"): the declared
// permissions the player has not granted yet, explained by "Cfg/PermissionCfg", the terms and
// privacy links, accept (consent stored, one permission request) and refuse (a toast only).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compliance/authentication_root.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "foundation/json_util.h"
#include "foundation/singleton.h"

struct PermissionItem {
  std::vector<std::string> permission;  // the Android names this item explains together
  std::string name;
  std::string des;
  std::string icon;  // a sprite of the read-only resources, by path
};

class PermissionCfg {
 public:
  std::vector<PermissionItem> permissionItems;

  // "Cfg/PermissionCfg"; nothing (with a warning) when it is missing or unreadable.
  static std::optional<PermissionCfg> Load();
  // The first item whose list holds `_key`, or null.
  const PermissionItem* Find(const std::string& _key) const;
};

class Sol_PermissionCell : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Text> des;
  engine::Ref<engine::Image> icon;
  void Init(const PermissionItem& item);
};

// Answers to permission requests. Registered by the pop-up, handed to no request.
class PermissionCallbacks {
 public:
  using Handler = std::function<void(const std::string&)>;
  engine::Signal<const std::string&> PermissionGranted;
  engine::Signal<const std::string&> PermissionDenied;
  engine::Signal<const std::string&> PermissionDeniedAndDontAskAgain;

  void onPermissionGranted(const std::string& permissionName) { PermissionGranted.Invoke(permissionName); }
  void onPermissionDenied(const std::string& permissionName) { PermissionDenied.Invoke(permissionName); }
  // Without a handler of its own the refusal counts as a plain one.
  void onPermissionDeniedAndDontAskAgain(const std::string& permissionName);
};

class UserPermissionRequest : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> m_Button1;  // terms
  engine::Ref<engine::Button> m_Button2;  // privacy
  void OnEnable() override;
  void OnDisable() override;
  void OpenTerms();
  void OpenPrivacy();

 private:
  ButtonHook termsHook_, privacyHook_;
};

class Pop_PermissionsRequest : public engine::Behaviour {
 public:
  engine::Ref<::Sol_PermissionCell> Sol_PermissionCell;
  engine::Ref<engine::Transform> Tran_PermissionsContent;
  engine::Ref<engine::Transform> Tran_Permission;
  engine::Ref<engine::Transform> Tran_Empty;
  engine::Ref<engine::Button> Btn_Permissions;
  engine::Ref<engine::Button> Btn_Refuse;
  std::vector<engine::Ref<::Sol_PermissionCell>> solPermissionCells;
  PermissionCallbacks permissionCallbacks;
  std::optional<PermissionCfg> cfg;
  std::vector<std::string> waiteRequest;
  std::vector<std::string> den;
  std::function<void()> closeAction;
  int touchCount = 0;

  static Pop_PermissionsRequest* Instance() { return s_instance.Get(); }
  // Opens the pop-up for the names Android reports as not granted, unless it is open already
  // (then nothing, `callback` included) or consent is stored (then `callback` at once).
  static void IfNeedOpen(const std::vector<std::string>& permissions, engine::Transform* parent,
                         std::function<void()> callback);
  void OnOpen(const std::vector<std::string>& names, std::function<void()> callback);
  void OnRefreshUI();

  void OnAccept();
  void OnRefuse();
  // The hidden log switch: every fifth tap flips the forced log.
  void Btn_OpenLog();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Close();
  void OnAnswer(const std::string& permission, bool denied);

  static inline StaticRef<Pop_PermissionsRequest> s_instance;
  ButtonHook acceptHook_, refuseHook_;
  std::vector<engine::Signal<const std::string&>::Id> answerIds_;
};

QUORVAN_JSON_FIELDS(PermissionItem, permission, name, des, icon);
QUORVAN_JSON_FIELDS(PermissionCfg, permissionItems);
