#include "platform/platform.h"

#include "engine/core/application.h"
#include "foundation/tools.h"

namespace Q_SDK {

bool Platform::IsAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }
bool Platform::IsGooglePlay() { return Tools::GetChannelID() == ChannelID::C_GooglePlay; }
// The toolbox caches the answer for the run, so asking it again costs nothing.
bool Platform::IsDebug() { return Tools::IsDev(); }
bool Platform::IsEditor() { return engine::Application::isEditor(); }

}  // namespace Q_SDK
