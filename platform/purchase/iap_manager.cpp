/*
 * Loads a product table from a JSON asset, sells its rows through a registered backend, and turns
 * gift codes into gold amounts taken from the same table. A purchase result goes to the buyer's
 * handler when one is set. Otherwise it goes to the late-delivery handler, or its id waits on a
 * static stack that a coroutine empties. Init has to run before a backend is registered, because
 * it resets the type to None and fills the table that RegisterIAP passes on.
 */
#include "platform/purchase/iap_manager.h"

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/core/bounded_json.h"
#include "engine/core/settings.h"
#include "engine/web/web_request.h"
#include "foundation/engine_extensions.h"
#include "foundation/file_util.h"
#include "foundation/http_client.h"
#include "foundation/json_util.h"
#include "foundation/log.h"
#include "foundation/number_text.h"
#include "foundation/platform.h"
#include "foundation/secret_settings.h"
#include "foundation/tools.h"
#include "platform/android/native_loading_dialog.h"
#include "platform/qsdk.h"

QUORVAN_JSON_FIELDS(IAPItem, ID, Product_ID, BuyNum, Describe, Price, ProductType, SubscriptionTime, CN_Product_ID,
                    CN_Price, CN_BuyNum, CN_Describe, CN_FirstBuyGiveNum);
QUORVAN_JSON_FIELDS(IAPConfig, iAPConfig);

namespace {

// Scans in table order, so the first of several matching rows wins. The pointer leads into the
// vector itself and holds only while that vector is unchanged.
template <class Pred>
const IAPItem* First(const std::vector<IAPItem>& rows, Pred pred) {
  for (const auto& row : rows)
    if (pred(row)) return &row;
  return nullptr;
}

// Characters a person sees: UTF-8 code points.
size_t CodePoints(std::string_view text) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped. "é" is C3 A9: C3 counts, A9 does
  // not, which gives 1.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// A JSON member as text: texts as they are, numbers as written.
std::string MemberText(const nlohmann::ordered_json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return {};
  // The number -1 and the text "-1" both come out as "-1", so callers compare one form. Missing
  // members, booleans, null and nested values come out empty.
  return it->is_string() ? it->get<std::string>() : it->is_number() ? it->dump() : std::string();
}

}  // namespace

// ---- table and records ----------------------------------------------------------------------

const IAPItem* IAPConfig::GetIAPItemByID(int ID) const {
  return First(iAPConfig, [&](const IAPItem& r) { return r.ID == ID; });
}
const IAPItem* IAPConfig::GetIAPItemByProductID(const std::string& ID) const {
  return First(iAPConfig, [&](const IAPItem& r) { return r.Product_ID == ID; });
}
const IAPItem* IAPConfig::GetIAPItemByCnDescribe(const std::string& cdDes) const {
  return First(iAPConfig, [&](const IAPItem& r) { return r.CN_Describe == cdDes; });
}
// Returns copies, so the list stays usable whatever happens to the table later.
std::vector<IAPItem> IAPConfig::GetSubscriptionItems() const {
  std::vector<IAPItem> out;
  for (const auto& r : iAPConfig)
    if (r.ProductType == 3) out.push_back(r);
  return out;
}

IAPResult::IAPResult(int id) : ID(id) {
  IAPManager* m = IAPManager::Instance();
  // Without a manager or a row the assignment is skipped, and BuyNum keeps its default of 0.
  if (const IAPItem* row = m ? m->GetIAPItemByID(id) : nullptr) *this = Create(*row);
}

// The delivered amount is CN_BuyNum, not BuyNum.
IAPResult IAPResult::Create(const IAPItem& iapItem) {
  IAPResult r;
  r.ID = iapItem.ID;
  r.BuyNum = iapItem.CN_BuyNum;
  return r;
}

int GiftInfo::ProductId() const {
  // Other kinds of gift have no product row to look for, so they stop here.
  if (propType != "golds") return -1;
  IAPManager* m = IAPManager::Instance();
  if (!m || !m->IAP_Config) return -1;
  const int amount = EngineExtensions::ToInt(value, 0);
  const IAPItem* row = First(m->IAP_Config->iAPConfig, [&](const IAPItem& r) { return r.BuyNum == amount; });
  return row ? row->ID : -1;
}

// ---- the manager ----------------------------------------------------------------------------

void IAPManager::Create() {
  if (IAPManager* m = Instance()) m->Init();
}

IAPTYPE IAPManager::IAPtype() {
  IAPManager* m = Instance();
  return m ? m->m_IAPtype : IAPTYPE::None;
}

void IAPManager::SetOnExtraGameData(BuyCallBack handler) {
  // An empty handler does not take the slot, since a std::function without a target tests false. A
  // later call can still set a real one.
  if (_extraGameData) {
    Log::w("已经设置过 OnExtraGameData");
    return;
  }
  _extraGameData = std::move(handler);
}

bool IAPManager::IsIAPBuy() { return engine::Settings::GetInt("IAPBuy", 0) > 0; }

void IAPManager::SetIsIAPBuy(bool) {
  Log::i("====付费用户状态保存=======");
  engine::Settings::SetInt("IAPBuy", 1);
}

// Reads the saved settings first, then the table. Bad settings only cost a warning, but without a
// table the method returns before m_Inited is set. A table that is already loaded is kept, so a
// second call rereads just the settings and resets the type.
void IAPManager::Init() {
  m_IAPSettingDic.clear();
  const std::string settings = Q_SDK::FileUtil::ReadFile("IAPSetting");
  if (!settings.empty()) {
    try {
      std::string why;
      const auto parsed = engine::ParseJsonBounded<nlohmann::json>(settings, &why);
      // Throwing here sends unparsable text to the same catch as valid JSON of the wrong shape,
      // which get() reports by throwing.
      if (parsed.is_discarded()) throw std::runtime_error(why);
      m_IAPSettingDic = parsed.get<std::map<std::string, std::string>>();
    } catch (const std::exception& e) {
      Log::w(std::string("存档损坏！") + e.what());
      m_IAPSettingDic.clear();
    }
  }
  if (!IAP_Config) {
    // On Android each channel has its own table: channel "GooglePlay" reads
    // "QSDK/IAP/GooglePlay/IAPConfig". Elsewhere one shared table is used.
    const std::string path = Q_SDK::Platform::IsRuntimeAndroid() ? "QSDK/IAP/" + QSDK::ChannelName() + "/IAPConfig"
                                                                 : std::string("QSDK/IAP/IAPConfig");
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) {
      Log::w("QSDK/IAP/" + QSDK::ChannelName() + "下没有内购配置文件 [IAPConfig.json] ,跳过内购初始化");
      m_IAPtype = IAPTYPE::None;
      return;
    }
    Log::i("==当前加载的内购配置[" + path + "]");
    auto parsed = Quorvan::Core::JsonUtil::FromJson<IAPConfig>(asset->text(), path);
    // IAP_Config stays empty after a parse failure, so ReInit will try the whole load again.
    if (!parsed) {
      Log::e("=============[ 内购 ] 配置文件错误!=================");
      return;
    }
    IAP_Config = std::move(parsed);
    Log::i("==IAPconfig:" + Quorvan::Core::JsonUtil::ToJson(*IAP_Config));
    Log::w("=============[ 内购 ] 配置初始成功=================");
  }
  m_IAPtype = IAPTYPE::None;
  m_Inited = true;
}

// With a table present only the flag is raised, which leaves the settings and the registered type
// as they are.
void IAPManager::ReInit() {
  if (!IAP_Config) Init();
  else m_Inited = true;
}

bool IAPManager::IsInit() const {
  if (!m_Inited) Log::w("----------------- 内购还未初始化成功 -----------");
  return m_Inited;
}

// Replaces the backend held so far. The table must be loaded by now, because this is the one place
// that gives it to the backend. A null backend records the type and stops.
void IAPManager::RegisterIAP(IAPTYPE iAPtype, std::shared_ptr<IIAP> backend) {
  m_IAPtype = iAPtype;
  iap = std::move(backend);
  if (!iap) return;
  if (IAP_Config) iap->Init(*IAP_Config);
  // The backend may call back after the manager is gone, so the handler holds a Ref it can test
  // instead of a bare pointer.
  engine::Ref<IAPManager> self(this);
  iap->SetExtraGameData([self](bool, const std::string& id) {
    Log::i("==补单来了-------ID:" + id);
    if (!self) return;
    // The id arrives as text. One that does not read as a 32-bit number is logged and dropped,
    // since no row could be found for it.
    auto parsed = Quorvan::Core::NumberText::Read<int32_t>(id);
    if (!parsed) {
      Log::w("==补单 ID解析错误-------ID:" + id);
      return;
    }
    if (self->_extraGameData) {
      Log::i("==补单--处理补单中-------");
      self->ExtraGameData(*parsed);
    } else {
      Log::i("==补单--等待处理补单中-------");
      // With no handler yet, the id waits here until LateDelivery finds one.
      buyResultStack.push(*parsed);
    }
  });
}

std::string IAPManager::GetProdectPrice(int ID) const {
  if (!IsInit() || !IAP_Config) return {};
  const IAPItem* row = IAP_Config->GetIAPItemByID(ID);
  if (!row) {
    Log::e("----------------- 获取商品价格错误!");
    return {};
  }
  return std::to_string(row->CN_Price);
}

// Runs through the whole table without stopping, unlike GetIAPItemByID. If two rows share ID 2
// with CN_BuyNum 100 and then 200, this returns 200 while the lookup returns the first row.
int IAPManager::GetBuyNumByID(int ID) const {
  const IAPItem* last = nullptr;
  if (IAP_Config)
    for (const auto& row : IAP_Config->iAPConfig)
      if (row.ID == ID) last = &row;
  if (!last) {
    Log::w("==配置表中没有对应的商品ID:" + std::to_string(ID));
    return -1;
  }
  return last->CN_BuyNum;
}

const IAPItem* IAPManager::GetIAPItemByID(int ID) const {
  return IAP_Config ? IAP_Config->GetIAPItemByID(ID) : nullptr;
}
const IAPItem* IAPManager::GetIAPItemByProductID(const std::string& id) const {
  return IAP_Config ? IAP_Config->GetIAPItemByProductID(id) : nullptr;
}
const IAPItem* IAPManager::GetIAPItemByCnDescribe(const std::string& text) const {
  return IAP_Config ? IAP_Config->GetIAPItemByCnDescribe(text) : nullptr;
}

void IAPManager::BuyProduct(int ID, BuyCallBack paySuccess) {
  if (!IsInit()) return;
  // The handler is stored before the private overload runs, because in the editor that overload
  // calls it straight away.
  OnPaySuccess = std::move(paySuccess);
  BuyID = ID;
  BuyProduct(ID);
}

void IAPManager::BuyProduct(int ID) {
  const IAPItem* row = GetIAPItemByID(ID);
  if (!row) {
    Log::w("==配置表中没有对应的商品ID:" + std::to_string(ID));
    return;
  }
  if (Q_SDK::Platform::IsEditor()) {
    // The editor has no payment step: the purchase succeeds at once, and the player is marked as
    // paid just as after a real one.
    if (OnPaySuccess) {
      SetIsIAPBuy(true);
      OnPaySuccess(true, IAPResult::Create(*row));
    }
    return;
  }
  m_IsPurchasing = true;
  if (!iap) return;
  // The id is copied out because the answer can come later, and the lambda should not depend on a
  // pointer into the table.
  const int rowId = row->ID;
  engine::Ref<IAPManager> self(this);
  iap->BuyProduct(*row, [self, rowId](bool success, const std::string& productId) {
    if (!self) return;
    // The backend must answer with the row's ID as plain decimal text, "3" for row 3, and not with
    // its Product_ID. Any other text is ignored.
    if (productId != std::to_string(rowId)) {
      Log::i("===购买的ID和返回的ID不同,不做处理");
      return;
    }
    Log::i("===IAPRegister BuyResult");
    self->BuyResult(success, rowId);
  });
}

// Ends a purchase. The paid flag is stored before the row is looked up, so a success counts even
// when the table lacks the id.
void IAPManager::BuyResult(bool IsSucc, int ID) {
  if (IsSucc) SetIsIAPBuy(true);
  m_IsPurchasing = false;
  const IAPItem* row = GetIAPItemByID(ID);
  if (!row) {
    // Nothing to deliver for an id the table does not have.
    Log::Fault(FaultKind::Content, "IAPManager", "BuyResult: no product row for ID " + std::to_string(ID));
    return;
  }
  IAPResult result;
  result.ID = row->ID;
  // A failed purchase still reaches the handler, with the row's id and an amount of 0.
  result.BuyNum = IsSucc ? row->CN_BuyNum : 0;
  if (!OnPaySuccess) {
    Log::e("== IAPManager OnPaySuccess is  NULL");
    if (_extraGameData) _extraGameData(IsSucc, result);
    else buyResultStack.push(row->ID);
    return;
  }
  Log::i("== IAPManager BuyResult productId " + std::to_string(ID));
  OnPaySuccess(IsSucc, result);
}

void IAPManager::ExtraGameData(int buyID) {
  // An id passed in without a handler is dropped, not queued again. Callers therefore check for
  // the handler first.
  if (!_extraGameData) return;
  const IAPItem* row = GetIAPItemByID(buyID);
  if (!row) {
    Log::Fault(FaultKind::Content, "IAPManager", "ExtraGameData: no product row for ID " + std::to_string(buyID));
    return;
  }
  Log::w("----补单成功,等待前端处理!----:" + std::to_string(buyID));
  _extraGameData(true, IAPResult::Create(*row));
}

void IAPManager::Start() { StartCoroutine("LateDelivery", LateDelivery()); }

// Delivers at most one id every three seconds, newest first: ids pushed as 1, 2, 3 come out as 3,
// 2, 1. Until the manager is initialised and a handler is set, the stack is left untouched.
engine::Routine IAPManager::LateDelivery() {
  for (;;) {
    co_await engine::WaitSeconds(3.0f);
    if (!m_Inited || buyResultStack.empty()) continue;
    if (!_extraGameData) {
      Log::i("------你还没设置 补单回调函数--OnExtraGameData-------");
      continue;
    }
    const int id = buyResultStack.top();
    // The id is removed before delivery, so an id pushed by the handler itself cannot be popped in
    // its place.
    buyResultStack.pop();
    ExtraGameData(id);
  }
}

// ---- gift codes -----------------------------------------------------------------------------

void IAPManager::GiftExchange(const std::string& giftCode, GiftCallBack giftCall) {
  if (Q_SDK::Platform::IsEditor() || !Q_SDK::Platform::IsVmr) {
    QuorvanGiftExchange(giftCode, std::move(giftCall));
    return;
  }
  // Without a backend the caller still gets an answer, an empty one, so it is not left waiting.
  if (iap) iap->GiftExchange(giftCode, std::move(giftCall));
  else if (giftCall) giftCall(std::nullopt);
}

// Checks the code locally, asks the exchange service, and reports through `answer` on every path.
// An empty result stands for a bad code, a missing address, a failed request and a refusal alike.
void IAPManager::QuorvanGiftExchange(const std::string& giftCode, GiftCallBack giftCall) {
  auto answer = [giftCall](const std::optional<GiftInfo>& info) {
    if (giftCall) giftCall(info);
  };
  if (Q_SDK::Platform::IsEditor()) {
    GiftInfo info;
    info.value = std::to_string(GetBuyNumByID(2));
    answer(info);
    return;
  }
  // Length is counted in characters, not bytes: five Chinese characters take 15 bytes in UTF-8 and
  // still pass.
  const size_t length = CodePoints(giftCode);
  if (length != 5 && length != 6) {
    answer(std::nullopt);
    return;
  }
  engine::WWWForm query;
  query.AddField("gameid", giftCode);
  query.AddField("exchange", "yes");
  auto url = Quorvan::Core::SecretSettings::ServiceUrl("giftCodeHost", "/littlegametime.php?" + query.data());
  if (!url) {
    answer(std::nullopt);
    return;
  }
  // Shown only after the early exits, so each dialog opened here has a request whose reply closes
  // it.
  NativeLoadingDialog::ShowLoading("", "Please Wait...");
  engine::Ref<IAPManager> self(this);
  Quorvan::Core::HttpClient::Get(*url, [self, answer](const Quorvan::Core::HttpRet& ret) {
    // Comes before any check, so the dialog also closes when the request failed or the manager is
    // gone.
    NativeLoadingDialog::HideLoading();
    if (!ret.isOk() || !self) {
      answer(std::nullopt);
      return;
    }
    std::optional<Quorvan::Core::HttpRet::Fault> fault;
    auto gift = self->ReadGiftReply(ret.text(), &fault);
    // Tells the HTTP layer that a reply which arrived properly was unusable. A readable reply that
    // merely grants nothing sets no fault.
    if (fault) ret.Refused(*fault);
    answer(std::move(gift));
  });
}

std::optional<GiftInfo> IAPManager::ReadGiftReply(const std::string& reply,
                                                  std::optional<engine::WebRequest::ReplyFault>* fault) const {
  const std::string text = Q_SDK::Tools::Base64Decode(reply);
  engine::WebRequest::ReplyFault why{};
  auto read = text.empty() ? std::nullopt : Quorvan::Core::HttpRet::ParseJson(text, true, &why);
  if (!read) {
    if (!text.empty()) Log::Fault(FaultKind::Input, "GiftExchange", "the answer is not a JSON object");
    // An empty reply sets no fault. Text that decodes to nothing is NotReadable, and otherwise the
    // parser's own reason is passed on.
    if (fault && !reply.empty()) *fault = text.empty() ? engine::WebRequest::ReplyFault::NotReadable : why;
    return std::nullopt;
  }
  const nlohmann::ordered_json& json = *read;
  GiftInfo info;
  // A reply without "propType" keeps the default "golds".
  if (json.contains("propType")) info.propType = MemberText(json, "propType");
  if (json.contains("num")) {
    // A number that names no product gives nothing, never a gift of -1.
    const int row = EngineExtensions::ToInt(MemberText(json, "num"), 0);
    // "num" is a product ID, not an amount: with "num" 2 and a row 2 whose CN_BuyNum is 100, the
    // value becomes "100".
    if (GetIAPItemByID(row)) info.value = std::to_string(GetBuyNumByID(row));
  }
  // A missing "status" reads as empty text and does not count as a refusal.
  const bool failed = MemberText(json, "status") == "-1";
  return !info.value.empty() && !failed ? std::optional<GiftInfo>(info) : std::nullopt;
}

// Clears just the statics, which would otherwise outlive the manager and carry undelivered ids
// into the next world. The stored paid flag is not touched.
void IAPManager::ResetStatics() {
  m_IAPSettingDic.clear();
  buyResultStack = {};
}

QUORVAN_COMPONENT(IAPManager, engine::Behaviour);
