// A small text notation for the music: tunes as "B4:1 D5:1 G5:1.5 F#5:.5 |", chord charts as
// "Gmaj7 D/F# Em7 C:2 D:2", and the voice leading that turns chord symbols into pad voicings.
// Writing the pieces as text keeps them readable and lets a miscounted bar fail the build.
#pragma once
#include <stdexcept>
#include <string_view>
#include <vector>

namespace game::synth {

// A malformed score: the message names the token and why it was refused.
class ScoreError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct ScoreNote {
  double beat;   // from the start of the line
  double beats;  // how long it is held
  int midi;
};

struct ScoreChord {
  double beat;
  double beats;
  int bass;                // pitch class of the lowest note (the slash note, or the root)
  std::vector<int> tones;  // pitch classes, root first
};

// "C4" is MIDI 60; sharps "#" and flats "b" follow the letter ("F#5", "Bb4").
int ParsePitch(std::string_view text);

// Notes are PITCH:BEATS, rests r:BEATS, separated by spaces. A "|" checks that a whole number
// of bars has gone by, and the line as a whole must fill whole bars.
std::vector<ScoreNote> ParseLine(std::string_view score, int beatsPerBar);

// One chord per bar, or SYMBOL:BEATS for a part of one. A symbol is a root ("C", "F#", "Bb"),
// a quality ("", "m", "7", "maj7", "m7", "6", "add9", "sus2", "sus4") and an optional "/BASS".
// The chart must fill whole bars.
std::vector<ScoreChord> ParseChords(std::string_view chart, int beatsPerBar);

// A close voicing of the chord's tones between lo and hi (MIDI numbers), moving as little as
// possible from the previous voicing (empty for the first chord: then it sits near the middle).
// A triad gets its root doubled, so a pad always has four voices.
std::vector<int> VoiceChord(const std::vector<int>& tones, const std::vector<int>& previous, int lo, int hi);

}  // namespace game::synth
