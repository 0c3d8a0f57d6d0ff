// Buttons and images.
#include "engine/ui/ui.h"

#include "engine/scene/scene_object.h"

namespace engine {

void Image::SetNativeSize() {
  if (sprite) transform().SetSizeDelta(sprite->size * Sprite::kPixelsPerUnit);
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Image>();
}

bool Button::IsInteractable() const {
  if (!interactable) return false;
  for (const SceneObject* o = &gameObject(); o; o = o->parent()) {
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

void Button::Click() {
  if (!IsInteractable() || !IsActiveAndEnabled()) return;
  auto handlers = onClick;  // a handler may change the list
  for (auto& fn : handlers) fn();
}

Color Button::CurrentTint() const {
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

}  // namespace engine
