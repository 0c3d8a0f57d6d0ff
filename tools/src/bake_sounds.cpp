// Renders every sound of the game once, at build time, so that starting the game never waits for
// the synthesiser: the short effects as small WAV files (at 22.05 kHz), the music as Ogg Vorbis
// files that the game streams as they play.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "audio/synth.h"

namespace {

// Vorbis's quality scale runs from -0.1 to 1; 0 is about 45 kbit/s for our stereo music, where
// the synthesised instruments sound as they do uncompressed.
constexpr float kMusicQuality = 0.0f;
constexpr int kEncodeFrames = 4096;

// The effects have next to nothing above 11 kHz (under 0.05% of their energy), so they ship at
// half the rate, in half the bytes: low-passed below the new Nyquist frequency, then every other
// frame kept.
constexpr int kEffectRateDivisor = 2;
constexpr int kHalfBandTaps = 63;

engine::AudioClip HalveRate(const engine::AudioClip& clip) {
  static const std::vector<float> taps = [] {
    std::vector<float> h(kHalfBandTaps);
    const double cutoff = 0.45 / kEffectRateDivisor, pi = std::acos(-1.0), mid = (kHalfBandTaps - 1) / 2.0;
    double sum = 0;
    for (int i = 0; i < kHalfBandTaps; ++i) {
      const double k = i - mid;
      const double sinc = k == 0 ? 2 * cutoff : std::sin(2 * pi * cutoff * k) / (pi * k);
      const double blackman = 0.42 - 0.5 * std::cos(2 * pi * i / (kHalfBandTaps - 1)) + 0.08 * std::cos(4 * pi * i / (kHalfBandTaps - 1));
      h[static_cast<size_t>(i)] = static_cast<float>(sinc * blackman);
      sum += sinc * blackman;
    }
    for (float& v : h) v = static_cast<float>(v / sum);
    return h;
  }();
  engine::AudioClip out = clip;
  out.sampleRate = clip.sampleRate / kEffectRateDivisor;
  out.samples.clear();
  const long channels = clip.channels, frames = static_cast<long>(clip.samples.size()) / channels, half = kHalfBandTaps / 2;
  for (long f = 0; f < frames; f += kEffectRateDivisor) {
    for (long c = 0; c < channels; ++c) {
      float acc = 0;
      for (long t = 0; t < kHalfBandTaps; ++t) {
        const long at = f + t - half;
        if (at >= 0 && at < frames) acc += taps[static_cast<size_t>(t)] * engine::SampleToFloat(clip.samples[static_cast<size_t>(at * channels + c)]);
      }
      out.samples.push_back(engine::SampleFromFloat(acc));
    }
  }
  return out;
}

bool WritePage(std::FILE* out, const ogg_page& page) {
  return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out) == static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out) == static_cast<size_t>(page.body_len);
}

// Encodes the clip as one Ogg Vorbis stream. The stream's last page carries the exact length in
// frames, so the loop comes back round at the sample it was rendered to.
bool WriteOgg(const engine::AudioClip& clip, const std::string& path) {
  if (clip.channels <= 0 || clip.sampleRate <= 0 || clip.samples.size() % static_cast<size_t>(clip.channels) != 0) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!out) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, clip.channels, clip.sampleRate, kMusicQuality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", clip.name.c_str());
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  bool ok = true;
  ogg_packet id, comments, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
  ogg_stream_packetin(&stream, &id);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  while (ok && ogg_stream_flush(&stream, &page) != 0) ok = WritePage(out.get(), page);

  const size_t channels = static_cast<size_t>(clip.channels);
  const size_t frames = clip.samples.size() / channels;
  bool ended = false;
  for (size_t from = 0; ok && !ended;) {
    const size_t count = std::min<size_t>(kEncodeFrames, frames - from);
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < channels; ++c) buffer[c][i] = engine::SampleToFloat(clip.samples[(from + i) * channels + c]);
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));  // 0: the end of the stream
    from += count;
    while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (ok && vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ok && ogg_stream_pageout(&stream, &page) != 0) {
          ok = WritePage(out.get(), page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    if (count == 0 && !ended) ok = false;  // the encoder did not close the stream
  }

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return ok && std::fflush(out.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bake_sounds OUTPUT_FOLDER\n";
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  for (game::GameSound s : game::kAllGameSounds) {
    engine::AudioClip clip = game::RenderSound(s);
    std::filesystem::path file = out / game::SoundFileName(s);
    bool ok = game::IsMusic(s) ? WriteOgg(clip, file.string()) : game::WriteWav(HalveRate(clip), file.string());
    if (!ok) {
      std::cerr << "bake_sounds: cannot write " << file << '\n';
      return 1;
    }
  }
  return 0;
}
