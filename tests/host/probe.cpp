/*
 * Registers the probe's handlers by name, so a handler added to the class must be listed here too.
 */
#include "tests/host/probe.h"

QUORVAN_COMPONENT(MessageProbe, engine::Behaviour, METHOD(AlertCallBack), METHOD(PrivacyCall), METHOD(AntiState),
                  METHOD(OnPaySuc), METHOD(RewardCallBack), METHOD(RewardClose), METHOD(InterstitialClose),
                  METHOD(InitCallBack), METHOD(AdLog), METHOD(Seq));
