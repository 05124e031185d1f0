// What a lock not yet solved brings on when it is: its pictures faded in and its objects
// switched on, for the interface's decoding ahead (ui/screen_ready.h).
#include "engine/ui/ui.h"
#include "puzzles/lock_base.h"
#include "ui/screen_ready.h"

namespace {

void LockShows(engine::GameObject* go, ScreenReady::Pictures& out) {
  auto* lock = go->GetComponent<LockBase>();
  if (!lock || lock->m_Value()) return;
  for (const auto& images : {&lock->m_ShowImages, &lock->m_VisiableImages})
    for (const auto& img : *images)
      if (img && img->sprite && img->sprite->texture())
        if (const auto& picture = img->sprite->texture()->picture()) out.push_back(picture);
  for (const auto& obj : lock->m_ObjActiveTrue)
    if (obj) engine::Image::PicturesWhenShown(obj.Get(), out);
}

[[maybe_unused]] const bool kLockExits = (ScreenReady::AddObjectRule(&LockShows), true);

}  // namespace
