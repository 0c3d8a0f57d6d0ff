// The SDL_mixer output.
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/sound_file.h"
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
  // The Ogg decoder for the music; without it the music is silent, said when it first plays.
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(kInitialChannels);
  channelVoice_.assign(kInitialChannels, -1);
  channelPart_.assign(kInitialChannels, nullptr);
}

MixerAudioOutput::~MixerAudioOutput() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (Mix_Chunk* part : channelPart_)
    if (part) Mix_FreeChunk(part);
  StopMusic();
  for (auto& [clip, c] : converted_)
    if (c->chunk) Mix_FreeChunk(c->chunk);
  converted_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioOutput::WarnOnce(const AudioClip& clip, const std::string& why) {
  if (warned_.insert(clip.path.empty() ? clip.name : clip.path).second) Log::Warning("Sound '" + clip.name + "' is silent: " + why);
}

// The clip's file, opened for the mixer to read: regular files only, so that a pipe put in its
// place cannot stop the game.
SDL_RWops* MixerAudioOutput::OpenFile(const AudioClip& clip) {
  std::string error;
  std::FILE* f = OpenRegularFile(clip.path, &error);
  if (!f) {
    WarnOnce(clip, error);
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromFP(f, SDL_TRUE);
  if (!rw) {
    std::fclose(f);
    WarnOnce(clip, SdlError());
  }
  return rw;
}

// A clip held in memory, converted to the device's format into `data`.
Mix_Chunk* MixerAudioOutput::Convert(const AudioClip& clip, std::vector<Uint8>& data) {
  if (clip.channels < 1 || clip.channels > 8 || clip.sampleRate <= 0) {
    Log::Error("Sound '" + clip.name + "' has " + std::to_string(clip.channels) + " channels at " +
               std::to_string(clip.sampleRate) + " Hz and cannot be played");
    return nullptr;
  }
  size_t frames = clip.samples.size() / static_cast<size_t>(clip.channels);
  if (frames == 0) return nullptr;
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate, format_,
                                               static_cast<Uint8>(channels_), frequency_);
  if (!stream) {
    Log::Error("Sound '" + clip.name + "' cannot be converted: " + SdlError());
    return nullptr;
  }
  int bytes = static_cast<int>(frames * static_cast<size_t>(clip.channels) * sizeof(clip.samples[0]));
  bool ok = SDL_AudioStreamPut(stream, clip.samples.data(), bytes) == 0 && SDL_AudioStreamFlush(stream) == 0;
  int available = ok ? SDL_AudioStreamAvailable(stream) : 0;
  if (available > 0) {
    data.resize(static_cast<size_t>(available));
    int got = SDL_AudioStreamGet(stream, data.data(), available);
    data.resize(static_cast<size_t>(std::max(0, got)) / static_cast<size_t>(frameBytes_) * static_cast<size_t>(frameBytes_));
  }
  SDL_FreeAudioStream(stream);
  if (data.empty()) {
    Log::Error("Sound '" + clip.name + "' cannot be converted: " + (ok ? std::string("no samples came out") : SdlError()));
    return nullptr;
  }
  return Mix_QuickLoad_RAW(data.data(), static_cast<Uint32>(data.size()));
}

Mix_Chunk* MixerAudioOutput::ChunkFor(const AudioClipPtr& clip) {
  auto it = converted_.find(clip.get());
  if (it != converted_.end()) {
    // The same address may belong to a newer clip once the old one is gone.
    if (!it->second->clip.expired()) return it->second->chunk;
    if (it->second->chunk) Mix_FreeChunk(it->second->chunk);
    converted_.erase(it);
  }
  auto entry = std::make_unique<Converted>();
  entry->clip = clip;
  if (clip->samples.empty() && !clip->path.empty()) {
    // Read and converted to the device's format by the mixer; a file that fails stays silent
    // without being tried again.
    if (SDL_RWops* rw = OpenFile(*clip)) {
      entry->chunk = Mix_LoadWAV_RW(rw, 1);
      if (!entry->chunk) WarnOnce(*clip, Mix_GetError());
    }
  } else {
    entry->chunk = Convert(*clip, entry->data);
  }
  if (entry->chunk) ++conversions_;
  Mix_Chunk* chunk = entry->chunk;
  converted_.emplace(clip.get(), std::move(entry));
  if (converted_.size() >= sweepAt_) DropExpiredClips();
  return chunk;
}

// Frees the converted samples of clips nobody holds any more.
void MixerAudioOutput::DropExpiredClips() {
  for (auto it = converted_.begin(); it != converted_.end();) {
    if (it->second->clip.expired()) {
      if (it->second->chunk) Mix_FreeChunk(it->second->chunk);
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

void MixerAudioOutput::PlayMusic(int voice, const AudioClipPtr& clip, bool loop, float gain, float startTime) {
  StopMusic();
  SDL_RWops* rw = OpenFile(*clip);
  if (!rw) return;
  music_ = Mix_LoadMUSType_RW(rw, MUS_OGG, 1);
  if (!music_) {
    WarnOnce(*clip, Mix_GetError());
    return;
  }
  Mix_VolumeMusic(MixerVolume(gain));
  if (Mix_PlayMusic(music_, loop ? -1 : 0) < 0) {
    WarnOnce(*clip, Mix_GetError());
    StopMusic();
    return;
  }
  if (startTime > 0 && std::isfinite(startTime)) Mix_SetMusicPosition(startTime);
  musicVoice_ = voice;
}

void MixerAudioOutput::StopMusic() {
  if (!music_) return;
  Mix_HaltMusic();
  Mix_FreeMusic(music_);
  music_ = nullptr;
  musicVoice_ = -1;
}

int MixerAudioOutput::MusicVoice() const { return music_ && Mix_PlayingMusic() ? musicVoice_ : -1; }

void MixerAudioOutput::Play(int voice, const AudioClipPtr& clip, bool loop, float gain, float startTime) {
  if (!open_ || !clip) return;
  Stop(voice);
  if (clip->streamed) {
    PlayMusic(voice, clip, loop, gain, startTime);
    return;
  }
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
  if (voice == musicVoice_) StopMusic();
  auto it = voiceChannel_.find(voice);
  if (it == voiceChannel_.end()) return;
  int ch = it->second;
  Mix_HaltChannel(ch);
  Release(ch);
}

void MixerAudioOutput::SetGain(int voice, float gain) {
  if (voice == musicVoice_) Mix_VolumeMusic(MixerVolume(gain));
  int ch = ChannelOf(voice);
  if (ch >= 0) Mix_Volume(ch, MixerVolume(gain));
}

int MixerAudioOutput::ChannelOf(int voice) const {
  auto it = voiceChannel_.find(voice);
  if (it == voiceChannel_.end() || !Mix_Playing(it->second)) return -1;
  return it->second;
}

}  // namespace engine
