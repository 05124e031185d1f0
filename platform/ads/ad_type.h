#pragma once
// The advert networks; a value's name is also the text the play events carry.
#include <cstdint>

#include "engine/core/type_registry.h"

namespace Q_SDK {

enum class ADTYPE : int32_t {
  A_Auto = 0,  // any ready network
  A_OPPO = 1,
  A_VIVO = 2,
  A_GDT = 3,
  A_M4399 = 4,
  A_TTAd = 5,
  A_Admob = 6,
  A_EngineAd = 7,
  A_VungleAd = 8,
  A_VMR = 9,
  A_FaceBook = 10,
  A_MTGAD = 11,
  A_BrennAD = 12,
  A_Config = 100,  // the weighted draw of the advert configuration
};

}  // namespace Q_SDK

QUORVAN_ENUM_NAMES(Q_SDK::ADTYPE, {Q_SDK::ADTYPE::A_Auto, "A_Auto"}, {Q_SDK::ADTYPE::A_OPPO, "A_OPPO"},
                   {Q_SDK::ADTYPE::A_VIVO, "A_VIVO"}, {Q_SDK::ADTYPE::A_GDT, "A_GDT"},
                   {Q_SDK::ADTYPE::A_M4399, "A_M4399"}, {Q_SDK::ADTYPE::A_TTAd, "A_TTAd"},
                   {Q_SDK::ADTYPE::A_Admob, "A_Admob"}, {Q_SDK::ADTYPE::A_EngineAd, "A_EngineAd"},
                   {Q_SDK::ADTYPE::A_VungleAd, "A_VungleAd"}, {Q_SDK::ADTYPE::A_VMR, "A_VMR"},
                   {Q_SDK::ADTYPE::A_FaceBook, "A_FaceBook"}, {Q_SDK::ADTYPE::A_MTGAD, "A_MTGAD"},
                   {Q_SDK::ADTYPE::A_BrennAD, "A_BrennAD"}, {Q_SDK::ADTYPE::A_Config, "A_Config"});
