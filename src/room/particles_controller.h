// The task particles: up to three trails flying from a finished item to the task counter.
#pragma once
#include "engine/anim/particle_system.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {

class ParticlesController : public engine::Component {
 public:
  std::string_view TypeName() const override { return "ParticlesController"; }
  engine::Ref<engine::ParticleSystem> PS1, PS2, PS3;
  bool bPS1Active = false, bPS2Active = false, bPS3Active = false;

  void Start() override;
  void ShootPS(engine::Vec3 startPos, engine::Vec3 endPos);
  engine::Routine MovePS1(engine::Vec3 startPos, engine::Vec3 endPos);
  engine::Routine MovePS2(engine::Vec3 startPos, engine::Vec3 endPos);
  engine::Routine MovePS3(engine::Vec3 startPos, engine::Vec3 endPos);

 private:
  // The three flights differ only in their emitter and flag (1..3), and in that only the first
  // places its emitter before it starts.
  engine::Routine Fly(int emitter, engine::Vec3 from, engine::Vec3 to);
  engine::Ref<engine::ParticleSystem>& Emitter(int emitter);
  bool& Flying(int emitter);
};

}  // namespace game
