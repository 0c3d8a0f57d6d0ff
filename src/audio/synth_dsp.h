// Building blocks of the sound synthesiser: oscillators, envelopes, filters, instrument voices,
// a reverb and the finishing steps that keep clips free of clicks, offset and clipping.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kButterworthQ = 0.70710678118654752;

using Mono = std::vector<float>;

struct Stereo {
  Mono left;
  Mono right;
  explicit Stereo(int frames) : left(static_cast<std::size_t>(frames), 0.0f), right(static_cast<std::size_t>(frames), 0.0f) {}
};

int Frames(double seconds);
double MidiToHz(double note);

// Sine of a phase counted in cycles. Read from a table: cheap enough for long music renders.
float Sine(double cycles);

// 0 at x <= 0, 1 at x >= 1, with flat ends so envelopes built from it have no corners.
double SmoothStep(double x);

// xorshift32 with a fixed seed, so noise is the same on every render.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
  float Next();  // -1..1

 private:
  std::uint32_t state_;
};

struct Adsr {
  double attack = 0.01;
  double decay = 0.1;
  double sustain = 1.0;
  double release = 0.1;
};

// Level at time t of a note held for `held` seconds; exactly zero from held + release on.
double AdsrLevel(const Adsr& env, double t, double held);

class OnePoleLowPass {
 public:
  explicit OnePoleLowPass(double cutoffHz) { SetCutoff(cutoffHz); }
  void SetCutoff(double cutoffHz);
  float Process(float x) {
    y_ += a_ * (x - y_);
    return y_;
  }

 private:
  float a_ = 1.0f;
  float y_ = 0.0f;
};

// Removes offset (first-order high-pass near 20 Hz).
class DcBlocker {
 public:
  DcBlocker();
  float Process(float x);

 private:
  float r_;
  float x1_ = 0.0f;
  float y1_ = 0.0f;
};

// Trapezoidal state-variable filter; stays stable while its cutoff moves every sample.
class StateVariableFilter {
 public:
  struct Output {
    float low;
    float band;
    float high;
  };
  StateVariableFilter(double cutoffHz, double q) { Set(cutoffHz, q); }
  void Set(double cutoffHz, double q);
  Output Process(float x);

 private:
  double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

// Gentle saturation, normalised so that full scale stays full scale.
void SoftClip(std::vector<float>& samples, float drive);

// Instrument voices. Each returns one note that starts and ends at zero.
Mono EPianoNote(double hz, double held, float velocity);
Mono PluckNote(double hz, double decaySeconds, float brightness);
Mono MarimbaNote(double hz, float velocity);
// A soft sustained chord; all its notes share one envelope.
Mono PadChord(const std::vector<double>& hz, double held);
Mono BassNote(double hz, double held);
Mono ChimeNote(double hz, double decaySeconds);
Mono MellowNote(double hz, double held, double release, double vibratoCents);
Mono ShakerHit(std::uint32_t seed);

void MixMono(Mono& dst, const Mono& note, int startFrame, float gain);
// Equal-power pan, -1 full left .. 1 full right.
void MixPanned(Stereo& dst, const Mono& note, int startFrame, float gain, float pan);

// Small stereo room (parallel damped combs into series all-passes); adds `wet` of the reverb
// to both channels. Long renders need room after the last note for the tail.
void AddReverb(Stereo& buf, double roomSize, double damping, float wet);
// The same on a mono clip.
void AddReverb(Mono& buf, double roomSize, double damping, float wet);

void LowPass(Mono& buf, double cutoffHz);
// Two poles, maximally flat: 12 dB an octave below the cutoff.
void HighPass(Mono& buf, double cutoffHz);
void RemoveDc(Mono& buf);
// Raised-cosine fades over the first and last seconds given.
void FadeEdges(Mono& buf, double fadeIn, double fadeOut);
// Scales so the largest magnitude is `peak` (a silent buffer stays silent).
void ScaleToPeak(std::vector<float>& samples, float peak);
// Wraps everything past `loopFrames` back onto the start, so tails ringing over the end of a
// loop are heard at its beginning and the loop joins itself without a jump.
Mono FoldIntoLoop(const Mono& rendered, int loopFrames);
std::vector<float> Interleave(const Stereo& buf);

}  // namespace game::synth
