// The two music loops: a slow, warm piece for the menus and a lighter, plucked one for play.
// Each runs for minutes in sections that change tune, lead instrument and accompaniment, so an
// hour of play hears the same bar again only every two or three minutes and never the same
// texture for long. Both are rendered longer than their loop and folded, so every tail rings on into the start.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/synth_score.h"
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
// Pads sit in the middle of the keyboard, the bass an octave and more below them.
constexpr int kPadLowest = 52, kPadHighest = 69;
constexpr int kBassLowest = 38;
// Played by hand: struck notes land up to 5 ms early or late and vary a little in strength.
constexpr double kTimingJitterSeconds = 0.005;
constexpr double kVelocityJitter = 0.07;

enum class Voice { EPiano, Flute, Bell, Marimba, Pluck, Harp };
enum class BassStyle { None, Held, Walking, Long };
enum class ArpStyle { None, OffBeats, Quarters, Eighths };

// A tune in the score notation, the instrument that plays it and where it sits in the mix.
struct Line {
  const char* score = nullptr;
  Voice voice = Voice::EPiano;
  float level = 0.0f;
  float pan = 0.0f;
};

// The accompaniment under a section's chords.
struct Texture {
  float pad = 0.0f;
  BassStyle bass = BassStyle::None;
  float bassLevel = 0.0f;
  ArpStyle arp = ArpStyle::None;
  float arpLevel = 0.0f;
  // Which voice of the pad chord each step of the pattern plays (0 is the lowest).
  std::array<int, 8> arpOrder = {0, 2, 1, 2, 3, 2, 1, 2};
  int arpOctave = 0;
  float shaker = 0.0f;
};

struct Section {
  const char* chords = nullptr;
  Texture texture;
  Line lead;
  Line counter;
};

struct Room {
  double size;
  double damping;
  float wet;
};

constexpr float kLeadPan = -0.15f, kCounterPan = 0.3f, kArpPan = 0.3f, kHarpPan = 0.35f, kShakerPan = 0.25f;

class Arranger {
 public:
  Arranger(double bpm, int bars) : beat_(60.0 / bpm), loopFrames_(Frames(bars * kBeatsPerBar * beat_)), mix_(loopFrames_ + Frames(kTailSeconds)) {}

  double BeatSeconds() const { return beat_; }
  void Add(const Mono& note, double beat, float gain, float pan, double shiftSeconds = 0.0) {
    MixPanned(mix_, note, std::max(0, Frames(beat * beat_ + shiftSeconds)), gain, pan);
  }

  // Reverb, offset removal and folding are all linear, so folding last gives the same loop as
  // running them round and round the loop itself. Saturation comes after the fold.
  std::vector<float> Finish(const Room& room) {
    AddReverb(mix_, room.size, room.damping, room.wet);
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

// Renders a piece section by section. The same piece always comes out the same: the small
// human unevenness comes from a fixed-seed generator.
class Performer {
 public:
  Performer(Arranger& arranger, std::uint32_t seed) : a_(arranger), feel_(seed), shakerSeed_(seed ^ 0x5A4Bu) {}

  // `lastBar` is the piece's final bar, played as the breath before the loop comes round.
  void Play(const Section& s, double startBeat, double lastBarBeat) {
    for (const ScoreChord& chord : ParseChords(s.chords, kBeatsPerBar)) {
      const double at = startBeat + chord.beat;
      const bool breath = at >= lastBarBeat;
      voicing_ = VoiceChord(chord.tones, voicing_, kPadLowest, kPadHighest);
      int bass = kBassLowest;
      while (bass % 12 != chord.bass) ++bass;
      PlayPad(s.texture, at, chord.beats, breath);
      PlayBass(s.texture, bass, at, chord.beats, breath);
      PlayPattern(s.texture, at, chord.beats, breath);
    }
    PlayLine(s.lead, startBeat);
    PlayLine(s.counter, startBeat);
  }

 private:
  double Jitter() { return kTimingJitterSeconds * feel_.Next(); }
  float Velocity() { return static_cast<float>(1.0 + kVelocityJitter * feel_.Next()); }
  double Seconds(double beats) const { return beats * a_.BeatSeconds(); }

  Mono Note(Voice voice, int midi, double beats) {
    const double hz = MidiToHz(midi);
    switch (voice) {
      case Voice::EPiano: return EPianoNote(hz, Seconds(beats), 0.6f);
      case Voice::Flute: return MellowNote(hz, 0.95 * Seconds(beats), 0.3, 9.0);
      case Voice::Bell: return ChimeNote(hz, std::clamp(0.5 * Seconds(beats), 0.3, 0.9));
      case Voice::Marimba: return MarimbaNote(hz, 0.8f);
      case Voice::Pluck: return PluckNote(hz, 0.3, 0.5f);
      case Voice::Harp: return PluckNote(hz, 0.45, 0.4f);
    }
    return {};
  }

  void PlayLine(const Line& line, double startBeat) {
    if (line.score == nullptr) return;
    for (const ScoreNote& n : ParseLine(line.score, kBeatsPerBar)) {
      a_.Add(Note(line.voice, n.midi, n.beats), startBeat + n.beat, line.level * Velocity(), line.pan, Jitter());
    }
  }

  // Two slightly detuned pad layers spread left and right make a slow chorus.
  void PlayPad(const Texture& t, double at, double beats, bool breath) {
    if (t.pad <= 0.0f) return;
    constexpr double kDetune = 1.0023;  // about 4 cents
    std::vector<double> low, high;
    for (int midi : voicing_) {
      low.push_back(MidiToHz(midi) / kDetune);
      high.push_back(MidiToHz(midi) * kDetune);
    }
    const double held = Seconds(breath ? beats - 1.0 : beats);
    a_.Add(PadChord(low, held), at, t.pad, -0.45f);
    a_.Add(PadChord(high, held), at, t.pad, 0.45f);
  }

  void PlayBass(const Texture& t, int bass, double at, double beats, bool breath) {
    if (t.bass == BassStyle::None) return;
    auto note = [&](int midi, double offset, double held, float gain) {
      if (offset < beats) a_.Add(BassNote(MidiToHz(midi), Seconds(held)), at + offset, gain * t.bassLevel, 0.0f);
    };
    if (breath) {
      note(bass, 0.0, std::min(2.0, beats / 2), 1.0f);
      return;
    }
    const bool whole = beats >= kBeatsPerBar;
    switch (t.bass) {
      case BassStyle::Held:
        note(bass, 0.0, beats - 1.3, 1.0f);
        if (whole) note(bass + 7, 3.0, 0.9, 0.7f);
        break;
      case BassStyle::Walking:
        note(bass, 0.0, whole ? 1.7 : 0.9, 1.0f);
        note(bass + 7, whole ? 2.0 : 1.0, 0.8, 0.77f);
        if (whole) note(bass + 12, 3.0, 0.8, 0.62f);
        break;
      case BassStyle::Long: note(bass, 0.0, beats - 0.2, 1.0f); break;
      case BassStyle::None: break;
    }
  }

  void PlayPattern(const Texture& t, double at, double beats, bool breath) {
    if (t.arp == ArpStyle::None || voicing_.empty()) return;
    const double step = t.arp == ArpStyle::Eighths ? 0.5 : 1.0;
    const double offset = t.arp == ArpStyle::OffBeats ? 0.5 : 0.0;
    const int steps = static_cast<int>(std::lround(beats / step));
    // In the breath the pattern stops short of the downbeat that starts the loop again.
    const int played = breath ? steps - (t.arp == ArpStyle::Eighths ? 1 : 2) : steps;
    const Voice voice = t.arp == ArpStyle::OffBeats ? Voice::Harp : Voice::Pluck;
    const int octave = 12 * (t.arpOctave + (t.arp == ArpStyle::OffBeats ? 1 : 0));
    const float pan = t.arp == ArpStyle::OffBeats ? kHarpPan : kArpPan;
    for (int i = 0; i < played; ++i) {
      const std::size_t voiceIndex = static_cast<std::size_t>(t.arpOrder[static_cast<std::size_t>(i % 8)]) % voicing_.size();
      const int midi = voicing_[voiceIndex] + octave;
      // Eighths lean on the beat; off-beat eighths are where the shaker answers.
      const bool offBeatEighth = t.arp == ArpStyle::Eighths && i % 2 == 1;
      const float gain = t.arpLevel * (offBeatEighth ? 0.7f : 1.0f) * Velocity();
      const double beat = at + offset + step * i;
      a_.Add(Note(voice, midi, step), beat, gain, pan, Jitter());
      if (offBeatEighth && t.shaker > 0.0f) a_.Add(ShakerHit(shakerSeed_++), beat, t.shaker * Velocity(), kShakerPan);
    }
  }

  Arranger& a_;
  Noise feel_;
  std::uint32_t shakerSeed_;
  std::vector<int> voicing_;
};

int BarsOf(const Section& s) {
  double beats = 0.0;
  for (const ScoreChord& c : ParseChords(s.chords, kBeatsPerBar)) beats += c.beats;
  return static_cast<int>(std::lround(beats / kBeatsPerBar));
}

std::vector<float> Perform(double bpm, const std::vector<Section>& sections, const Room& room, std::uint32_t seed) {
  int bars = 0;
  for (const Section& s : sections) bars += BarsOf(s);
  Arranger a(bpm, bars);
  Performer p(a, seed);
  const double lastBarBeat = (bars - 1) * kBeatsPerBar;
  int bar = 0;
  for (const Section& s : sections) {
    p.Play(s, bar * kBeatsPerBar, lastBarBeat);
    bar += BarsOf(s);
  }
  return a.Finish(room);
}

}  // namespace

std::vector<float> RenderMenuMusic() {
  // F major at 80 BPM, 32 bars (96 s): the theme on electric piano, the theme again on a flute
  // over running harp, a bell-like middle part, and a quiet return.
  constexpr const char* kVerse = "Fmaj7 Am7 Bbmaj7 Cadd9 Dm7 Am7 Gm7 C7";
  const Texture harp{.pad = 0.07f, .bass = BassStyle::Held, .bassLevel = 0.26f, .arp = ArpStyle::OffBeats, .arpLevel = 0.07f,
                     .arpOrder = {0, 2, 1, 3, 0, 2, 1, 3}};
  const Texture runningHarp{.pad = 0.05f, .bass = BassStyle::Held, .bassLevel = 0.24f, .arp = ArpStyle::Eighths, .arpLevel = 0.06f,
                            .arpOrder = {0, 1, 2, 3, 2, 1, 2, 3}, .arpOctave = 1};
  const Texture broken{.pad = 0.085f, .bass = BassStyle::Long, .bassLevel = 0.22f, .arp = ArpStyle::Quarters, .arpLevel = 0.1f,
                       .arpOrder = {0, 2, 3, 1, 0, 2, 3, 1}};
  const Texture still{.pad = 0.075f, .bass = BassStyle::Held, .bassLevel = 0.22f, .arp = ArpStyle::OffBeats, .arpLevel = 0.045f,
                      .arpOrder = {3, 1, 2, 0, 3, 1, 2, 0}};
  const std::vector<Section> sections = {
      {.chords = kVerse,
       .texture = harp,
       .lead = {.score = "A4:1 C5:1 F5:1.5 E5:.5 | E5:2 C5:1 A4:1 | D5:1 F5:1 A5:1.5 G5:.5 | G5:2 E5:1 C5:1 |"
                         " D5:1.5 F5:.5 A5:1 G5:.5 F5:.5 | E5:2 C5:1 E5:1 | D5:1 Bb4:1 D5:1 F5:1 | E5:2 C5:1.5 r:.5 |",
                .voice = Voice::EPiano,
                .level = 0.34f,
                .pan = kLeadPan},
       .counter = {}},
      {.chords = kVerse,
       .texture = runningHarp,
       .lead = {.score = "C5:1.5 A4:.5 C5:1 F5:1 | E5:3 r:1 | F5:1.5 D5:.5 F5:1 A5:1 | G5:2 D5:1 E5:1 |"
                         " F5:1 E5:1 D5:1 A4:1 | C5:2 E5:1 G5:1 | F5:1.5 D5:.5 Bb4:1 D5:1 | C5:3 r:1 |",
                .voice = Voice::Flute,
                .level = 0.27f,
                .pan = kLeadPan},
       .counter = {.score = "r:2 A4:2 | r:2 G4:2 | r:2 A4:2 | r:2 G4:2 | r:2 A4:2 | r:2 G4:2 | r:2 Bb4:2 | r:2 G4:2 |",
                   .voice = Voice::EPiano,
                   .level = 0.16f,
                   .pan = kCounterPan}},
      {.chords = "Bbmaj7 C Am7 Dm7 Gm7 Am7 Bbmaj7 Csus4:2 C:2",
       .texture = broken,
       .lead = {.score = "D6:1.5 C6:.5 A5:2 | G5:1 E5:1 G5:2 | C6:1.5 A5:.5 E5:2 | F5:1 A5:1 D6:2 |"
                         " Bb5:1.5 A5:.5 G5:1 D5:1 | E5:1 G5:1 C6:2 | D6:1 C6:1 Bb5:1 A5:1 | G5:3 r:1 |",
                .voice = Voice::Bell,
                .level = 0.3f,
                .pan = kLeadPan},
       .counter = {.score = "F4:4 | E4:4 | E4:4 | F4:4 | D4:4 | E4:4 | F4:4 | F4:2 E4:2 |",
                   .voice = Voice::Flute,
                   .level = 0.11f,
                   .pan = kCounterPan}},
      {.chords = kVerse,
       .texture = still,
       .lead = {.score = "A4:1 C5:1 F5:2 | E5:2 r:2 | D5:1 F5:1 A5:2 | G5:2 r:2 |"
                         " F5:1 E5:1 D5:1 F5:1 | E5:2 C5:2 | D5:2 Bb4:1 G4:1 | G4:2 r:2 |",
                .voice = Voice::EPiano,
                .level = 0.32f,
                .pan = kLeadPan},
       .counter = {}},
  };
  return Perform(80.0, sections, {0.85, 0.5, 0.35f}, 0x3E1Du);
}

std::vector<float> RenderGameplayMusic() {
  // G major at 96 BPM, 64 bars (160 s). This is the music heard all through the game, menus
  // and rooms alike, so it is the longest and changes most: a marimba tune over plucked eighths,
  // its second half, an electric-piano bridge, a quiet bell interlude, the tune again higher with
  // a flute under it, a flute tune over a walking bass, an electric-piano tune over harp with the
  // marimba answering, and a winding-down close.
  constexpr const char* kVerse = "Gmaj7 D/F# Em7 Cmaj7 G Bm7 Cmaj7 D";
  const Texture busy{.pad = 0.045f, .bass = BassStyle::Walking, .bassLevel = 0.26f, .arp = ArpStyle::Eighths, .arpLevel = 0.13f,
                     .shaker = 0.035f};
  const Texture busyTurned{.pad = 0.045f, .bass = BassStyle::Walking, .bassLevel = 0.26f, .arp = ArpStyle::Eighths,
                           .arpLevel = 0.12f, .arpOrder = {0, 3, 2, 3, 1, 3, 2, 3}, .shaker = 0.03f};
  const Texture bridge{.pad = 0.06f, .bass = BassStyle::Held, .bassLevel = 0.24f, .arp = ArpStyle::Quarters, .arpLevel = 0.12f,
                       .arpOrder = {0, 2, 1, 3, 0, 2, 1, 3}};
  const Texture open{.pad = 0.07f, .bass = BassStyle::Long, .bassLevel = 0.22f};
  const Texture opening{.pad = 0.08f, .bass = BassStyle::Long, .bassLevel = 0.22f, .arp = ArpStyle::Quarters, .arpLevel = 0.09f,
                        .arpOrder = {3, 1, 2, 0, 3, 1, 2, 0}, .arpOctave = 1, .shaker = 0.02f};
  const Texture walking{.pad = 0.05f, .bass = BassStyle::Walking, .bassLevel = 0.24f, .arp = ArpStyle::Quarters, .arpLevel = 0.1f,
                        .arpOrder = {0, 1, 2, 3, 0, 1, 2, 3}, .shaker = 0.025f};
  const Texture harp{.pad = 0.055f, .bass = BassStyle::Held, .bassLevel = 0.24f, .arp = ArpStyle::OffBeats, .arpLevel = 0.075f,
                     .arpOrder = {0, 2, 1, 3, 0, 2, 1, 3}};
  const Texture close{.pad = 0.05f, .bass = BassStyle::Walking, .bassLevel = 0.25f, .arp = ArpStyle::Eighths, .arpLevel = 0.11f,
                      .arpOrder = {0, 2, 1, 2, 3, 2, 1, 2}, .shaker = 0.03f};
  const std::vector<Section> sections = {
      {.chords = kVerse,
       .texture = busy,
       .lead = {.score = "B4:1 D5:1 G5:1.5 F#5:.5 | F#5:1 E5:1 D5:2 | B4:1 E5:1 G5:1.5 F#5:.5 | E5:2 D5:1 B4:1 |"
                         " D5:.5 G5:1.5 A5:1 B5:1 | A5:1.5 F#5:1.5 D5:1 | E5:1 G5:1 E5:1 C5:1 | D5:3.5 A4:.5 |",
                .voice = Voice::Marimba,
                .level = 0.4f,
                .pan = kLeadPan},
       .counter = {}},
      {.chords = "Em7 Cmaj7 Am7 D Gmaj7 D/F# Cmaj7 D",
       .texture = busyTurned,
       .lead = {.score = "B4:1 E5:2 D5:.5 E5:.5 | G5:2 E5:2 | C5:1 E5:1 A5:1 G5:1 | F#5:2 D5:2 |"
                         " G5:.5 F#5:.5 G5:1 B5:1 A5:1 | F#5:1.5 E5:.5 D5:1 A4:1 | E5:1 G5:1 B5:1 G5:1 | A5:3 r:1 |",
                .voice = Voice::Marimba,
                .level = 0.4f,
                .pan = kLeadPan},
       .counter = {}},
      {.chords = "Cmaj7 D Bm7 Em7 Am7 D G/B C:2 D:2",
       .texture = bridge,
       .lead = {.score = "E5:2 G5:1 B5:1 | A5:2 F#5:2 | D5:1 F#5:1 A5:1.5 F#5:.5 | G5:3 r:1 |"
                         " C6:1.5 B5:.5 A5:1 E5:1 | F#5:2 A5:1 D5:1 | D5:1 G5:1 B5:1 D6:1 | C6:2 A5:2 |",
                .voice = Voice::EPiano,
                .level = 0.33f,
                .pan = kLeadPan},
       .counter = {}},
      {.chords = "Em7 Cmaj7 G D",
       .texture = open,
       .lead = {.score = "B5:2 G5:2 | E5:4 | D5:1 G5:1 B5:2 | A5:4 |", .voice = Voice::Bell, .level = 0.26f, .pan = kLeadPan},
       .counter = {}},
      {.chords = "Em7 Cmaj7 Am7 Dsus4:2 D:2",
       .texture = opening,
       .lead = {.score = "B5:2 D6:2 | E6:2 B5:2 | C6:2 A5:1 E5:1 | D5:2 F#5:2 |", .voice = Voice::Bell, .level = 0.28f, .pan = kLeadPan},
       .counter = {.score = "G4:4 | G4:4 | E4:4 | D4:2 F#4:2 |", .voice = Voice::Flute, .level = 0.1f, .pan = kCounterPan}},
      {.chords = kVerse,
       .texture = busy,
       .lead = {.score = "B4:1 D5:1 G5:1.5 F#5:.5 | F#5:1 E5:1 D5:1 E5:1 | B4:1 E5:1 G5:1 B5:1 | A5:1 G5:1 E5:1 D5:1 |"
                         " D5:.5 G5:1.5 B5:1 D6:1 | D6:1.5 B5:1.5 F#5:1 | G5:1 E5:1 G5:1 B5:1 | A5:3.5 F#5:.5 |",
                .voice = Voice::Marimba,
                .level = 0.38f,
                .pan = kLeadPan},
       .counter = {.score = "G4:4 | F#4:4 | G4:4 | G4:4 | B4:4 | A4:4 | G4:4 | F#4:4 |",
                   .voice = Voice::Flute,
                   .level = 0.12f,
                   .pan = kCounterPan}},
      {.chords = "Am7 Em7 Cmaj7 G/B Am7 Bm7 Cmaj7 Dsus4:2 D:2",
       .texture = walking,
       .lead = {.score = "E5:1.5 D5:.5 C5:1 E5:1 | G5:3 F#5:1 | E5:2 G5:1 C6:1 | B5:3 r:1 |"
                         " A5:1.5 G5:.5 E5:1 C5:1 | D5:1 F#5:1 A5:1 B5:1 | G5:2 E5:1 D5:1 | G5:2 F#5:2 |",
                .voice = Voice::Flute,
                .level = 0.25f,
                .pan = kLeadPan},
       .counter = {}},
      {.chords = kVerse,
       .texture = harp,
       .lead = {.score = "D5:1 G5:1 F#5:1 D5:1 | A4:2 D5:1 E5:1 | G5:1.5 F#5:.5 E5:1 B4:1 | C5:1 E5:1 G5:2 |"
                         " B5:1.5 A5:.5 G5:1 D5:1 | F#5:2 A5:1 F#5:1 | E5:1 G5:1 B5:1 A5:1 | F#5:3 r:1 |",
                .voice = Voice::EPiano,
                .level = 0.33f,
                .pan = kLeadPan},
       .counter = {.score = "r:2 B5:1 A5:1 | r:2 F#5:1 A5:1 | r:2 B5:1 G5:1 | r:2 E5:1 G5:1 |"
                            " r:2 D6:1 B5:1 | r:2 D6:1 A5:1 | r:2 G5:1 E5:1 | r:2 A5:1 D6:1 |",
                   .voice = Voice::Marimba,
                   .level = 0.16f,
                   .pan = kCounterPan}},
      {.chords = "Cmaj7 D Bm7 Em7 Am7 D Cmaj7 D",
       .texture = close,
       .lead = {.score = "E5:1 G5:1 B5:2 | A5:1 F#5:1 D5:2 | D5:1 F#5:1 B5:2 | G5:2 E5:2 |"
                         " C5:1 E5:1 A5:2 | F#5:2 D5:1 E5:1 | E5:2 G5:1 E5:1 | D5:2 F#5:1 A4:1 |",
                .voice = Voice::Marimba,
                .level = 0.36f,
                .pan = kLeadPan},
       .counter = {}},
  };
  return Perform(96.0, sections, {0.7, 0.5, 0.25f}, 0x6A3Fu);
}

}  // namespace game::synth
