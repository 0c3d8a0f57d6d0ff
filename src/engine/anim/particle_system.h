// Particle systems: particles emitted over time or over the distance their emitter moves, flying
// with a speed and gravity, shrinking and fading over their lifetime; drawn as sprites.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/render/drawable.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace engine {

struct Particle {
  Vec2 position;
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.2f;
  float rotation = 0;
};

class ParticleSystem : public Drawable {
 public:
  uint32_t KindBits() const override { return kind::kParticles; }
  std::string_view TypeName() const override { return "ParticleSystem"; }
  SpritePtr sprite;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  float startLifetime = 1;
  float startSpeed = 0.5f;
  float startSize = 0.2f;
  float endSize = 0.05f;
  float emissionRate = 0;       // per second while playing
  float rateOverDistance = 0;   // per world unit the emitter moves while playing
  float gravity = 0;            // world units per second squared, downwards
  float spreadDegrees = 360;    // directions around "up"
  int maxParticles = 500;
  std::string sortingLayerName = "TOOL";
  int sortingOrder = 0;
  bool playOnAwake = false;

  void Play();
  void Stop();  // stops emitting; live particles finish their lives
  void Clear() { particles_.clear(); }
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  void Awake() override;
  void EngineTick(float dt) override;
  double NextActiveTime(double now) const override { return playing_ || !particles_.empty() ? now : kIdle; }
  void Draw(DrawWalk& walk, DrawState& state) const override;  // a sprite for each particle

 private:
  void Spawn(Vec2 at);
  std::vector<Particle> particles_;
  bool playing_ = false;
  float emitDebt_ = 0;
  float distanceDebt_ = 0;
  Vec2 lastPosition_;
  std::mt19937 rng_{7};
};

}  // namespace engine
