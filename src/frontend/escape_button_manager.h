// The back key: a stack of method names, topped by whatever the player opened last; a press sends
// the top entry by name to the scene's controller (or the pop-up manager) and locks the key for 2 s.
#pragma once
#include <string>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {

class EscapeButtonManager : public engine::Component {
 public:
  std::string_view TypeName() const override { return "EscapeButtonManager"; }

  // The stack, empty at program start; `statics = {}` empties it.
  struct Statics {
    std::vector<std::string> EscapeButonFunctionStack;  // back() is the top
  };
  static Statics statics;
  static inline std::vector<std::string>& EscapeButonFunctionStack = statics.EscapeButonFunctionStack;
  bool bDisableEsc = false;
  static constexpr float kLockSeconds = 2.0f;

  static void AddEscapeButonFunction(const std::string& functionName, const std::string& functionParam = "");
  static void PopEscapeButonFunction();  // pops the top entry, if any
  static std::string Top();              // "" when empty

  void Awake() override;
  void Update() override;
  // It answers the back key only, which comes with input.
  double NextActiveTime(double) const override { return kIdle; }
  void OnSceneLoaded(const std::string& sceneName);
  engine::Routine DisableEsc();

 private:
  static engine::Ref<EscapeButtonManager> instance;  // the one live manager
};

}  // namespace game
