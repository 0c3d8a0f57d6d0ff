// The rate-the-game pop-up of the home scene: fills the chosen stars, sends good ratings to the
// store page, closes itself through the scene's menu manager and remembers that the player answered.
#pragma once
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class Rate : public engine::Component {
 public:
  std::string_view TypeName() const override { return "Rate"; }
  static const engine::CallTable<Rate> calls;
  const engine::CallTableBase* Calls() const override { return &calls; }

  // The game's page in the store; a build setting.
  static constexpr const char* kDefaultRateUrl = "market://details?id=com.tidyrooms.game";
  static constexpr const char* kPopUpName = "PopUpRate";
  static constexpr const char* kStarsPath = "PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG";
  static constexpr int kStarCount = 5;
  static constexpr int kStoreRating = 4;  // this many stars or more opens the store page
  static constexpr float kCloseDelay = 0.5f;
  static constexpr float kAfterCloseDelay = 0.5f;

  std::string rateURL;
  std::string rateUrlAndroid = kDefaultRateUrl;
  bool rateClicked = false;
  // Kept for the run of the app; `statics = {}` puts it back to its value at program start.
  struct Statics {
    int alreadyRated = 0;
  };
  static Statics statics;
  static inline int& alreadyRated = statics.alreadyRated;

  void Start() override;
  void OnDisable() override;
  void ShowRateMenu();
  void RateClicked(int number);
  void NoThanks();
  void HideRateMenu(engine::SceneObject* menu);
  engine::Routine ActivateStars(int number);

  // The star image's path for star k (1..5).
  static std::string StarPath(int k);

 private:
  void StoreAnswer();
  void ShowStars(int number);
  void OpenStorePage();
};

}  // namespace game
