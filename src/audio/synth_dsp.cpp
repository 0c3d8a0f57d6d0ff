// Oscillators, filters, voices and finishing steps shared by the effects and the music.
#include "audio/synth_dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace game::synth {
namespace {

// Makes single notes as mono buffers and supplies the steps that turn them into finished sounds.
// Voices either read a wave table at a phase counted in cycles or, when struck, add up decaying
// partials in StruckTone; an envelope then shapes them. The mixers add notes into a buffer of
// fixed length and cut what runs past its end, while FoldIntoLoop wraps such a tail round to the
// start. Filters carry state from sample to sample, so each note or pass makes its own and runs it
// in order. Noise comes from a given seed, which keeps renders repeatable.
constexpr int kTableSize = 4096;
constexpr double kSeconds = 1.0 / kSampleRate;

// One cycle of a waveform made of the given harmonic amplitudes, read with linear
// interpolation. Our voices stay far enough below Nyquist that one table per waveform serves
// every pitch they play.
class WaveTable {
 public:
  // The amplitudes belong to harmonics 1, 2, 3 and so on. The loop runs one entry past the cycle,
  // so the last entry repeats the first and At can read t[1] without wrapping.
  WaveTable(std::initializer_list<double> harmonics) {
    for (int i = 0; i <= kTableSize; ++i) {
      double v = 0.0;
      int k = 1;
      for (double amp : harmonics) {
        v += amp * std::sin(2.0 * kPi * k * i / kTableSize);
        ++k;
      }
      table_[static_cast<std::size_t>(i)] = static_cast<float>(v);
    }
  }
  // Only the fraction of the phase counts: 2.25 reads entry 1024, a quarter of the way through.
  // The cast rounds toward zero, so a negative phase needs one more step down: -0.25 becomes 0.75,
  // entry 3072.
  float At(double cycles) const {
    double whole = static_cast<double>(static_cast<long long>(cycles));
    if (whole > cycles) whole -= 1.0;
    const double pos = (cycles - whole) * kTableSize;
    int i = static_cast<int>(pos);
    // For a tiny negative phase the subtraction can round to exactly 1, giving position 4096. Held
    // at 4095, the read interpolates fully onto the closing entry instead of passing the end.
    if (i >= kTableSize) i = kTableSize - 1;
    const float frac = static_cast<float>(pos - i);
    const float* t = table_.data() + i;
    return t[0] + frac * (t[1] - t[0]);
  }

 private:
  std::array<float, kTableSize + 1> table_{};
};

// Built on the first call; the language lets only one thread build a local static while others
// wait.
const WaveTable& SineTable() {
  static const WaveTable table{1.0};
  return table;
}

// Decay factor per sample for an exponential with time constant tau.
double DecayPerSample(double tau) { return std::exp(-kSeconds / tau); }

// Raised-cosine fade over the last `seconds` of a note so it always ends at zero.
void TaperEnd(Mono& note, double seconds) {
  const int n = static_cast<int>(note.size());
  // A note shorter than the fade is tapered over its whole length. The loop counts back from the
  // end, so i = 0 gives the last sample a gain of 0.
  const int fade = std::min(n, Frames(seconds));
  for (int i = 0; i < fade; ++i) {
    const double g = 0.5 - 0.5 * std::cos(kPi * i / fade);
    note[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(g);
  }
}

// One sine of a struck tone: its frequency as a multiple of the note's, its starting amplitude,
// and the seconds it takes to fall to about 37% of that.
struct Partial {
  double ratio;
  double amp;
  double tau;
};

// A struck or plucked tone: partials that each die away at their own rate.
Mono StruckTone(double hz, std::initializer_list<Partial> partials, double seconds, double attack) {
  constexpr double kHighestPartialHz = 15000.0;
  constexpr double kInaudible = 1e-5;  // a partial this quiet is dropped for the rest of the note
  Mono out(static_cast<std::size_t>(Frames(seconds)), 0.0f);
  float* dst = out.data();
  const int n = static_cast<int>(out.size());
  for (const Partial& p : partials) {
    const double f = hz * p.ratio;
    // Partials this high are left out, well before half the sample rate, where they would fold
    // back as false lower tones. A ratio of 9.9 on a 1600 Hz note, 15840 Hz, is skipped.
    if (f >= kHighestPartialHz) continue;
    // A decaying phasor: one complex multiply per sample instead of a sine and an exp.
    const double step = DecayPerSample(p.tau);
    const double stepRe = step * std::cos(2.0 * kPi * f * kSeconds);
    const double stepIm = step * std::sin(2.0 * kPi * f * kSeconds);
    double re = p.amp, im = 0.0;
    // Squared lengths are compared, which saves a square root. A partial of amplitude 0.22 falls
    // below the limit after about 10 of its time constants, and the rest of the note costs nothing
    // for it.
    for (int i = 0; i < n && re * re + im * im > kInaudible * kInaudible; ++i) {
      dst[i] += static_cast<float>(im);
      // The new real part waits in a temporary because the next line still needs the old one.
      const double nextRe = re * stepRe - im * stepIm;
      im = re * stepIm + im * stepRe;
      re = nextRe;
    }
  }
  const int attackFrames = std::min(n, Frames(attack));
  for (int i = 0; i < attackFrames; ++i) dst[i] *= static_cast<float>(SmoothStep(static_cast<double>(i) / attackFrames));
  TaperEnd(out, std::min(0.02, seconds / 4));
  return out;
}

}  // namespace

int Frames(double seconds) { return std::max(0, static_cast<int>(std::lround(seconds * kSampleRate))); }

// Note 69 is 440 Hz and 12 notes make an octave, so note 60 gives about 261.6 Hz. Fractions of a
// note work too.
double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// The phase is in cycles, not radians: 0.25 gives the peak. Callers with a modulation in radians
// divide it by 2 pi first.
float Sine(double cycles) { return SineTable().At(cycles); }

double SmoothStep(double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  return x * x * (3.0 - 2.0 * x);
}

// The shifts and exclusive-ors turn 0 into 0 for ever, so the state must not be 0. The division by
// half the largest 32-bit value, less 1, spreads the result over -1 to 1.
float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(static_cast<double>(state_) / 2147483647.5 - 1.0);
}

double AdsrLevel(const Adsr& env, double t, double held) {
  auto beforeRelease = [&env](double time) {
    if (time <= 0.0) return 0.0;
    if (time < env.attack) return SmoothStep(time / env.attack);
    return env.sustain + (1.0 - env.sustain) * std::exp(-(time - env.attack) / env.decay);
  };
  // The release starts from whatever level was reached at held, even in mid-attack, so a short
  // note does not jump. Halfway through the release a quarter of that level is left, and at its
  // end nothing.
  if (t < held) return beforeRelease(t);
  const double x = (t - held) / env.release;
  if (x >= 1.0) return 0.0;
  return beforeRelease(held) * (1.0 - x) * (1.0 - x);
}

void OnePoleLowPass::SetCutoff(double cutoffHz) {
  // A higher cutoff brings the coefficient nearer to 1: at 44.1 kHz, 900 Hz gives about 0.12 and
  // 2200 Hz about 0.27.
  a_ = static_cast<float>(1.0 - std::exp(-2.0 * kPi * cutoffHz * kSeconds));
}

DcBlocker::DcBlocker() {
  constexpr double kCornerHz = 20.0;
  r_ = static_cast<float>(std::exp(-2.0 * kPi * kCornerHz * kSeconds));
}

float DcBlocker::Process(float x) {
  // A constant input cancels in the difference and its remains decay through the feedback, while
  // changes well above the corner pass almost untouched.
  const float y = x - x1_ + r_ * y1_;
  x1_ = x;
  y1_ = y;
  return y;
}

void StateVariableFilter::Set(double cutoffHz, double q) {
  // The tangent makes the digital cutoff land on the asked frequency. It grows without bound
  // toward half the sample rate, so the cutoff is held at 0.45 of that rate. The next line divides
  // by q, which must not be 0.
  const double g = std::tan(kPi * std::min(cutoffHz, 0.45 * kSampleRate) * kSeconds);
  k_ = 1.0 / q;
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

StateVariableFilter::Output StateVariableFilter::Process(float x) {
  // Both integrators are solved together for this sample, and only then is their state moved on.
  // The three outputs come from one pass, and low + k_ * band + high gives the input back.
  const double v3 = x - ic2_;
  const double v1 = a1_ * ic1_ + a2_ * v3;
  const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
}

void SoftClip(std::vector<float>& samples, float drive) {
  // Scaled so that an input of 1 still comes out as 1: with drive 2, 0.5 becomes about 0.79. A
  // drive of 0 would divide by zero.
  const float norm = 1.0f / std::tanh(drive);
  for (float& s : samples) s = norm * std::tanh(drive * s);
}

Mono EPianoNote(double hz, double held, float velocity) {
  constexpr double kRelease = 0.35;
  constexpr double kTineRatio = 7.0;
  // Low notes ring longer, as on a real instrument.
  const double decay = 1.4 * std::clamp(std::pow(440.0 / hz, 0.3), 0.6, 1.6);
  // Notes from 2000 Hz up go without the tine, whose seventh multiple would reach 14000 Hz.
  const bool withTine = hz * kTineRatio < 14000.0;
  Mono out(static_cast<std::size_t>(Frames(held + kRelease)), 0.0f);
  const double bodyStep = DecayPerSample(decay);
  const double indexStep = DecayPerSample(0.35);
  const double tineStep = DecayPerSample(0.02);
  double body = 1.0, index = 1.2, tine = 0.1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) * kSeconds;
    // Velocity scales the modulation as well as the loudness, so a harder note is also brighter.
    // The index decays, leaving 0.15 as the mellow remainder.
    const double modIndex = velocity * (index + 0.15);
    double v = Sine(hz * t + modIndex * Sine(hz * t) / (2.0 * kPi));
    if (withTine) v += velocity * tine * Sine(hz * kTineRatio * t);
    double env = SmoothStep(t / 0.004) * body;
    if (t > held) {
      const double x = std::min(1.0, (t - held) / kRelease);
      env *= (1.0 - x) * (1.0 - x);
    }
    out[i] = static_cast<float>(velocity * v * env);
    body *= bodyStep;
    index *= indexStep;
    tine *= tineStep;
  }
  return out;
}

Mono PluckNote(double hz, double decaySeconds, float brightness) {
  // Brighter plucks keep more of their upper partials and let them ring longer.
  const double tilt = 2.2 - 1.2 * brightness;
  const double damping = 1.2 - 0.5 * brightness;
  // At brightness 1 the second partial starts at 0.5 and decays 1.63 times as fast as the first;
  // at brightness 0 it starts at about 0.22 and decays 2.08 times as fast.
  auto partial = [&](double k) { return Partial{k, std::pow(k, -tilt), decaySeconds / (1.0 + 0.9 * (k - 1.0) * damping)}; };
  // After five time constants the fundamental is under 1% of its start, little enough for the
  // closing taper to hide the cut.
  return StruckTone(hz, {partial(1), partial(2), partial(3), partial(4), partial(5), partial(6)}, decaySeconds * 5.0, 0.0015);
}

Mono MarimbaNote(double hz, float velocity) {
  const double tau = 0.5 * std::clamp(std::pow(440.0 / hz, 0.4), 0.6, 1.5);
  // The two upper partials die far sooner than the fundamental, so the knock of the strike gives
  // way to a nearly pure tone.
  Mono out = StruckTone(hz, {{1.0, 1.0, tau}, {4.0, 0.22, tau * 0.14}, {9.9, 0.05, 0.015}}, tau * 4.0, 0.002);
  for (float& s : out) s *= velocity;
  return out;
}

Mono PadChord(const std::vector<double>& hz, double held) {
  static const WaveTable wave{1.0, 0.32, 0.16, 0.07, 0.03};
  const Adsr env{0.7, 1.2, 0.75, 1.4};
  Mono out(static_cast<std::size_t>(Frames(held + env.release)), 0.0f);
  float* dst = out.data();
  const int n = static_cast<int>(out.size());
  for (double f : hz) {
    // The chord's notes are summed without scaling, so more notes make it louder. An empty chord
    // still gives a silent buffer of full length.
    for (int i = 0; i < n; ++i) dst[i] += wave.At(f * i * kSeconds);
  }
  OnePoleLowPass lp(2200.0);
  for (int i = 0; i < n; ++i) dst[i] = lp.Process(static_cast<float>(dst[i] * AdsrLevel(env, i * kSeconds, held)));
  return out;
}

Mono BassNote(double hz, double held) {
  static const WaveTable wave{1.0, 0.3, 0.1};
  const Adsr env{0.012, 0.5, 0.6, 0.25};
  Mono out(static_cast<std::size_t>(Frames(held + env.release)), 0.0f);
  OnePoleLowPass lp(900.0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) * kSeconds;
    // The envelope comes before the filter, which therefore also softens the note's onset.
    out[i] = lp.Process(static_cast<float>(wave.At(hz * t) * AdsrLevel(env, t, held)));
  }
  return out;
}

Mono ChimeNote(double hz, double decaySeconds) {
  // A ratio that is not whole puts the first side tones at 2.5 and 4.5 times the pitch, outside
  // its harmonics, which sounds like a bell. They fade with the index, leaving the pitch and its
  // octave.
  constexpr double kModRatio = 3.5;
  Mono out(static_cast<std::size_t>(Frames(decaySeconds * 5.0)), 0.0f);
  const double bodyStep = DecayPerSample(decaySeconds);
  const double upperStep = DecayPerSample(decaySeconds * 0.4);
  const double indexStep = DecayPerSample(0.06);
  double body = 1.0, upper = 0.2, index = 0.9;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) * kSeconds;
    const double v = body * Sine(hz * t + index * Sine(hz * kModRatio * t) / (2.0 * kPi)) + upper * Sine(2.0 * hz * t);
    out[i] = static_cast<float>(v * SmoothStep(t / 0.001));
    body *= bodyStep;
    upper *= upperStep;
    index *= indexStep;
  }
  TaperEnd(out, 0.02);
  return out;
}

Mono MellowNote(double hz, double held, double release, double vibratoCents) {
  static const WaveTable wave{1.0, 0.22, 0.07};
  constexpr double kVibratoHz = 5.0;
  const Adsr env{0.03, 0.6, 0.7, release};
  Mono out(static_cast<std::size_t>(Frames(held + release)), 0.0f);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) * kSeconds;
    // The vibrato eases in, as a singer's would.
    const double cents = vibratoCents * SmoothStep((t - 0.15) / 0.3) * Sine(kVibratoHz * t);
    // The phase is added up step by step because the pitch moves: a changing pitch times t would
    // swing the phase wider the longer the note lasts. 1200 cents are an octave, so 15 cents raise
    // the pitch by about 0.9%.
    phase += hz * std::pow(2.0, cents / 1200.0) * kSeconds;
    out[i] = static_cast<float>(wave.At(phase) * AdsrLevel(env, t, held));
  }
  return out;
}

Mono ShakerHit(std::uint32_t seed) {
  Noise noise(seed);
  StateVariableFilter filter(6500.0, 0.9);
  Mono out(static_cast<std::size_t>(Frames(0.18)), 0.0f);
  const double step = DecayPerSample(0.035);
  double level = 1.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) * kSeconds;
    const auto f = filter.Process(noise.Next());
    // Mostly the band around the cutoff, with some of the noise above it for air; the short rise
    // avoids a click.
    out[i] = static_cast<float>((f.band + 0.3 * f.high) * level * SmoothStep(t / 0.004));
    level *= step;
  }
  TaperEnd(out, 0.02);
  return out;
}

void MixMono(Mono& dst, const Mono& note, int startFrame, float gain) {
  // A note starting before the buffer or past its end is dropped whole, not trimmed. One that
  // starts inside is cut at the end, as the buffer never grows.
  if (startFrame < 0 || static_cast<std::size_t>(startFrame) >= dst.size()) return;
  const std::size_t count = std::min(note.size(), dst.size() - static_cast<std::size_t>(startFrame));
  float* out = dst.data() + startFrame;
  const float* in = note.data();
  for (std::size_t i = 0; i < count; ++i) out[i] += gain * in[i];
}

void MixPanned(Stereo& dst, const Mono& note, int startFrame, float gain, float pan) {
  // Pan -1 to 1 becomes a quarter turn, so the squares of the two gains always add up to 1 and
  // loudness holds as a note moves. In the middle each side gets about 0.71.
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
  MixMono(dst.left, note, startFrame, static_cast<float>(gain * std::cos(angle)));
  MixMono(dst.right, note, startFrame, static_cast<float>(gain * std::sin(angle)));
}

namespace {

// Each stage runs over the whole buffer at once: the same sums as sample by sample, but far
// cheaper in unoptimised builds.
void CombInto(const Mono& in, Mono& out, int length, float feedback, float damping) {
  // The line's length is the echo's delay: 1116 samples at 44.1 kHz is about 25 ms. Each slot is
  // read before it is overwritten, which gives exactly that delay.
  std::vector<float> line(static_cast<std::size_t>(length), 0.0f);
  float* delay = line.data();
  const float* src = in.data();
  float* dst = out.data();
  const std::size_t n = in.size();
  const std::size_t wrap = line.size();
  std::size_t idx = 0;
  float store = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const float held = delay[idx];
    // A low-pass inside the feedback, so the highs of the echo die away sooner than the lows.
    store = held * (1.0f - damping) + store * damping;
    delay[idx] = src[i] + store * feedback;
    if (++idx == wrap) idx = 0;
    dst[i] += held;
  }
}

void AllPassInPlace(Mono& buf, int length) {
  std::vector<float> line(static_cast<std::size_t>(length), 0.0f);
  float* delay = line.data();
  float* data = buf.data();
  const std::size_t n = buf.size();
  const std::size_t wrap = line.size();
  std::size_t idx = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float held = delay[idx];
    delay[idx] = data[i] + held * 0.5f;
    if (++idx == wrap) idx = 0;
    // Output and stored value mix input and echo with opposite signs, which thickens the echoes
    // while colouring the sound little.
    data[i] = held - data[i];
  }
}

// Delay lengths in samples at 44.1 kHz, spread unevenly so the echoes never line up into a
// metallic ring.
constexpr std::array<int, 8> kCombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPassLengths = {556, 441, 341, 225};
// Added to every delay of the right channel, so the two sides get different echoes and the room
// sounds wide.
constexpr int kStereoSpread = 23;
constexpr float kInputGain = 0.015f;
constexpr float kWetScale = 3.0f;

Mono ReverbChannel(const Mono& in, double roomSize, double damping, int spread) {
  // Room sizes 0 to 1 give a feedback of 0.7 to 0.98. It must stay below 1, or the echoes would
  // grow instead of dying; at 0.98 a steady input can build up fiftyfold, hence the small input
  // gain.
  const float feedback = static_cast<float>(0.7 + 0.28 * roomSize);
  const float damp = static_cast<float>(0.4 * damping);
  Mono out(in.size(), 0.0f);
  // The combs all hear the same input and add up in out; the all-pass stages then run one after
  // another on that sum.
  for (int len : kCombLengths) CombInto(in, out, len + spread, feedback, damp);
  for (int len : kAllPassLengths) AllPassInPlace(out, len + spread);
  return out;
}

}  // namespace

void AddReverb(Stereo& buf, double roomSize, double damping, float wet) {
  Mono in(buf.left.size());
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = (buf.left[i] + buf.right[i]) * kInputGain;
  const Mono left = ReverbChannel(in, roomSize, damping, 0);
  const Mono right = ReverbChannel(in, roomSize, damping, kStereoSpread);
  // The room is added to the untouched dry sound. The buffer keeps its length, so a tail needs
  // silence left at the end to ring into.
  MixMono(buf.left, left, 0, wet * kWetScale);
  MixMono(buf.right, right, 0, wet * kWetScale);
}

void AddReverb(Mono& buf, double roomSize, double damping, float wet) {
  Mono in(buf.size());
  // Doubled to match the stereo room, which is fed the sum of both channels.
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = 2.0f * buf[i] * kInputGain;
  MixMono(buf, ReverbChannel(in, roomSize, damping, 0), 0, wet * kWetScale);
}

void LowPass(Mono& buf, double cutoffHz) {
  OnePoleLowPass lp(cutoffHz);
  for (float& s : buf) s = lp.Process(s);
}

void HighPass(Mono& buf, double cutoffHz) {
  StateVariableFilter svf(cutoffHz, kButterworthQ);
  for (float& s : buf) s = svf.Process(s).high;
}

void RemoveDc(Mono& buf) {
  DcBlocker blocker;
  for (float& s : buf) s = blocker.Process(s);
}

void FadeEdges(Mono& buf, double fadeIn, double fadeOut) {
  const int n = static_cast<int>(buf.size());
  // A fade of no length skips its loop, and with it the division by zero. In a buffer shorter than
  // both fades together, the samples they share get both gains.
  const int in = std::min(n, Frames(fadeIn));
  for (int i = 0; i < in; ++i) buf[static_cast<std::size_t>(i)] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
  const int out = std::min(n, Frames(fadeOut));
  for (int i = 0; i < out; ++i) buf[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
}

void ScaleToPeak(std::vector<float>& samples, float peak) {
  float largest = 0.0f;
  for (float s : samples) largest = std::max(largest, std::fabs(s));
  // Silence stays as it is, since there is no peak to divide by. Otherwise a largest sample of 0.5
  // and a peak of 0.9 give a gain of 1.8.
  if (largest <= 0.0f) return;
  const float gain = peak / largest;
  for (float& s : samples) s *= gain;
}

Mono FoldIntoLoop(const Mono& rendered, int loopFrames) {
  Mono out(static_cast<std::size_t>(std::max(0, loopFrames)), 0.0f);
  if (out.empty()) return out;
  // With a loop of 100 frames, sample 230 is added to sample 30: the tail sounds over the loop's
  // start as it would on a repeat. The return above keeps the remainder from dividing by zero.
  for (std::size_t i = 0; i < rendered.size(); ++i) out[i % out.size()] += rendered[i];
  return out;
}

std::vector<float> Interleave(const Stereo& buf) {
  // The left channel sets the length, so the right one must be at least as long.
  std::vector<float> out(buf.left.size() * 2);
  for (std::size_t i = 0; i < buf.left.size(); ++i) {
    out[2 * i] = buf.left[i];
    out[2 * i + 1] = buf.right[i];
  }
  return out;
}

}  // namespace game::synth
