// Particle simulation.
#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/scene/engine.h"

namespace engine {

void ParticleSystem::Awake() {
  lastPosition_ = transform().Position().xy();
  if (playOnAwake) Play();
}

// The start position is taken again so that distance covered before playing emits nothing.
// Particles already alive are kept.
void ParticleSystem::Play() {
  playing_ = true;
  emitDebt_ = 0;
  lastPosition_ = transform().Position().xy();
}

void ParticleSystem::Stop() { playing_ = false; }

// Works whether or not the system is playing; Spawn drops what exceeds `maxParticles`.
void ParticleSystem::Emit(int count) {
  Vec2 at = transform().Position().xy();
  for (int i = 0; i < count; ++i) Spawn(at);
}

void ParticleSystem::Spawn(Vec2 at) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  // Gives -0.5 to 0.5. The four draws below come from one generator with a fixed seed, so adding
  // or reordering draws changes the pattern of all later particles.
  auto u = [](std::mt19937& g) { return UniformFloat(g, -0.5f, 0.5f); };
  // 90 degrees is straight up: a spread of 60 gives directions from 60 to 120, and 360 gives the
  // full circle.
  float dir = (90 + u(rng_) * spreadDegrees) * kDeg2Rad;
  // Speed varies between 0.75 and 1.25 times `startSpeed`, and lifetime below between 0.8 and 1.2
  // times `startLifetime`.
  float speed = startSpeed * (0.75f + 0.5f * (u(rng_) + 0.5f));
  Particle p;
  p.position = at;
  p.velocity = {std::cos(dir) * speed, std::sin(dir) * speed};
  p.lifetime = startLifetime * (0.8f + 0.4f * (u(rng_) + 0.5f));
  p.size = startSize;
  p.rotation = u(rng_) * 360;
  particles_.push_back(p);
}

// Emits first and then moves everything, so particles made in this tick are also aged and moved by
// the whole `dt`.
void ParticleSystem::EngineTick(float dt) {
  Vec2 now = transform().Position().xy();
  if (playing_) {
    // Room for this many more: a jump of the emitter across a huge distance (or a huge rate) owes
    // more particles than can live, and only those are made, so a tick costs at most maxParticles.
    const double room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
    emitDebt_ += emissionRate * dt;
    // An infinite debt would never fall below 1 in the loop further down. With room for 500, a
    // debt of 1000 is cut to 500.
    if (!std::isfinite(emitDebt_) || emitDebt_ > room + 1) emitDebt_ = room;
    if (rateOverDistance > 0) {
      Vec2 d = now - lastPosition_;
      float before = distanceDebt_;
      distanceDebt_ += d.Length() * rateOverDistance;
      if (!std::isfinite(distanceDebt_) || std::floor(distanceDebt_) > room) {
        // Spread what there is room for along the path, and owe nothing more.
        const int count = static_cast<int>(room);
        for (int i = 0; i < count; ++i) Spawn(lastPosition_ + d * (static_cast<float>(i) + 1.0f) / static_cast<float>(count));
        distanceDebt_ = 0;
      } else {
        // Particles spread evenly along the path the emitter took this frame.
        int count = static_cast<int>(std::floor(distanceDebt_));
        for (int i = 0; i < count; ++i) {
          // Places each particle where the running debt passes a whole number. From 0.4 to 2.6,
          // two are made, at 0.6/2.2 = 0.27 and 1.6/2.2 = 0.73 of the path, and 0.6 is carried
          // over.
          float f = (static_cast<float>(i) + 1.0f - before) / std::max(1e-6f, distanceDebt_ - before);
          Spawn(lastPosition_ + d * Clamp01(f));
        }
        distanceDebt_ -= static_cast<float>(count);
      }
    }
    while (emitDebt_ >= 1) {
      Spawn(now);
      emitDebt_ -= 1;
    }
  }
  // Also kept up to date while stopped.
  lastPosition_ = now;
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so gravity already acts on this tick's move.
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  // The comparison includes equality, so a particle with zero lifetime goes in its first tick.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

// Adds one entry per particle, except in picking walks, where particles are left out. Size and
// colour come from the system's current fields, so changing those also alters particles already
// flying.
void ParticleSystem::Draw(DrawWalk& walk, DrawState&) const {
  if (!enabled() || walk.forPicking()) return;
  const int layer = walk.SortingLayerIndex(sortingLayerName);
  for (const Particle& p : particles_) {
    float f = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f;
    float size = Lerp(startSize, endSize, f);
    Color c{Lerp(startColor.r, endColor.r, f), Lerp(startColor.g, endColor.g, f),
            Lerp(startColor.b, endColor.b, f), Lerp(startColor.a, endColor.a, f)};
    DrawEntry& e = walk.Add();
    e.layer = layer;
    e.order = sortingOrder;
    e.cmd.kind = DrawCommand::Kind::Sprite;
    e.cmd.sprite = sprite;
    e.cmd.color = c;
    // The inner matrix shifts the unit square by half its side, so the sprite is centred on the
    // particle and turns about its middle.
    Affine2 quad = Affine2::Trs(p.position, p.rotation, {size, size}) * Affine2{1, 0, 0, 1, -0.5f, -0.5f};
    e.cmd.toScreen = walk.worldToScreen() * quad;
    e.cmd.source = &gameObject();
    e.draw = c.a > 0;
  }
}

}  // namespace engine
