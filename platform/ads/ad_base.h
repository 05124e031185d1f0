#pragma once
// The base of every advert network object the controller holds. It forwards each operation
// to its adapter (`m_IAd`) and does nothing without one; network classes override only
// Init, RetryInitSdk and FrameTick.
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/assets/resources.h"
#include "foundation/json_util.h"
#include "foundation/log.h"
#include "platform/ads/ad_interface.h"

class AdBase;

// The registered network objects by type, walked in registration order.
class AdDictionary {
 public:
  using Entry = std::pair<Q_SDK::ADTYPE, std::shared_ptr<AdBase>>;
  bool ContainsKey(Q_SDK::ADTYPE type) const { return Get(type) != nullptr; }
  AdBase* Get(Q_SDK::ADTYPE type) const {
    for (const auto& [t, ad] : entries_)
      if (t == type) return ad.get();
    return nullptr;
  }
  // False (and nothing changed) when the type is already there.
  bool Add(Q_SDK::ADTYPE type, std::shared_ptr<AdBase> ad) {
    if (ContainsKey(type)) return false;
    entries_.emplace_back(type, std::move(ad));
    return true;
  }
  size_t Count() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

class AdBase : public IAdInterface {
 public:
  bool IsInitOk = false;
  std::shared_ptr<IAdInterface> m_IAd;
  std::string AppID;
  Q_SDK::ADTYPE adType = Q_SDK::ADTYPE::A_Auto;

  void Init() override {}
  void RetryInitSdk() override {}
  virtual void FrameTick() {}
  bool IsBannerReady(Q_SDK::ADTYPE type) override;
  void ShowBannerAd(Q_SDK::ADTYPE type) override;
  void HideBannerAd() override;
  bool IsCubeReady(Q_SDK::ADTYPE type) override;
  void ShowClueAd(Q_SDK::ADTYPE type) override;
  void HideClueAd() override;
  bool IsInterAdReady(Q_SDK::ADTYPE type) override;
  bool IsInterAd_WaitTimeReady(Q_SDK::ADTYPE type) override;
  void ShowInterstitialAd_WaitTime(Q_SDK::ADTYPE type) override;
  void ShowInterstitialAd(Q_SDK::ADTYPE type) override;
  bool IsRewardAdReady(Q_SDK::ADTYPE type) override;
  void ShowRewardAd(Q_SDK::ADTYPE type) override;
  void ShowRewardAdConfig() override;
  void ShowRewardAd2() override;
  bool IsFullScreenVideoAdReady() override;
  void ShowFullScreenVideoAd() override;
  bool IsExpressFeedReady(Q_SDK::ADTYPE type) override;
  void ShowExpressFeedAd(Q_SDK::ADTYPE type) override;
  void HideExpressFeedAd() override;
  void OnExitGame() override;

  // A new T of that type, initialised; registered nowhere.
  template <class T>
  static std::shared_ptr<T> CreateObj(Q_SDK::ADTYPE type) {
    auto t = std::make_shared<T>();
    t->adType = type;
    t->Init();
    return t;
  }
  // The same, added to `dic` under the type; none (with a warning) when it is taken.
  template <class T>
  static std::shared_ptr<T> CreateObj(Q_SDK::ADTYPE type, AdDictionary& dic) {
    if (dic.ContainsKey(type)) {
      Log::w("== 已经创建过了:" + engine::EnumToString(type));
      return nullptr;
    }
    auto t = std::make_shared<T>();
    t->adType = type;
    t->Init();
    dic.Add(type, t);
    return t;
  }

  // The channel's configuration asset "QSDK/<platform>/<channel>/<assetName>" of the
  // read-only resources; `jsonStr` gets its JSON ("{}" when there is none). Every failure
  // is shown as the native alert "警告".
  template <class T>
  static std::optional<T> GetConfig(const std::string& assetName, std::string& jsonStr) {
    jsonStr = "{}";
    std::string path;
    if (!ConfigPath(assetName, TypeName(typeid(T)), path)) return std::nullopt;
    auto text = engine::Resources::Load<engine::TextAsset>(path);
    std::optional<T> config;
    if (text) config = Quorvan::Core::JsonUtil::FromJson<T>(text->text(), path);
    if (!config) {
      Alert("没找到广告配置文件: " + ResourcesFolderName() + "/" + path);
      return std::nullopt;
    }
    jsonStr = Quorvan::Core::JsonUtil::ToJson(*config);
    return config;
  }

  // The alert "未配置 <type> 相关ID" when `appID` is given, not empty, and an entry is empty.
  static void CheckID(Q_SDK::ADTYPE type, const std::vector<std::string>* appID);

 private:
  // False (after its alert) when the channel does not allow a configuration.
  static bool ConfigPath(const std::string& assetName, const std::string& typeName, std::string& path);
  static void Alert(const std::string& message);
  static std::string ResourcesFolderName();
  static std::string TypeName(const std::type_info& type);
};
