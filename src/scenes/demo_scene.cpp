// "Demo": a small scene of a button and a box that can be dragged, for trying the engine and its
// scripts without the game.
#include "scenes/demo_scene.h"

#include "content/room_names.h"
#include "engine/core/state_dump.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"

namespace scenes {

namespace {

// Sets up a scene with a draggable box and a button, and makes its state readable from a dump. The
// box turns pointer positions into world positions through the main camera, while the button's
// listener adds to a static count kept on the box's class. The scene is only built when the engine
// runs the registered function, so the dump functions look things up when called and hold no
// pointer into it.
class DemoBox : public engine::Component {
 public:
  std::string_view TypeName() const override { return "DemoBox"; }
  static inline int drops = 0;
  static inline int presses = 0;
  // Keeps the offset between box and pointer, so the box doesn't jump to the pointer. A box at x 2
  // grabbed at x 1.5 stores 0.5; dragging to x 3 puts it at 3.5.
  void OnBeginDrag(const engine::PointerEvent& e) override { grab_ = transform().Position() - World(e.position); }
  void OnDrag(const engine::PointerEvent& e) override { transform().SetPosition(World(e.position) + grab_); }
  void OnEndDrag(const engine::PointerEvent&) override {
    ++drops;
    engine::Log::Info("box dropped");
  }

 private:
  // With no main camera this gives the origin for both grab and drag, so the box stays where it
  // was.
  engine::Vec3 World(engine::Vec2 p) const {
    auto* cam = engine().renderer().MainCamera();
    return cam ? cam->ScreenToWorldPoint({p.x, p.y, 100}) : engine::Vec3{};
  }
  engine::Vec3 grab_;
};

}  // namespace

void RegisterDemoScene(engine::Engine& e) {
  using namespace engine;
  e.RegisterScene(game::names::kDemoScene, [](Engine& en) {
    SceneObject& cam = en.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().backgroundColor = Color::Rgba8(250, 240, 225);
    SceneObject& box = en.CreateObject("Box");
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "box";
    sprite->size = {1.5f, 1.5f};
    auto& sr = box.AddComponent<SpriteRenderer>();
    sr.sprite = sprite;
    sr.color = Color::Rgba8(230, 120, 90);
    box.AddComponent<BoxCollider2D>().size = {1.5f, 1.5f};
    box.AddComponent<DemoBox>();
    SceneObject& canvas = en.CreateUIObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& button = en.CreateUIObject("Button", &canvas);
    // Anchors and pivot share the bottom centre, so the button spans 60 to 180 units above the
    // canvas's lower edge.
    button.transform().SetAnchors({0.5f, 0}, {0.5f, 0});
    button.transform().SetPivot({0.5f, 0});
    button.transform().SetAnchoredPosition({0, 60});
    button.transform().SetSizeDelta({360, 120});
    button.AddComponent<Image>().color = Color::Rgba8(90, 160, 120);
    button.AddComponent<Button>().AddListener([] {
      ++DemoBox::presses;
      Log::Info("button pressed");
    });
    SceneObject& label = en.CreateUIObject("Label", &button);
    label.transform().Stretch();
    auto& text = label.AddComponent<Text>();
    text.text = "Press me";
    text.fontSize = 48;
  });
  StateDump::RegisterValue("Demo.boxPosition", [](Engine& en) -> nlohmann::json {
    SceneObject* b = en.Find("Box");
    // Null tells a reader there is no box, as opposed to one at the origin.
    if (!b) return nullptr;
    Vec3 p = b->transform().Position();
    return {p.x, p.y};
  });
  StateDump::RegisterValue("Demo.presses", [](Engine& en) -> nlohmann::json {
    // Null outside the demo scene. The count is static, so building the scene again does not reset
    // it.
    return en.ActiveSceneName() == game::names::kDemoScene ? nlohmann::json(DemoBox::presses) : nlohmann::json();
  });
}

}  // namespace scenes
