// The two music loops: a slow, warm piece for the menus and a lighter, plucked one for play.
// Both are rendered longer than their loop and folded, so every tail rings on into the start.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/synth_sounds.h"

namespace game::synth {
namespace {

// Room after the last bar for note releases and the reverb to die away before folding.
constexpr double kTailSeconds = 6.0;
// Music plays under the effects, so it peaks lower than they do.
constexpr float kMusicPeak = 0.7f;
constexpr int kBeatsPerBar = 4;
// The last bar of each piece is a breath: its held voices let go early and the bass drops out,
// so only faint tails sound across the loop point, where the loop is then made to begin.
constexpr double kQuietSearchSeconds = 0.02;

struct Chord {
  int bass;
  std::array<int, 4> pad;
};

struct Note {
  int bar;
  double beat;
  double beats;
  int midi;
};

class Arranger {
 public:
  Arranger(double bpm, int bars) : beat_(60.0 / bpm), loopFrames_(Frames(bars * kBeatsPerBar * beat_)), mix_(loopFrames_ + Frames(kTailSeconds)) {}

  double BeatSeconds() const { return beat_; }
  int At(int bar, double beat) const { return Frames((bar * kBeatsPerBar + beat) * beat_); }
  void Add(const Mono& note, int bar, double beat, float gain, float pan) { MixPanned(mix_, note, At(bar, beat), gain, pan); }

  // Reverb, offset removal and folding are all linear, so folding last gives the same loop as
  // running them round and round the loop itself. Saturation comes after the fold.
  std::vector<float> Finish(double roomSize, double damping, float wet) {
    AddReverb(mix_, roomSize, damping, wet);
    RemoveDc(mix_.left);
    RemoveDc(mix_.right);
    Stereo loop(0);
    loop.left = FoldIntoLoop(mix_.left, loopFrames_);
    loop.right = FoldIntoLoop(mix_.right, loopFrames_);
    StartAtQuietestFrame(loop);
    std::vector<float> out = Interleave(loop);
    ScaleToPeak(out, 1.0f);
    SoftClip(out, 1.2f);
    ScaleToPeak(out, kMusicPeak);
    return out;
  }

 private:
  // Music started afresh jumps from silence to its first frame. Within the breath just before
  // the downbeat only faint tails sound, so the loop is turned (it stays a loop) to begin at
  // the frame there that is closest to silence in both channels; the downbeat moves in by at
  // most 20 ms, which no one hears.
  static void StartAtQuietestFrame(Stereo& loop) {
    const int n = static_cast<int>(loop.left.size());
    const int search = std::min(n, Frames(kQuietSearchSeconds));
    int best = 0;
    float bestLevel = std::fabs(loop.left[0]) + std::fabs(loop.right[0]);
    for (int i = n - search; i < n; ++i) {
      const float level = std::fabs(loop.left[static_cast<std::size_t>(i)]) + std::fabs(loop.right[static_cast<std::size_t>(i)]);
      if (level < bestLevel) {
        bestLevel = level;
        best = i;
      }
    }
    std::rotate(loop.left.begin(), loop.left.begin() + best, loop.left.end());
    std::rotate(loop.right.begin(), loop.right.begin() + best, loop.right.end());
  }

  double beat_;
  int loopFrames_;
  Stereo mix_;
};

// Two slightly detuned pad layers spread left and right make a slow chorus.
void AddPadChord(Arranger& a, const Chord& chord, int bar, double heldBeats, float gain) {
  constexpr double kDetune = 1.0023;  // about 4 cents
  std::vector<double> low, high;
  for (int midi : chord.pad) {
    low.push_back(MidiToHz(midi) / kDetune);
    high.push_back(MidiToHz(midi) * kDetune);
  }
  const double held = heldBeats * a.BeatSeconds();
  a.Add(PadChord(low, held), bar, 0.0, gain, -0.45f);
  a.Add(PadChord(high, held), bar, 0.0, gain, 0.45f);
}

}  // namespace

std::vector<float> RenderMenuMusic() {
  // F major, 80 BPM, 8 bars (24 s): Fmaj7 Am7 Bbmaj7 Cadd9 Dm7 Am7 Gm7 C7.
  constexpr std::array<Chord, 8> kChords = {{
      {41, {53, 57, 60, 64}},
      {45, {55, 57, 60, 64}},
      {46, {53, 57, 58, 62}},
      {48, {55, 60, 62, 64}},
      {38, {53, 57, 60, 62}},
      {45, {55, 57, 60, 64}},
      {43, {53, 55, 58, 62}},
      {48, {55, 58, 60, 64}},
  }};
  constexpr Note kMelody[] = {
      {0, 0, 1, 69},   {0, 1, 1, 72},   {0, 2, 1.5, 77}, {0, 3.5, 0.5, 76}, {1, 0, 2, 76},     {1, 2, 1, 72},
      {1, 3, 1, 69},   {2, 0, 1, 74},   {2, 1, 1, 77},   {2, 2, 1.5, 81},   {2, 3.5, 0.5, 79}, {3, 0, 2, 79},
      {3, 2, 1, 76},   {3, 3, 1, 72},   {4, 0, 1.5, 74}, {4, 1.5, 0.5, 77}, {4, 2, 1, 81},     {4, 3, 0.5, 79},
      {4, 3.5, 0.5, 77}, {5, 0, 2, 76}, {5, 2, 1, 72},   {5, 3, 1, 76},     {6, 0, 1, 74},     {6, 1, 1, 70},
      {6, 2, 1, 74},   {6, 3, 1, 77},   {7, 0, 2, 76},   {7, 2, 1.5, 72},
  };
  // A quiet harp answers on the off-beats with chord tones an octave up.
  constexpr std::array<int, 4> kHarpOrder = {0, 2, 1, 3};
  constexpr float kPadLevel = 0.07f, kBassLevel = 0.26f, kBassFifthLevel = 0.18f, kHarpLevel = 0.07f, kMelodyLevel = 0.34f;
  constexpr float kMelodyPan = -0.15f, kHarpPan = 0.35f;

  const int bars = static_cast<int>(kChords.size());
  Arranger a(80.0, bars);
  for (int bar = 0; bar < bars; ++bar) {
    const Chord& chord = kChords[static_cast<std::size_t>(bar)];
    const bool breath = bar == bars - 1;
    AddPadChord(a, chord, bar, breath ? 3.0 : kBeatsPerBar, kPadLevel);
    a.Add(BassNote(MidiToHz(chord.bass), (breath ? 2.0 : 2.7) * a.BeatSeconds()), bar, 0.0, kBassLevel, 0.0f);
    if (!breath) a.Add(BassNote(MidiToHz(chord.bass + 7), 0.9 * a.BeatSeconds()), bar, 3.0, kBassFifthLevel, 0.0f);
    for (int i = 0; i < (breath ? 2 : kBeatsPerBar); ++i) {
      const int midi = chord.pad[static_cast<std::size_t>(kHarpOrder[static_cast<std::size_t>(i)])] + 12;
      a.Add(PluckNote(MidiToHz(midi), 0.45, 0.4f), bar, i + 0.5, kHarpLevel, kHarpPan);
    }
  }
  for (const Note& n : kMelody) {
    a.Add(EPianoNote(MidiToHz(n.midi), n.beats * a.BeatSeconds(), 0.6f), n.bar, n.beat, kMelodyLevel, kMelodyPan);
  }
  return a.Finish(0.85, 0.5, 0.35f);
}

std::vector<float> RenderGameplayMusic() {
  // G major, 96 BPM, 12 bars (30 s): Gmaj7 D/F# Em7 Cmaj7 G Bm7 Cmaj7 D Em7 Cmaj7 Am7 D.
  constexpr std::array<Chord, 12> kChords = {{
      {43, {55, 59, 62, 66}},
      {42, {54, 57, 62, 66}},
      {40, {55, 59, 62, 64}},
      {48, {55, 59, 60, 64}},
      {43, {55, 59, 62, 67}},
      {47, {54, 57, 59, 62}},
      {48, {55, 59, 60, 64}},
      {50, {54, 57, 62, 66}},
      {40, {55, 59, 62, 64}},
      {48, {55, 59, 60, 64}},
      {45, {55, 57, 60, 64}},
      {50, {54, 57, 62, 66}},
  }};
  // Marimba notes ring out by themselves, so the tune needs only where each one is struck.
  struct Hit {
    int bar;
    double beat;
    int midi;
  };
  constexpr Hit kMelody[] = {
      {0, 0, 71},   {0, 1, 74},  {0, 2, 79},  {0, 3.5, 78}, {1, 0, 78},   {1, 1, 76},   {1, 2, 74},   {2, 0, 71},
      {2, 1, 76},   {2, 2, 79},  {2, 3.5, 78}, {3, 0, 76},  {3, 2, 74},   {3, 3, 71},   {4, 0, 74},   {4, 0.5, 79},
      {4, 2, 81},   {4, 3, 83},  {5, 0, 81},  {5, 1.5, 78}, {5, 3, 74},   {6, 0, 76},   {6, 1, 79},   {6, 2, 76},
      {6, 3, 72},   {7, 0, 74},  {7, 3.5, 69}, {8, 0, 71},  {8, 1, 76},   {8, 3, 74},   {8, 3.5, 76}, {9, 0, 79},
      {9, 2, 76},   {10, 0, 72}, {10, 1, 76}, {10, 2, 81},  {10, 3, 79},  {11, 0, 78},  {11, 2, 74},
  };
  // Eighth-note pluck pattern over the chord tones, leaning on the beats.
  constexpr std::array<int, 8> kArpeggio = {0, 2, 1, 2, 3, 2, 1, 2};
  constexpr float kPadLevel = 0.045f, kBassLevel = 0.26f, kBassFifthLevel = 0.2f, kBassOctaveLevel = 0.16f;
  constexpr float kPluckOnBeatLevel = 0.13f, kPluckOffBeatLevel = 0.09f, kShakerLevel = 0.035f, kMelodyLevel = 0.4f;
  constexpr float kPluckPan = 0.3f, kShakerPan = 0.25f, kMelodyPan = -0.25f;

  const int bars = static_cast<int>(kChords.size());
  Arranger a(96.0, bars);
  std::uint32_t shakerSeed = 0x5A4Bu;
  for (int bar = 0; bar < bars; ++bar) {
    const Chord& chord = kChords[static_cast<std::size_t>(bar)];
    const bool breath = bar == bars - 1;
    AddPadChord(a, chord, bar, breath ? 3.0 : kBeatsPerBar, kPadLevel);
    a.Add(BassNote(MidiToHz(chord.bass), (breath ? 2.0 : 1.7) * a.BeatSeconds()), bar, 0.0, kBassLevel, 0.0f);
    if (!breath) {
      a.Add(BassNote(MidiToHz(chord.bass + 7), 0.8 * a.BeatSeconds()), bar, 2.0, kBassFifthLevel, 0.0f);
      a.Add(BassNote(MidiToHz(chord.bass + 12), 0.8 * a.BeatSeconds()), bar, 3.0, kBassOctaveLevel, 0.0f);
    }
    for (int i = 0; i < (breath ? 7 : 2 * kBeatsPerBar); ++i) {
      const bool onBeat = i % 2 == 0;
      const int midi = chord.pad[static_cast<std::size_t>(kArpeggio[static_cast<std::size_t>(i)])];
      a.Add(PluckNote(MidiToHz(midi), 0.3, 0.5f), bar, 0.5 * i, onBeat ? kPluckOnBeatLevel : kPluckOffBeatLevel, kPluckPan);
      if (!onBeat) a.Add(ShakerHit(shakerSeed++), bar, 0.5 * i, kShakerLevel, kShakerPan);
    }
  }
  for (const Hit& h : kMelody) a.Add(MarimbaNote(MidiToHz(h.midi), 0.8f), h.bar, h.beat, kMelodyLevel, kMelodyPan);
  return a.Finish(0.7, 0.5, 0.25f);
}

}  // namespace game::synth
