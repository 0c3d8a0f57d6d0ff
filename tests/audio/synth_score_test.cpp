// The music's text notation: pitches, note lengths and bar checks, chord symbols, and voicings
// that move smoothly from chord to chord.
#include "audio/synth_score.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace game::synth {
namespace {

// Parses short strings of notes and chords and compares the MIDI numbers, beats and pitch classes
// that come out. Malformed strings must throw ScoreError. The last test hands parsed chords on to
// the voicing, giving each call the notes chosen for the chord before.
TEST(ScoreTest, PitchesAreMidiNumbers) {
  struct Case {
    const char* text;
    int midi;
  };
  // An octave is twelve, so C0 is 60 - 48 = 12, and G9 is 127, the top MIDI number. The octave
  // belongs to the written letter: B#3 is 59 + 1 = 60, the same key as C4.
  constexpr Case kCases[] = {{"C4", 60}, {"A4", 69}, {"F#5", 78}, {"Bb4", 70}, {"B#3", 60}, {"Cb4", 59}, {"C0", 12}, {"G9", 127}};
  for (const Case& c : kCases) EXPECT_EQ(ParsePitch(c.text), c.midi) << c.text;
  for (const char* bad : {"", "H4", "C", "C10", "c4", "C4x", "#4"}) EXPECT_THROW(ParsePitch(bad), ScoreError) << bad;
}

TEST(ScoreTest, LineKeepsTimeThroughRestsAndChecksItsBars) {
  // The first bar adds up to 1 + 0.5 + 0.5 + 2 = 4 beats. A rest moves the time on but makes no
  // note, so five entries give four notes.
  const std::vector<ScoreNote> notes = ParseLine("A4:1 C5:.5 r:.5 F5:2 | E5:4 |", 4);
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_DOUBLE_EQ(notes[1].beat, 1.0);
  EXPECT_DOUBLE_EQ(notes[1].beats, 0.5);
  EXPECT_DOUBLE_EQ(notes[2].beat, 2.0) << "the rest takes its half beat";
  EXPECT_EQ(notes[2].midi, 77);
  EXPECT_DOUBLE_EQ(notes[3].beat, 4.0);

  // A bar one beat short would shift every later note of the piece.
  EXPECT_THROW(ParseLine("A4:1 C5:2 | E5:4 |", 4), ScoreError);
  EXPECT_THROW(ParseLine("A4:4 | E5:3", 4), ScoreError) << "the line must fill its last bar";
  for (const char* bad : {"A4", "A4:0", "A4:-1", "A4:x", "Q4:1 r:3", "A4:1|"}) EXPECT_THROW(ParseLine(bad, 4), ScoreError) << bad;
}

TEST(ScoreTest, ChordSymbolsGiveTheirTonesAndBass) {
  // A chord without a length fills its bar, so Em7 starts at beat 8 and Csus4 two beats later.
  // Tones are pitch classes from the root up, wrapped at 12: F, A, C, E give 5, 9, 0, 4.
  const std::vector<ScoreChord> chords = ParseChords("Fmaj7 D/F# Em7:2 Csus4:2 Bbadd9", 4);
  ASSERT_EQ(chords.size(), 5u);
  EXPECT_EQ(chords[0].tones, (std::vector<int>{5, 9, 0, 4}));
  EXPECT_EQ(chords[0].bass, 5);
  EXPECT_EQ(chords[1].tones, (std::vector<int>{2, 6, 9}));
  EXPECT_EQ(chords[1].bass, 6) << "the slash note is the bass";
  EXPECT_DOUBLE_EQ(chords[2].beat, 8.0);
  EXPECT_DOUBLE_EQ(chords[3].beat, 10.0);
  EXPECT_EQ(chords[3].tones, (std::vector<int>{0, 5, 7}));
  EXPECT_EQ(chords[4].tones, (std::vector<int>{10, 2, 5, 0}));
  for (const char* bad : {"Cmaj9", "X", "C/", "C/Q", "C:3", "m7"}) EXPECT_THROW(ParseChords(bad, 4), ScoreError) << bad;
}

TEST(ScoreTest, VoicingsStayInRangeAndMoveLittle) {
  const std::vector<ScoreChord> chords = ParseChords("Gmaj7 D/F# Em7 Cmaj7 G Bm7 Cmaj7 D", 4);
  std::vector<int> previous;
  for (const ScoreChord& chord : chords) {
    const std::vector<int> v = VoiceChord(chord.tones, previous, 52, 69);
    ASSERT_EQ(v.size(), 4u) << "a triad is doubled to four voices";
    for (std::size_t i = 0; i < v.size(); ++i) {
      EXPECT_GE(v[i], 52);
      EXPECT_LE(v[i], 69);
      if (i > 0) {
        EXPECT_GT(v[i], v[i - 1]);
      }
      bool chordTone = false;
      for (int pc : chord.tones) chordTone = chordTone || v[i] % 12 == pc;
      EXPECT_TRUE(chordTone) << v[i];
    }
    if (!previous.empty()) {
      int moved = 0;
      // Voices are paired by position, which works because each voicing is in rising order. Eight
      // semitones over four voices is two each on average.
      for (std::size_t i = 0; i < v.size(); ++i) moved += std::abs(v[i] - previous[i]);
      // Neighbouring chords of a song share notes; jumping whole inversions would make the pad
      // lurch at every change.
      EXPECT_LE(moved, 8);
    }
    previous = v;
  }
}

}  // namespace
}  // namespace game::synth
