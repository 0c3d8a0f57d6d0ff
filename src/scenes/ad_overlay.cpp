// The test ad overlay: built in code, counted down on the frame clock, removed when it ends.
#include "scenes/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace scenes {

namespace {

using engine::AdShowEnd;
using engine::AdShowKind;
using engine::Color;
using engine::Tr;
using engine::TrN;

constexpr double kTimeSlack = 1e-4;  // frame steps do not add up to the countdown exactly
constexpr Color kShadeColor{0.04f, 0.04f, 0.07f, 0.92f};
constexpr Color kPanelColor{0.97f, 0.93f, 0.55f, 1};
constexpr Color kInkColor{0.12f, 0.1f, 0.08f, 1};
constexpr Color kButtonColor{0.22f, 0.22f, 0.28f, 1};
constexpr engine::Vec2 kPanelSize{1100, 600};
constexpr engine::Vec2 kButtonSize{340, 120};
constexpr float kTitleSize = 72;
constexpr float kNoteSize = 34;
constexpr float kButtonTextSize = 48;

engine::Text& AddText(engine::Engine& e, engine::SceneObject& parent, const char* name, float size, Color color) {
  engine::SceneObject& o = e.CreateUIObject(name, &parent);
  auto& text = o.AddComponent<engine::Text>();
  text.fontSize = size;
  text.color = color;
  return text;
}

}  // namespace

// The returned reference is only good until the ad ends, because End destroys the root object that
// carries the component. The result arrives through done, which may be empty; both places that
// call it test it first.
AdOverlay& AdOverlay::Show(engine::Engine& e, const engine::AdShowPlan& plan, std::function<void(AdShowEnd)> done) {
  using namespace engine;
  const bool video = plan.kind == AdShowKind::RewardedVideo;
  e.BeginBuild();
  SceneObject& root = e.CreateUIObject(kObjectName);
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingLayerName = kSortingLayer;
  canvas.sortingOrder = kSortingOrder;
  canvas.overrideSorting = true;
  auto& group = root.AddComponent<CanvasGroup>();
  group.blocksRaycasts = true;
  group.ignoreParentGroups = true;

  // The shade takes every touch that misses the button.
  SceneObject& shade = e.CreateUIObject("Shade", &root);
  shade.transform().Stretch();
  auto& shadeImage = shade.AddComponent<Image>();
  shadeImage.color = kShadeColor;
  shadeImage.raycastTarget = true;

  SceneObject& panel = e.CreateUIObject("Panel", &root);
  panel.transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  panel.transform().SetSizeDelta(kPanelSize);
  panel.AddComponent<Image>().color = kPanelColor;

  Text& title = AddText(e, panel, "Title", kTitleSize, kInkColor);
  title.bold = true;
  // The vertical insets share out the panel's 600 units of height: the title gets 600 - 300 - 60 =
  // 240 and the note 600 - 190 - 320 = 90. Changing the panel size or one inset means rechecking
  // the other pieces.
  title.transform().Stretch(40, 300, 40, 60);
  Text& note = AddText(e, panel, "Note", kNoteSize, kInkColor);
  note.SetText(Tr("A simulated ad: no real network is reached"));
  note.transform().Stretch(40, 190, 40, 320);

  SceneObject& buttonObject = e.CreateUIObject(video ? "Skip" : "Close", &panel);
  // Anchor and pivot both sit at the middle of the bottom edge, so the button covers 50 to 170
  // units above the panel's bottom.
  buttonObject.transform().SetAnchors({0.5f, 0}, {0.5f, 0});
  buttonObject.transform().SetPivot({0.5f, 0});
  buttonObject.transform().SetAnchoredPosition({0, 50});
  buttonObject.transform().SetSizeDelta(kButtonSize);
  buttonObject.AddComponent<Image>().color = kButtonColor;
  auto& button = buttonObject.AddComponent<Button>();
  Text& buttonText = AddText(e, buttonObject, "Text", kButtonTextSize, Color::White());
  buttonText.SetText(video ? Tr("Skip") : Tr("Close"));
  buttonText.transform().Stretch();

  auto& overlay = root.AddComponent<AdOverlay>();
  overlay.plan_ = plan;
  overlay.done_ = std::move(done);
  // Remaining and Update both measure from this moment on the engine's clock, so the label and the
  // end of the ad agree.
  overlay.startTime_ = e.time.time;
  overlay.label_ = &title;
  overlay.button_ = &button;
  // The listener holds a Ref rather than a bare pointer, so a click that arrives once the overlay
  // is gone does nothing.
  Ref<AdOverlay> self(&overlay);
  button.AddListener([self, video] {
    if (!self) return;
    if (video) self->Skip();
    else self->Close();
  });
  e.EndBuild();
  e.DontDestroyOnLoad(&root);
  // Fills in the title now, so the full count shows before the first Update.
  overlay.RefreshLabel();
  return overlay;
}

float AdOverlay::Remaining() const {
  const double left = static_cast<double>(plan_.seconds) - (engine().time.time - startTime_);
  return static_cast<float>(std::max(0.0, left));
}

const std::string& AdOverlay::Label() const {
  static const std::string kNone;
  return label_ ? label_->text : kNone;
}

void AdOverlay::RefreshLabel() {
  if (!label_) return;
  // Rounds up, so 2.3 seconds left reads as 3. Taking the slack off first keeps 3.00005 from
  // showing as 4.
  const int seconds = static_cast<int>(std::ceil(Remaining() - kTimeSlack));
  const int count = std::max(0, seconds);
  const auto n = static_cast<unsigned long>(count);
  label_->SetText(plan_.kind == AdShowKind::RewardedVideo
                      ? TrN("TEST VIDEO · reward in {n}", "TEST VIDEO · reward in {n}", n).Arg("n", count)
                      : TrN("TEST AD · closes in {n}", "TEST AD · closes in {n}", n).Arg("n", count));
}

void AdOverlay::Update() {
  if (ended_) return;
  const double elapsed = engine().time.time - startTime_;
  // A negative autoSkipAfter turns the automatic skip off, and so does one not below the ad's
  // length. With 5 seconds and a skip at 2, the ad ends as Skipped at 2. This test comes first, so
  // one long frame that passes both times still counts as a skip.
  if (plan_.autoSkipAfter >= 0 && plan_.autoSkipAfter < plan_.seconds && elapsed + kTimeSlack >= plan_.autoSkipAfter) {
    End(AdShowEnd::Skipped);
    return;
  }
  if (elapsed + kTimeSlack >= plan_.seconds) {
    End(plan_.kind == AdShowKind::RewardedVideo ? AdShowEnd::Finished : AdShowEnd::Closed);
    return;
  }
  RefreshLabel();
}

void AdOverlay::Skip() {
  if (plan_.kind == AdShowKind::RewardedVideo) End(AdShowEnd::Skipped);
}

void AdOverlay::Close() {
  if (plan_.kind == AdShowKind::Interstitial) End(AdShowEnd::Closed);
}

void AdOverlay::End(AdShowEnd end) {
  if (ended_) return;
  // Set before the destruction and the callback, so that OnDestroy does not report a second end
  // and a callback that calls Skip or Close changes nothing.
  ended_ = true;
  // Moved to a local so the callback outlives the component, whose members are not touched after
  // Destroy.
  auto done = std::exchange(done_, {});
  engine().Destroy(&gameObject());
  if (done) done(end);
}

void AdOverlay::OnDestroy() {
  // Torn down before its end (the app quitting, a test ending): the ad still reports.
  if (ended_) return;
  ended_ = true;
  if (auto done = std::exchange(done_, {})) done(AdShowEnd::Interrupted);
}

engine::AdPresenter AdOverlayPresenter() {
  return [](const engine::AdShowPlan& plan, std::function<void(AdShowEnd)> done) {
    // The engine is looked up at each showing, so the presenter can be made before one exists.
    // Without an engine, done runs before the call returns, and callers must be ready for that.
    engine::Engine* e = engine::Engine::Current();
    if (!e) {
      engine::Log::Error("No engine to show the test ad on; it ends at once");
      if (done) done(AdShowEnd::Interrupted);
      return;
    }
    AdOverlay::Show(*e, plan, std::move(done));
  };
}

}  // namespace scenes
