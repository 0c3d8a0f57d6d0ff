// Reading the music's text notation and voicing its chords.
#include "audio/synth_score.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

#include "engine/core/charconv.h"

namespace game::synth {
namespace {

// Beat positions are sums of halves and quarters, but compare them with room to spare.
constexpr double kBeatTolerance = 1e-6;

// The returned views point into the caller's text, so they are valid only while that text lives.
// Runs of separators give no empty tokens.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\n' && text[i] != '\t') ++i;
    // Trailing separators leave i equal to start at the end of the text, and without this test
    // they would add an empty token.
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

[[noreturn]] void Refuse(std::string_view token, const std::string& why) {
  throw ScoreError("score token '" + std::string(token) + "': " + why);
}

// The whole token is passed along only for the error message; text is the part that gets parsed.
double ParseBeats(std::string_view token, std::string_view text) {
  double beats = 0.0;
  std::string padded(text);
  // ".5" is read as "0.5", so the short form in the notation works.
  if (!padded.empty() && padded.front() == '.') padded.insert(padded.begin(), '0');
  const char* end = padded.data() + padded.size();
  const auto [ptr, ec] = engine::FromChars(padded.data(), end, beats);
  // Stopping short of the end counts as a failure too, so "1x" is refused and not read as 1.
  if (ec != std::errc() || ptr != end) Refuse(token, "the length is not a number");
  // The negated comparison also catches NaN, which would pass a plain beats <= 0.0 test.
  if (!(beats > 0.0) || beats > 64.0) Refuse(token, "the length must be above 0 and at most 64 beats");
  return beats;
}

// The letter with its accidentals, in semitones above the C of the letter's octave (so B# is 12
// and Cb is -1); `used` is how many characters it took.
int LetterSemitone(std::string_view text, std::size_t& used) {
  // Octaves begin at C, so A and B sit at the top of theirs with 9 and 11.
  constexpr int kLetterSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.empty() || text[0] < 'A' || text[0] > 'G') throw ScoreError("'" + std::string(text) + "' does not start with a note letter");
  int semitone = kLetterSemitones[text[0] - 'A'];
  used = 1;
  // Accidentals add up: "F##" is 5 + 2 = 7. Only a lower-case b is a flat, which keeps it apart
  // from the note B.
  while (used < text.size() && (text[used] == '#' || text[used] == 'b')) {
    semitone += text[used] == '#' ? 1 : -1;
    ++used;
  }
  return semitone;
}

// The second remainder folds negatives: Cb is -1, then 11, and B# is 12, then 0.
int ParsePitchClass(std::string_view text, std::size_t& used) { return (LetterSemitone(text, used) % 12 + 12) % 12; }

// The tolerance is measured in bars. Zero beats count as whole, so a leading "|" passes; 7.5 beats
// in bars of 4 give 1.875 and fail.
bool IsWholeBars(double beats, int beatsPerBar) {
  const double bars = beats / beatsPerBar;
  return std::fabs(bars - std::round(bars)) < kBeatTolerance;
}

// A token without a colon and one that ends in it both give an empty length. ParseLine refuses
// that, while ParseChords takes it as a full bar.
std::pair<std::string_view, std::string_view> SplitLength(std::string_view token) {
  const std::size_t colon = token.find(':');
  if (colon == std::string_view::npos) return {token, {}};
  return {token.substr(0, colon), token.substr(colon + 1)};
}

// Intervals are semitones above the root, with the root first. They are folded into one octave, so
// the ninth of "add9" is 2 and not 14.
struct Quality {
  std::string_view suffix;
  std::vector<int> intervals;
};

const std::vector<Quality>& Qualities() {
  static const std::vector<Quality> table = {
      {"", {0, 4, 7}},         {"m", {0, 3, 7}},       {"7", {0, 4, 7, 10}},   {"maj7", {0, 4, 7, 11}}, {"m7", {0, 3, 7, 10}},
      {"6", {0, 4, 7, 9}},     {"add9", {0, 4, 7, 2}}, {"sus2", {0, 2, 7}},    {"sus4", {0, 5, 7}},
  };
  return table;
}

// Keeps IsWholeBars from dividing by zero, so both parsers call it before reading a token.
void CheckBeatsPerBar(int beatsPerBar) {
  if (beatsPerBar <= 0) throw ScoreError("a bar must have at least one beat");
}

}  // namespace

// Accidentals do not change the octave number: "Cb4" is 60 - 1 = 59, and "B#4" is 60 + 12 = 72,
// the same as "C5".
int ParsePitch(std::string_view text) {
  std::size_t used = 0;
  const int semitone = LetterSemitone(text, used);
  const std::string_view octaveText = text.substr(used);
  int octave = 0;
  const auto [ptr, ec] = std::from_chars(octaveText.data(), octaveText.data() + octaveText.size(), octave);
  // from_chars accepts a minus sign, hence the lower bound; the pointer test refuses anything
  // after the digits.
  if (octaveText.empty() || ec != std::errc() || ptr != octaveText.data() + octaveText.size() || octave < 0 || octave > 9) {
    throw ScoreError("'" + std::string(text) + "' needs an octave from 0 to 9");
  }
  return (octave + 1) * 12 + semitone;
}

std::vector<ScoreNote> ParseLine(std::string_view score, int beatsPerBar) {
  CheckBeatsPerBar(beatsPerBar);
  std::vector<ScoreNote> notes;
  double beat = 0.0;
  for (std::string_view token : Tokens(score)) {
    if (token == "|") {
      // The check uses the running total from the start of the line, so one "|" may close several
      // bars. It takes no time itself.
      if (!IsWholeBars(beat, beatsPerBar)) Refuse(token, "the bar ending at beat " + std::to_string(beat) + " is not full");
      continue;
    }
    const auto [pitch, length] = SplitLength(token);
    if (length.empty()) Refuse(token, "a note needs a length (PITCH:BEATS)");
    const double beats = ParseBeats(token, length);
    // A rest stores no note but still moves beat forward below, which leaves the gap in the tune.
    if (pitch != "r") {
      try {
        notes.push_back({beat, beats, ParsePitch(pitch)});
      } catch (const ScoreError& e) {
        // ParsePitch sees only the pitch part, so its message is wrapped here to name the full
        // token.
        Refuse(token, e.what());
      }
    }
    beat += beats;
  }
  // Catches a short last bar even when no "|" closes it. An empty score has zero beats and gives
  // no notes.
  if (!IsWholeBars(beat, beatsPerBar)) throw ScoreError("the line ends part-way through a bar (beat " + std::to_string(beat) + ")");
  return notes;
}

std::vector<ScoreChord> ParseChords(std::string_view chart, int beatsPerBar) {
  CheckBeatsPerBar(beatsPerBar);
  std::vector<ScoreChord> chords;
  double beat = 0.0;
  for (std::string_view token : Tokens(chart)) {
    const auto [symbol, length] = SplitLength(token);
    const double beats = length.empty() ? beatsPerBar : ParseBeats(token, length);
    const std::size_t slash = symbol.find('/');
    // Without a slash the length is npos, and head is the whole symbol.
    const std::string_view head = symbol.substr(0, slash);
    std::size_t used = 0;
    int root = 0;
    try {
      root = ParsePitchClass(head, used);
    } catch (const ScoreError&) {
      Refuse(token, "a chord starts with its root letter");
    }
    // What follows the root and its accidentals must match a table suffix exactly: "Bbm7" gives
    // root 10 and suffix "m7".
    const std::string_view suffix = head.substr(used);
    const auto& qualities = Qualities();
    const auto quality = std::find_if(qualities.begin(), qualities.end(), [&](const Quality& q) { return q.suffix == suffix; });
    if (quality == qualities.end()) Refuse(token, "unknown chord quality '" + std::string(suffix) + "'");
    // The root is the bass until a slash note replaces it.
    ScoreChord chord{beat, beats, root, {}};
    // For "G7" the root 7 gives 7, 11, 2 and 5, the last from 17 % 12.
    for (int interval : quality->intervals) chord.tones.push_back((root + interval) % 12);
    if (slash != std::string_view::npos) {
      const std::string_view bassText = symbol.substr(slash + 1);
      std::size_t bassUsed = 0;
      try {
        chord.bass = ParsePitchClass(bassText, bassUsed);
      } catch (const ScoreError&) {
        Refuse(token, "the slash note is not a note");
      }
      // Refuses leftovers after the bass note, such as the "m" in "D/F#m".
      if (bassUsed != bassText.size()) Refuse(token, "the slash note is not a note");
    }
    chords.push_back(std::move(chord));
    beat += beats;
  }
  if (!IsWholeBars(beat, beatsPerBar)) throw ScoreError("the chord chart ends part-way through a bar (beat " + std::to_string(beat) + ")");
  return chords;
}

// Tones must be pitch classes from 0 to 11, or the search for the next note would not end. The
// result is empty when no stacking fits between lo and hi.
std::vector<int> VoiceChord(const std::vector<int>& tones, const std::vector<int>& previous, int lo, int hi) {
  if (tones.empty()) return {};
  const int count = static_cast<int>(tones.size());
  const bool doubled = count == 3;
  const std::size_t voices = tones.size() + (doubled ? 1 : 0);
  std::vector<int> best;
  double bestCost = std::numeric_limits<double>::infinity();
  // Every inversion, stacked upwards from each possible starting octave; a triad's lowest note
  // comes again an octave up.
  for (int rotation = 0; rotation < count; ++rotation) {
    for (int start = lo; start <= hi; ++start) {
      if (start % 12 != tones[static_cast<std::size_t>(rotation)]) continue;
      std::vector<int> candidate{start};
      for (int k = 1; k < count; ++k) {
        const int pc = tones[static_cast<std::size_t>((rotation + k) % count)];
        // Starting one above the last note keeps the voices rising. For tones 0, 4, 7 with
        // rotation 1 and start 52, the stack is 52, 55, 60, and the doubling adds 64.
        int next = candidate.back() + 1;
        while (next % 12 != pc) ++next;
        candidate.push_back(next);
      }
      if (doubled) candidate.push_back(start + 12);
      // The top note comes last, so checking it alone covers the upper limit.
      if (candidate.back() > hi) continue;
      double cost = 0.0;
      // Voices are compared position by position, which needs equal counts. A chord that follows
      // one of another size is placed by its distance from the middle of the range, like the
      // first.
      if (previous.size() == candidate.size()) {
        for (std::size_t i = 0; i < candidate.size(); ++i) cost += std::abs(candidate[i] - previous[i]);
      } else {
        double mean = 0.0;
        for (int n : candidate) mean += n;
        cost = std::fabs(mean / static_cast<double>(voices) - 0.5 * (lo + hi));
      }
      // On a tie the earlier candidate stays: the lower rotation first, then the lower start.
      if (cost < bestCost) {
        bestCost = cost;
        best = std::move(candidate);
      }
    }
  }
  return best;
}

}  // namespace game::synth
