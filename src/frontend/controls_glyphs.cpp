// Keys or pad buttons, by the device used last.
#include "frontend/controls_glyphs.h"

#include "engine/scene/engine.h"

namespace game {

void ControlsGlyphs::Show() {
  const bool pad = engine().input.lastDevice == engine::InputDevice::Pad;
  if (shown_ && pad == showsPad_) return;
  shown_ = true;
  showsPad_ = pad;
  for (auto& o : keyGlyphs)
    if (o) o->SetActive(!pad);
  for (auto& o : padGlyphs)
    if (o) o->SetActive(pad);
}

}  // namespace game
