// The task particles: each counted task sends a trail from the finished item to the task counter
// on the first free emitter; the last one to land clears the room's task-animation flag.
#include "room/particles_controller.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "room/cleaning_tool.h"
#include "room/item.h"
#include "room/room_scene.h"

namespace game {

using engine::Vec3;

namespace {

constexpr const char* kParticleLayer = "TOOL";
constexpr float kFlightZ = -1;
// timeM grows by twice the frame time: a flight takes about half a second.
constexpr float kFlightSpeed = 2;
constexpr float kLandedWait = 0.3f;
constexpr float kLandedWaitWhileCleaning = 0.7f;

void PutOnParticleLayer(engine::SceneObject* o) {
  if (!o) return;
  if (auto* ps = o->GetComponent<engine::ParticleSystem>()) ps->sortingLayerName = kParticleLayer;
  if (auto* sr = o->GetComponent<engine::SpriteRenderer>()) sr->sortingLayerName = kParticleLayer;
}

}  // namespace

engine::Ref<engine::ParticleSystem>& ParticlesController::Emitter(int emitter) {
  return emitter == 1 ? PS1 : emitter == 2 ? PS2 : PS3;
}

bool& ParticlesController::Flying(int emitter) {
  return emitter == 1 ? bPS1Active : emitter == 2 ? bPS2Active : bPS3Active;
}

void ParticlesController::Start() {
  for (int k = 1; k <= 3; ++k)
    if (Emitter(k)) PutOnParticleLayer(&Emitter(k)->gameObject());
  // The three emitters are built alike, so PS1's children stand for all three.
  const int children = PS1 ? PS1->gameObject().ChildCount() : 0;
  for (int i = 0; i < children; ++i)
    for (int k = 1; k <= 3; ++k)
      if (Emitter(k)) PutOnParticleLayer(Emitter(k)->gameObject().Child(i));
  for (int k = 1; k <= 3; ++k)
    if (Emitter(k)) Emitter(k)->Stop();
}

void ParticlesController::ShootPS(Vec3 startPos, Vec3 endPos) {
  const Vec3 from{startPos.x, startPos.y, kFlightZ};
  const Vec3 to{endPos.x, endPos.y, kFlightZ};
  if (!bPS1Active) StartRoutine(MovePS1(from, to));
  else if (!bPS2Active) StartRoutine(MovePS2(from, to));
  else if (!bPS3Active) StartRoutine(MovePS3(from, to));
}

engine::Routine ParticlesController::MovePS1(Vec3 startPos, Vec3 endPos) { return Fly(1, startPos, endPos); }
engine::Routine ParticlesController::MovePS2(Vec3 startPos, Vec3 endPos) { return Fly(2, startPos, endPos); }
engine::Routine ParticlesController::MovePS3(Vec3 startPos, Vec3 endPos) { return Fly(3, startPos, endPos); }

// A missing emitter still flies its flag, so that the landing recomputes RoomScene::bTaskAnim and
// the flag set by the finishing item is not left on for good.
engine::Routine ParticlesController::Fly(int emitter, Vec3 from, Vec3 to) {
  Flying(emitter) = true;
  if (emitter == 1 && Emitter(1)) Emitter(1)->transform().SetPosition(from);
  co_await engine::EndOfFrame();

  if (Emitter(emitter)) Emitter(emitter)->Play();
  float timeM = 0;
  while (timeM < 1) {
    if (Emitter(emitter)) Emitter(emitter)->transform().SetPosition(engine::Lerp(from, to, timeM));
    timeM += kFlightSpeed * engine().time.deltaTime;
    co_await engine::EndOfFrame();
  }
  if (Emitter(emitter)) {
    Emitter(emitter)->transform().SetPosition(to);
    Emitter(emitter)->Stop();
  }
  Flying(emitter) = false;

  co_await engine::Seconds(CleaningTool::bCleaning ? kLandedWaitWhileCleaning : kLandedWait);
  RoomScene::bTaskAnim = bPS1Active || bPS2Active || bPS3Active || CleaningTool::bCleaning || Item::bCleaning;
}

}  // namespace game
