// When the next frame has something to do, for a loop that sleeps while nothing changes.
#include <algorithm>
#include <limits>

#include "engine/core/platform.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"

namespace engine {

double Engine::NextFrameTime(const Component** busy) const {
  const double now = time.time;
  // What is under way is carried on in the next frame; a stick held off centre moves what it
  // steers every frame, though the pad says nothing new.
  const bool stickHeld = input.stick.x != 0 || input.stick.y != 0;
  if (stickHeld || activeFrame_ == time.frameCount || quitRequested_ || waitingForArt_ || sceneUnseen_ || !pendingScene_.empty() || pendingOp_ || life_.StartsQueued() ||
      !injected_.empty() || (drawEnabled && platform_.NeedsRedraw()))
    return now;
  // Routines waiting for a frame, as soon as one of them needs it; timed ones when they are due.
  double next = std::max(now, std::min(scheduler_.FramesNeededFrom(), scheduler_.NextWakeTime()));
  if (next <= now) return now;
  // A write the preferences file lacks is saved after a while of frame time.
  next = std::min(next, now + Prefs::Store().SaveDueIn());
  for (const InvokeEntry& i : invokes_) {
    if (i.cancelled) continue;
    // A call of an inactive object waits for it to wake, which only a frame that ran can do.
    const Component* c = i.owner.get();
    if (!c || c->gameObject().ActiveInHierarchy()) next = std::min(next, std::max(now, i.nextTime));
  }
  return life_.NextActiveTime(now, next, busy);
}

}  // namespace engine
