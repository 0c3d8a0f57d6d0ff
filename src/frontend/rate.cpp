// The rate prompt: stars, the store page for good ratings, and the stored answer.
#include "frontend/rate.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "frontend/menu_manager.h"
#include "state/prefs_keys.h"

namespace game {

namespace {
constexpr const char* kCanvasName = "Canvas";
constexpr const char* kOpenState = "Open";
}  // namespace

Rate::Statics Rate::statics;

const engine::CallTable<Rate> Rate::calls = {
    {"ShowRateMenu", &Rate::ShowRateMenu},
    {"RateClicked", &Rate::RateClicked},
    {"NoThanks", &Rate::NoThanks},
    {"HideRateMenu", &Rate::HideRateMenu},
};

// The number goes into the path twice, once for the holder and once for the image inside it: k = 3
// gives a path ending in "StarBG3/Star3".
std::string Rate::StarPath(int k) {
  std::string n = std::to_string(k);
  return kStarsPath + n + "/Star" + n;
}

// OpenStorePage reads rateURL, not the setting, so until this copy is made the link is empty
// unless something else sets it.
void Rate::Start() { rateURL = rateUrlAndroid; }

void Rate::OnDisable() {
  // The pop-up can hide before the star routine reaches its last step; the answer is still recorded.
  if (IsRoutineRunning("ActivateStars")) StoreAnswer();
}

void Rate::ShowRateMenu() {
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->Play(kOpenState);
  else engine::Log::Error("Rate on " + gameObject().name + " has no animator to open the pop-up with");
}

// One answer can pass through here more than once: at the click, then at the end of ActivateStars
// or in OnDisable. Repeats are harmless because each run writes the same 1.
void Rate::StoreAnswer() {
  alreadyRated = 1;
  engine::Prefs::SetInt(prefs_keys::kAlreadyRated, alreadyRated);
  engine::Prefs::Save();
}

// The first tap wins; later taps return before they can start a second routine. The answer is
// stored before the routine starts, so it does not depend on the waits in ActivateStars.
void Rate::RateClicked(int number) {
  if (rateClicked) return;
  StoreAnswer();
  rateClicked = true;
  StartRoutine("ActivateStars", ActivateStars(number));
}

// Declining is stored exactly as a rating is, so the saved value cannot tell the two apart.
void Rate::NoThanks() {
  StoreAnswer();
  HideRateMenu(engine().Find(kPopUpName));
}

void Rate::HideRateMenu(engine::SceneObject* menu) {
  engine::SceneObject* canvas = engine().Find(kCanvasName);
  MenuManager* manager = canvas ? canvas->GetComponent<MenuManager>() : nullptr;
  if (!manager) {
    engine::Log::Error("Rate: there is no MenuManager on \"Canvas\" to close the pop-up with");
    return;
  }
  manager->ClosePopUpMenu(menu);
}

// Fills every star up to the chosen one: 3 enables Star1, Star2 and Star3. A missing star is
// logged and the loop goes on to the next.
void Rate::ShowStars(int number) {
  for (int k = 1; k <= number && k <= kStarCount; ++k) {
    engine::SceneObject* star = engine().Find(StarPath(k));
    auto* image = star ? star->GetComponent<engine::Image>() : nullptr;
    if (image) image->SetEnabled(true);
    else engine::Log::Error("Rate: there is no star image at " + StarPath(k));
  }
}

void Rate::OpenStorePage() {
  if (rateURL.empty()) {
    engine::Log::Warning("Rate: the store link is empty; nothing to open");
    return;
  }
  if (!engine().OpenUrl(rateURL)) engine::Log::Warning("Rate: the store link could not be opened: " + rateURL);
}

// With 2 stars the pop-up closes after 0.5 s. With 4 the store page is opened first, and the
// routine runs another 0.5 s after the close. A number outside 1 to 5 takes neither branch, so it
// only stores the answer.
engine::Routine Rate::ActivateStars(int number) {
  if (number >= 1 && number < kStoreRating) {
    ShowStars(number);
    co_await engine::Seconds(kCloseDelay);
    HideRateMenu(engine().Find(kPopUpName));
  } else if (number >= kStoreRating && number <= kStarCount) {
    ShowStars(number);
    OpenStorePage();
    co_await engine::Seconds(kCloseDelay);
    HideRateMenu(engine().Find(kPopUpName));
    co_await engine::Seconds(kAfterCloseDelay);
  }
  co_await engine::NextFrame();
  StoreAnswer();
}

}  // namespace game
