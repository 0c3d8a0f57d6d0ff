// The SDL_mixer output.
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kChunkFrames = 1024;

std::string SdlError() {
  const char* e = SDL_GetError();
  return e && *e ? std::string(e) : std::string("unknown error");
}

int MixerVolume(float gain) {
  float g = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
  return static_cast<int>(std::lround(g * MIX_MAX_VOLUME));
}

}  // namespace

MixerAudioOutput::MixerAudioOutput() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("No sound device (" + SdlError() + "): playing without sound");
    return;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
    Log::Warning("No sound device (" + std::string(Mix_GetError()) + "): playing without sound");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_QuerySpec(&frequency_, &format_, &channels_);
  frameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
  if (frequency_ <= 0 || frameBytes_ <= 0) {
    Log::Warning("No usable sound device format: playing without sound");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kInitialChannels);
  channelVoice_.assign(kInitialChannels, -1);
  channelPart_.assign(kInitialChannels, nullptr);
}

MixerAudioOutput::~MixerAudioOutput() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (Mix_Chunk* part : channelPart_)
    if (part) Mix_FreeChunk(part);
  for (auto& [clip, c] : converted_) Mix_FreeChunk(c->chunk);
  converted_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioOutput::ChunkFor(const AudioClipPtr& clip) {
  auto it = converted_.find(clip.get());
  if (it != converted_.end()) {
    // The same address may belong to a newer clip once the old one is gone.
    if (!it->second->clip.expired()) return it->second->chunk;
    Mix_FreeChunk(it->second->chunk);
    converted_.erase(it);
  }
  if (clip->channels < 1 || clip->channels > 8 || clip->sampleRate <= 0) {
    Log::Error("Sound '" + clip->name + "' has " + std::to_string(clip->channels) + " channels at " +
               std::to_string(clip->sampleRate) + " Hz and cannot be played");
    return nullptr;
  }
  size_t frames = clip->samples.size() / static_cast<size_t>(clip->channels);
  if (frames == 0) return nullptr;
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate, format_,
                                               static_cast<Uint8>(channels_), frequency_);
  if (!stream) {
    Log::Error("Sound '" + clip->name + "' cannot be converted: " + SdlError());
    return nullptr;
  }
  auto converted = std::make_unique<Converted>();
  int bytes = static_cast<int>(frames * static_cast<size_t>(clip->channels) * sizeof(clip->samples[0]));
  bool ok = SDL_AudioStreamPut(stream, clip->samples.data(), bytes) == 0 && SDL_AudioStreamFlush(stream) == 0;
  int available = ok ? SDL_AudioStreamAvailable(stream) : 0;
  if (available > 0) {
    converted->data.resize(static_cast<size_t>(available));
    int got = SDL_AudioStreamGet(stream, converted->data.data(), available);
    converted->data.resize(static_cast<size_t>(std::max(0, got)) / static_cast<size_t>(frameBytes_) * static_cast<size_t>(frameBytes_));
  }
  SDL_FreeAudioStream(stream);
  if (converted->data.empty()) {
    Log::Error("Sound '" + clip->name + "' cannot be converted: " + (ok ? std::string("no samples came out") : SdlError()));
    return nullptr;
  }
  converted->chunk = Mix_QuickLoad_RAW(converted->data.data(), static_cast<Uint32>(converted->data.size()));
  if (!converted->chunk) return nullptr;
  converted->clip = clip;
  ++conversions_;
  Mix_Chunk* chunk = converted->chunk;
  converted_.emplace(clip.get(), std::move(converted));
  if (converted_.size() >= sweepAt_) DropExpiredClips();
  return chunk;
}

// Frees the converted samples of clips nobody holds any more.
void MixerAudioOutput::DropExpiredClips() {
  for (auto it = converted_.begin(); it != converted_.end();) {
    if (it->second->clip.expired()) {
      Mix_FreeChunk(it->second->chunk);
      it = converted_.erase(it);
    } else {
      ++it;
    }
  }
  sweepAt_ = std::max<size_t>(64, converted_.size() * 2);
}

void MixerAudioOutput::Release(int channel) {
  if (channelVoice_[channel] >= 0) voiceChannel_.erase(channelVoice_[channel]);
  channelVoice_[channel] = -1;
  if (Mix_Chunk* part = channelPart_[channel]) {
    Mix_FreeChunk(part);
    channelPart_[channel] = nullptr;
  }
}

int MixerAudioOutput::FreeChannel() {
  int count = channelCount();
  for (int ch = 0; ch < count; ++ch) {
    if (Mix_Playing(ch)) continue;
    Release(ch);  // a one-shot that has finished frees its channel
    return ch;
  }
  if (count >= kMaxChannels) return -1;
  int grown = std::min(kMaxChannels, count * 2);
  Mix_AllocateChannels(grown);
  channelVoice_.resize(static_cast<size_t>(grown), -1);
  channelPart_.resize(static_cast<size_t>(grown), nullptr);
  return count;
}

void MixerAudioOutput::Play(int voice, const AudioClipPtr& clip, bool loop, float gain, float startTime) {
  if (!open_ || !clip) return;
  Stop(voice);
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  Mix_Chunk* part = nullptr;
  if (startTime > 0 && std::isfinite(startTime)) {
    size_t offset = static_cast<size_t>(static_cast<double>(startTime) * frequency_) * static_cast<size_t>(frameBytes_);
    if (offset >= chunk->alen) return;  // starts after its end: nothing to hear
    part = Mix_QuickLoad_RAW(chunk->abuf + offset, static_cast<Uint32>(chunk->alen - offset));
    if (!part) return;
  }
  int ch = FreeChannel();
  if (ch < 0) {
    if (!reportedFull_) Log::Warning("All " + std::to_string(kMaxChannels) + " sound channels are busy: a sound was dropped");
    reportedFull_ = true;
    if (part) Mix_FreeChunk(part);
    return;
  }
  Mix_Volume(ch, MixerVolume(gain));
  if (Mix_PlayChannel(ch, part ? part : chunk, loop ? -1 : 0) < 0) {
    Log::Error("Sound '" + clip->name + "' cannot be played: " + std::string(Mix_GetError()));
    if (part) Mix_FreeChunk(part);
    return;
  }
  channelVoice_[ch] = voice;
  channelPart_[ch] = part;
  voiceChannel_[voice] = ch;
}

void MixerAudioOutput::Stop(int voice) {
  auto it = voiceChannel_.find(voice);
  if (it == voiceChannel_.end()) return;
  int ch = it->second;
  Mix_HaltChannel(ch);
  Release(ch);
}

void MixerAudioOutput::SetGain(int voice, float gain) {
  int ch = ChannelOf(voice);
  if (ch >= 0) Mix_Volume(ch, MixerVolume(gain));
}

int MixerAudioOutput::ChannelOf(int voice) const {
  auto it = voiceChannel_.find(voice);
  if (it == voiceChannel_.end() || !Mix_Playing(it->second)) return -1;
  return it->second;
}

}  // namespace engine
