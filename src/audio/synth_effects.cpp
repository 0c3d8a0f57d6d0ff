// The short sound effects: clicks, chimes, the error bonk, the countdown tick, the pop-up
// swish and the two end-of-level jingles.
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>

#include "audio/synth_sounds.h"

namespace game::synth {
namespace {

constexpr double kSeconds = 1.0 / kSampleRate;

// Effects sit a little below full scale so several can overlap in the mix.
constexpr float kEffectPeak = 0.8f;
// Clicks, ticks and swishes are all attack, so they sound louder than their peak suggests.
constexpr float kClickPeak = 0.65f;
constexpr float kTickPeak = 0.75f;
constexpr float kSwishPeak = 0.7f;
// The error's two notes are dense and sustained: this peak puts its level, as the ear weighs it,
// at the others' (their mean, A-weighted), never above the loudest of them.
constexpr float kErrorPeak = 0.75f;

Mono Finish(Mono buf, double fadeIn, double fadeOut, float peak) {
  RemoveDc(buf);
  FadeEdges(buf, fadeIn, fadeOut);
  ScaleToPeak(buf, peak);
  return buf;
}

double TimeOf(std::size_t frame) { return static_cast<double>(frame) * kSeconds; }

}  // namespace

Mono RenderButtonClick() {
  // A short falling "tock" with a touch of filtered noise for the contact.
  Mono out(static_cast<std::size_t>(Frames(0.07)), 0.0f);
  Noise noise(0xC11C4u);
  StateVariableFilter contact(3200.0, 1.0);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    phase += (900.0 + 500.0 * std::exp(-t / 0.006)) * kSeconds;
    const double body = Sine(phase) * std::exp(-t / 0.011) + 0.25 * Sine(2.02 * phase) * std::exp(-t / 0.004);
    const double tick = 0.6 * contact.Process(noise.Next()).band * std::exp(-t / 0.0015);
    out[i] = static_cast<float>(body + tick);
  }
  LowPass(out, 6000.0);
  return Finish(std::move(out), 0.0005, 0.015, kClickPeak);
}

Mono RenderToolClick() {
  // A bubble-like pop: a sine whose pitch springs up by about an octave, then fades fast.
  Mono out(static_cast<std::size_t>(Frames(0.16)), 0.0f);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    phase += 420.0 * std::pow(2.0, 1.1 * SmoothStep(t / 0.03)) * kSeconds;
    const double v = Sine(phase) + 0.18 * Sine(2.0 * phase) * std::exp(-t / 0.02);
    out[i] = static_cast<float>(v * SmoothStep(t / 0.002) * std::exp(-t / 0.035));
  }
  return Finish(std::move(out), 0.0005, 0.03, kEffectPeak);
}

Mono RenderTaskCompleted() {
  // Three quick rising chime notes (G5, C6, E6), the last one left to ring. It is heard after
  // every task, dozens of times a room, so its metallic top is rolled off and a small room
  // rounds it out: a soft glint rather than a ping.
  struct Note {
    double start;
    double midi;
    double decay;
    float gain;
  };
  constexpr Note kNotes[] = {{0.0, 79, 0.18, 0.7f}, {0.08, 84, 0.18, 0.75f}, {0.16, 88, 0.22, 0.9f}};
  constexpr double kTopRollOffHz = 6500.0;
  Mono out(static_cast<std::size_t>(Frames(0.65)), 0.0f);
  for (const Note& n : kNotes) MixMono(out, ChimeNote(MidiToHz(n.midi), n.decay), Frames(n.start), n.gain);
  LowPass(out, kTopRollOffHz);
  LowPass(out, kTopRollOffHz);
  AddReverb(out, 0.35, 0.6, 0.15f);
  return Finish(std::move(out), 0.0005, 0.15, kEffectPeak);
}

Mono RenderError() {
  // Two low, slightly sagging notes ("bu-bum") with a nasal, reedy colour: clearly a "no", never a
  // buzzer. A phone's speaker plays next to nothing below about 400 Hz, so the notes are heard
  // through their overtones: the fundamentals are thin and filtered away, and the ear still hears
  // the low pitch the overtones imply, on a small speaker and a large one alike.
  struct Note {
    double start;
    double hz;
    double length;
    double decay;
  };
  constexpr Note kNotes[] = {{0.0, 220.0, 0.14, 0.06}, {0.12, 175.0, 0.2, 0.09}};
  // Overtones 1 to 7: the weight of each, the 3rd and 4th strongest (at 500 to 900 Hz).
  constexpr double kOvertones[] = {0.15, 0.55, 1.0, 0.8, 0.5, 0.3, 0.15};
  constexpr double kBelowSpeakerHz = 330.0;
  constexpr double kTopHz = 2800.0;
  Mono out(static_cast<std::size_t>(Frames(0.32)), 0.0f);
  for (const Note& n : kNotes) {
    Mono note(static_cast<std::size_t>(Frames(n.length)), 0.0f);
    double phase = 0.0;
    for (std::size_t i = 0; i < note.size(); ++i) {
      const double t = TimeOf(i);
      phase += n.hz * (1.0 + 0.06 * std::exp(-t / 0.015)) * kSeconds;
      double v = 0.0;
      for (std::size_t h = 0; h < std::size(kOvertones); ++h) v += kOvertones[h] * Sine(static_cast<double>(h + 1) * phase);
      note[i] = static_cast<float>(0.3 * v * SmoothStep(t / 0.005) * std::exp(-t / n.decay));
    }
    FadeEdges(note, 0.0, 0.02);
    MixMono(out, note, Frames(n.start), 1.0f);
  }
  SoftClip(out, 1.5f);
  HighPass(out, kBelowSpeakerHz);
  HighPass(out, kBelowSpeakerHz);
  LowPass(out, kTopHz);
  return Finish(std::move(out), 0.001, 0.03, kErrorPeak);
}

Mono RenderTimeCountdown() {
  // One wooden tick: a few fast-dying body modes, a low knock and a tiny noise contact. The rest
  // of the clip is silence so the tick can be restarted every second without being cut short.
  struct Mode {
    double hz;
    double amp;
    double tau;
  };
  constexpr Mode kModes[] = {{1180.0, 1.0, 0.030}, {2650.0, 0.45, 0.014}, {4100.0, 0.2, 0.008}, {590.0, 0.35, 0.06}};
  Mono out(static_cast<std::size_t>(Frames(0.9)), 0.0f);
  Noise noise(0x71C7u);
  StateVariableFilter contact(5000.0, 0.8);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    double v = 0.35 * contact.Process(noise.Next()).band * std::exp(-t / 0.002);
    for (const Mode& m : kModes) v += m.amp * Sine(m.hz * t) * std::exp(-t / m.tau);
    out[i] = static_cast<float>(v);
  }
  return Finish(std::move(out), 0.0003, 0.05, kTickPeak);
}

Mono RenderPopUp() {
  // A rising swish: noise through a band-pass sweeping up, with a faint tone under it.
  constexpr double kLength = 0.3;
  constexpr double kPeakAt = 0.38;  // fraction of the clip where the swish is loudest
  Mono out(static_cast<std::size_t>(Frames(kLength)), 0.0f);
  Noise noise(0x5171u);
  constexpr double kFromHz = 400.0, kToHz = 5000.0, kQ = 2.5;
  StateVariableFilter band(kFromHz, kQ);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double x = TimeOf(i) / kLength;
    band.Set(kFromHz * std::pow(kToHz / kFromHz, x), kQ);
    const double env = x < kPeakAt ? SmoothStep(x / kPeakAt) : 1.0 - SmoothStep((x - kPeakAt) / (1.0 - kPeakAt));
    phase += (300.0 + 400.0 * x) * kSeconds;
    out[i] = static_cast<float>(env * (band.Process(noise.Next()).band + 0.12 * Sine(phase)));
  }
  // Two gentle poles keep the top of the sweep airy instead of hissing.
  LowPass(out, 6000.0);
  LowPass(out, 6000.0);
  return Finish(std::move(out), 0.001, 0.02, kSwishPeak);
}

Mono RenderLevelCleared() {
  // A quick C major arpeggio up to E6, landing on a soft, ringing chord with a high sparkle.
  constexpr double kArpeggio[] = {72, 76, 79, 84, 88};
  constexpr double kStep = 0.085;
  constexpr double kChordAt = 0.48;
  constexpr double kChord[] = {72, 76, 79, 84};
  Mono out(static_cast<std::size_t>(Frames(1.5)), 0.0f);
  for (std::size_t i = 0; i < std::size(kArpeggio); ++i) {
    const double hz = MidiToHz(kArpeggio[i]);
    const int at = Frames(kStep * static_cast<double>(i));
    MixMono(out, PluckNote(hz, 0.35, 0.8f), at, 0.5f);
    MixMono(out, ChimeNote(hz, 0.4), at, 0.25f);
  }
  for (double midi : kChord) MixMono(out, EPianoNote(MidiToHz(midi), 0.6, 0.7f), Frames(kChordAt), 0.3f);
  MixMono(out, ChimeNote(MidiToHz(91), 0.55), Frames(kChordAt + 0.04), 0.2f);
  AddReverb(out, 0.5, 0.5, 0.25f);
  return Finish(std::move(out), 0.0005, 0.25, kEffectPeak);
}

Mono RenderLevelFailed() {
  // A soft falling D minor line (A4, F4, D4) settling on a low, gently wavering chord.
  constexpr double kLine[] = {69, 65, 62};
  constexpr double kStep = 0.2;
  constexpr double kChordAt = 0.62;
  constexpr double kChord[] = {50, 57, 62, 65};
  Mono out(static_cast<std::size_t>(Frames(1.5)), 0.0f);
  for (std::size_t i = 0; i < std::size(kLine); ++i) {
    MixMono(out, MellowNote(MidiToHz(kLine[i]), 0.25, 0.3, 0.0), Frames(kStep * static_cast<double>(i)), 0.5f);
  }
  for (double midi : kChord) MixMono(out, MellowNote(MidiToHz(midi), 0.4, 0.45, 12.0), Frames(kChordAt), 0.3f);
  LowPass(out, 2500.0);
  AddReverb(out, 0.5, 0.6, 0.2f);
  return Finish(std::move(out), 0.001, 0.2, kEffectPeak);
}

}  // namespace game::synth
