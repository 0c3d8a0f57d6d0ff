// The layout builders.
#include "scenes/ui_kit.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "frontend/menu_manager.h"
#include "frontend/player_option_views.h"
#include "frontend/popup_animations.h"
#include "scenes/asset_paths.h"

namespace scenes {

// Builds UI objects in layers: Node creates an object under its parent and applies a Place, the
// image, label and button builders add components to such a node, and MakePopUp and MakeBlocker
// combine these pieces. The returned references let the caller go on changing what was built.
// ArtSprite supplies the pictures, and when one is not on disk it still returns a sprite, with its
// name and size set but `file` left empty, so a layout can be built without its art.
engine::SpritePtr ArtSprite(const std::string& relativePath, engine::Vec2 size) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  auto s = std::make_shared<engine::Sprite>();
  s->name = relativePath;
  s->size = size;
  // With an error code passed in, a file that cannot be examined counts as absent instead of
  // throwing.
  std::error_code ec;
  const std::filesystem::path file = AssetDir() / relativePath;
  if (!relativePath.empty() && std::filesystem::is_regular_file(file, ec)) {
    s->file = file.string();
  } else {
    // The set is shared by every call, so the lock covers the insert; the sprite is local and
    // needs none. insert() reports true only the first time a path is added, so five uses of one
    // missing picture log one error.
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(relativePath).second) engine::Log::Error("Picture '" + relativePath + "' is missing");
  }
  return s;
}

namespace ui {

namespace {
constexpr engine::Color kDim{0.08f, 0.05f, 0.12f, 0.6f};
}

// With the anchors on opposite corners, the size is a difference from the parent's size. An inset
// of 20 gives -40 on each axis, so a 1920 x 1080 parent is covered by 1880 x 1040, and the centred
// pivot leaves 20 units on every side.
Place Fill(float inset) { return Place{{0, 0}, {1, 1}, kCenter, {0, 0}, {-2 * inset, -2 * inset}}; }

// Size and offset are measured against the anchors and the pivot, so a Place is meaningful only as
// a whole and all of it is written each time.
void Apply(engine::SceneObject& o, const Place& place) {
  engine::Transform& t = o.transform();
  t.SetAnchors(place.anchorMin, place.anchorMax);
  t.SetPivot(place.pivot);
  t.SetSizeDelta(place.size);
  t.SetAnchoredPosition(place.pos);
}

engine::SceneObject& MakeCanvas(engine::Engine& e, const std::string& name, const std::string& sortingLayer, int order) {
  engine::SceneObject& o = e.CreateUIObject(name);
  auto& canvas = o.AddComponent<engine::Canvas>();
  canvas.sortingLayerName = sortingLayer;
  canvas.sortingOrder = order;
  return o;
}

engine::SceneObject& MakeControlCanvas(engine::Engine& e, const std::string& name, const std::string& sortingLayer, int order) {
  engine::SceneObject& o = MakeCanvas(e, name, sortingLayer, order);
  // The Canvas can be dereferenced unchecked because MakeCanvas has just added it.
  o.GetComponent<engine::Canvas>()->minHeightDp = kComfortableHeightDp;
  return o;
}

engine::SceneObject& Node(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place) {
  engine::SceneObject& o = e.CreateUIObject(name, &parent);
  Apply(o, place);
  return o;
}

engine::Image& AddImage(engine::SceneObject& o, engine::SpritePtr sprite, engine::Color color, bool raycastTarget) {
  auto& img = o.AddComponent<engine::Image>();
  img.sprite = std::move(sprite);
  img.color = color;
  img.raycastTarget = raycastTarget;
  return img;
}

engine::SceneObject& ImageNode(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                               engine::SpritePtr sprite, engine::Color color, bool raycastTarget) {
  engine::SceneObject& o = Node(e, parent, name, place);
  AddImage(o, std::move(sprite), color, raycastTarget);
  return o;
}

engine::Text& Label(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                    const std::string& text, float fontSize, engine::Color color, engine::TextAlign align, bool bold) {
  engine::SceneObject& o = Node(e, parent, name, place);
  auto& t = o.AddComponent<engine::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.alignment = align;
  t.bold = bold;
  return t;
}

engine::Text& Label(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                    const engine::Message& text, float fontSize, engine::Color color, engine::TextAlign align, bool bold) {
  // The explicit std::string picks the plain-text overload, which builds the label empty; SetText
  // then hands over the message itself rather than a fixed text.
  engine::Text& t = Label(e, parent, name, place, std::string(), fontSize, color, align, bold);
  t.SetText(text);
  return t;
}

engine::Text& BodyLabel(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                        const std::string& text, float fontSize, engine::Color color, engine::TextAlign align, bool bold) {
  engine::Text& t = Label(e, parent, name, place, text, fontSize, color, align, bold);
  auto& scaled = t.gameObject().AddComponent<game::ScaledText>();
  // The unscaled size is recorded before Apply runs, so the scaling starts from this label's own
  // font size.
  scaled.baseSize = fontSize;
  scaled.Apply();
  return t;
}

engine::Text& BodyLabel(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                        const engine::Message& text, float fontSize, engine::Color color, engine::TextAlign align, bool bold) {
  // Goes through the plain-text BodyLabel, not Label, so that a message also gets its ScaledText.
  engine::Text& t = BodyLabel(e, parent, name, place, std::string(), fontSize, color, align, bold);
  t.SetText(text);
  return t;
}

engine::Button& MakeButton(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                           engine::SpritePtr sprite, std::function<void()> onClick) {
  engine::SceneObject& o = Node(e, parent, name, place);
  // AddImage makes the picture a raycast target by default, unlike ImageNode, and the button
  // relies on that to receive presses.
  AddImage(o, std::move(sprite));
  auto& button = o.AddComponent<engine::Button>();
  // Calling an empty std::function throws, so a button without a handler gets no listener; it
  // still has its picture and press animation.
  if (onClick) button.AddListener(std::move(onClick));
  o.AddComponent<engine::Animator>().controller = game::ButtonPressController();
  o.AddComponent<game::ButtonControll>();
  return button;
}

// The animation, the group and the menu component sit on the full-screen root, while the panel
// picture sits on the holder. The caller puts the contents under `holder` and shows or hides the
// whole through `root`.
PopUp MakePopUp(engine::Engine& e, engine::SceneObject& parent, const std::string& name, engine::Vec2 panelSize,
                engine::SpritePtr panel) {
  PopUp p;
  engine::SceneObject& root = Node(e, parent, name, Fill());
  root.AddComponent<engine::CanvasGroup>();
  root.AddComponent<engine::Animator>().controller = game::PopUpController();
  root.AddComponent<game::Menu>();
  // Full screen and a touch target: nothing under an open pop-up can be reached.
  ImageNode(e, root, "Dim", Fill(), nullptr, kDim, true);
  // Created after Dim so that the panel, as the later sibling, lies above the dimmed background.
  engine::SceneObject& holder = Node(e, root, "AnimationHolder", At(kCenter, {0, 0}, panelSize));
  AddImage(holder, std::move(panel));
  // The tree is handed back inactive, so the caller can fill the holder before anything shows.
  root.SetActive(false);
  p.root = &root;
  p.holder = &holder;
  return p;
}

engine::CanvasGroup& MakeBlocker(engine::Engine& e, engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& o = Node(e, parent, name, Fill());
  // Zero alpha hides the image, but it remains a raycast target, which gives the group something
  // to block with.
  AddImage(o, nullptr, {0, 0, 0, 0}, true);
  auto& group = o.AddComponent<engine::CanvasGroup>();
  group.alpha = 1;
  // This flag alone is the switch: set it to true on the returned group to stop touches, and to
  // false to let them through again.
  group.blocksRaycasts = false;
  return group;
}

}  // namespace ui
}  // namespace scenes
