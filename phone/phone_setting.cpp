#include "phone/phone_setting.h"

QUORVAN_COMPONENT(PhoneSetting, GameBase);
