// A pop-up panel that fits the screen it is shown on: on a screen too short for its designed size
// (a phone, where its canvas grows the controls) it takes the height there is and as much more
// width as the text it holds needs, and its layout may rearrange its contents for that shape.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace game {

class PanelFit : public engine::Component {
 public:
  std::string_view TypeName() const override { return "PanelFit"; }
  engine::Vec2 designSize{1000, 1000};  // reference units, where the screen allows
  float margin = 30;                    // kept free around the panel, reference units
  // When the panel is shorter than designed, it is made this wide (as far as the screen allows);
  // 0: wide enough to keep the designed area.
  float shortWidth = 0;
  // Where even the short shape would be narrower than this, the panel keeps its designed size
  // and layout and the pop-up is zoomed out to fit the screen instead (the full-screen parts of
  // the pop-up, such as its dimmed background, still cover it). 0: never.
  float leastShortWidth = 0;
  // Places the panel's contents for its new size; called whenever the size changes.
  std::function<void(engine::Vec2)> arrange;
  // The body (a text, a list) that scrolls in place of the pop-up zooming out: where the panel
  // would be zoomed out, it takes its short shape at full size instead, and the body keeps its
  // designed size in a view of the room its layout gives it there (dragged, or moved with Up and
  // Down by the focus cursor). A body stretched over its parent (a text) is as tall as the lines
  // its text takes at the view's width (reckoned from its characters); one of a fixed size (a list
  // of rows) keeps its height.
  engine::Ref<engine::SceneObject> scrollBody;
  // The body's height while it scrolls, where its layout (`arrange`) sets it; 0: as above.
  float scrollHeight = 0;
  // Whether the body scrolls now; the layout may keep its designed sizes then.
  bool Scrolling() const { return scrolling_; }
  // Zoomed out, the panel's buttons grow back towards this many density-independent pixels across,
  // as far as they can without running into what is beside them.
  float leastButtonDp = 48;

  // The size the panel takes on a canvas of `available` reference units.
  engine::Vec2 FittedSize(engine::Vec2 available) const;
  void Start() override { Fit(); }
  void Update() override { Fit(); }
  // Its canvas's size changes only with the screen's, in a frame that runs.
  double NextActiveTime(double now) const override;
  void Fit();

 private:
  void Zoom(float zoom, engine::Vec2 available);
  void Scroll(bool on);
  void GrowButtons(engine::Vec2 available);
  void UngrowButtons();
  engine::Vec2 applied_{-1, -1};
  float zoom_ = 1;
  struct Grown {
    engine::Ref<engine::SceneObject> button;
    engine::Vec2 size;  // as the layout left it
  };
  std::vector<Grown> grown_;
  bool scrolling_ = false;
  // The body's text and size the scrolled height was reckoned for: another (a change of language,
  // of the text's size) reckons it again.
  std::string BodyTextKey() const;
  std::string bodyTextKey_;
  engine::Ref<engine::SceneObject> view_;  // the scroll view, made the first time it is needed
  struct BodyPlace {
    engine::Vec2 anchorMin, anchorMax, pivot, pos, size;
  };
  BodyPlace bodyPlace_{};     // the body's place in the panel, as the layout left it
  engine::Vec2 bodyDesign_{};  // the body's size in the designed panel
};

// Calls `arrange` with the size of the canvas its object is on, in reference units, whenever that
// changes: for a screen whose layout differs on a short (phone) canvas.
class CanvasShape : public engine::Component {
 public:
  std::string_view TypeName() const override { return "CanvasShape"; }
  std::function<void(engine::Vec2)> arrange;
  void Start() override { Check(); }
  void Update() override { Check(); }
  double NextActiveTime(double now) const override;

 private:
  void Check();
  engine::Vec2 applied_{-1, -1};
};

}  // namespace game
