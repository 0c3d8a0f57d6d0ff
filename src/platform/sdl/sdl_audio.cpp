// The SDL_mixer output.
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/audio/sound_file.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// The size asked for the device's buffer, in sample frames: at 44100 Hz, 1024 frames are about 23
// ms, so a larger value delays the start of a sound and a smaller one leaves the sound thread less
// time to fill it.
constexpr int kChunkFrames = 1024;

std::string SdlError() {
  const char* e = SDL_GetError();
  return e && *e ? std::string(e) : std::string("unknown error");
}

// Turns a gain into the mixer's 0..128 scale: 0.5 gives 64 and 2.0 is held to 128. A NaN would
// pass through the clamp and has no defined rounding, so a gain that is not finite counts as
// silence.
int MixerVolume(float gain) {
  float g = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
  return static_cast<int>(std::lround(g * MIX_MAX_VOLUME));
}

}  // namespace

// With Later nothing but the flag is set; from then on Play() keeps requests in pending_ until
// Open() clears it.
MixerAudioOutput::MixerAudioOutput(Opening when) {
  if (when == Opening::Later) {
    waiting_ = true;
    return;
  }
  Loaded library;
  library.mix = MixerLibrary::Load(&library.error);
  Open(library);
}

void MixerAudioOutput::StartOpening() {
  // A second call while a load is under way does nothing, and neither does a call after Open() has
  // run, whether or not that succeeded.
  if (!waiting_ || loading_.valid()) return;
  auto load = [] {
    Loaded l;
    l.mix = MixerLibrary::Load(&l.error);
    return l;
  };
  // A linked-in library has nothing to load in the background, so no thread is spent on it.
  if (MixerLibrary::OpenedAtRunTime()) {
    try {
      loading_ = std::async(std::launch::async, load);
      return;
    } catch (const std::system_error&) {
      // No thread to be had: loaded here, then.
    }
  }
  // The result goes into a future that is ready at once, so OpenWhenReady() has one path for both
  // kinds of loading.
  std::promise<Loaded> here;
  here.set_value(load());
  loading_ = here.get_future();
}

bool MixerAudioOutput::OpenWhenReady(bool wait) {
  // Without a load to collect, the answer is the present state: true when open, false when opening
  // failed or has not been started.
  if (!waiting_ || !loading_.valid()) return open_;
  if (!wait && loading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  // get() blocks until the load is done, which is how `wait` takes effect. It also leaves the
  // future invalid, so later calls return above.
  Open(loading_.get());
  std::unordered_map<int, Pending> asked;
  // The requests are moved out first because Play() calls Stop(), which erases from pending_ and
  // would disturb a loop over it. If the device did not open, they are dropped here.
  asked.swap(pending_);
  if (!open_) return false;
  // As far into each sound as it would be had the device been open when it was asked for.
  auto now = std::chrono::steady_clock::now();
  // Example: a 2 s clip asked for from its start 5 s ago is over if it plays once, and is skipped;
  // if it loops, it starts 1 s in.
  for (auto& [voice, p] : asked) {
    float at = p.startTime + std::chrono::duration<float>(now - p.since).count();
    float length = p.clip->Length();
    if (length > 0 && at >= length) {
      if (!p.loop) continue;
      at = std::fmod(at, length);
    }
    Play(voice, p.clip, p.loop, p.gain, at);
  }
  return true;
}

void MixerAudioOutput::Open(const Loaded& library) {
  // Cleared before anything can fail: a failed opening is final, and later plays are dropped
  // rather than kept for a device that will not come.
  waiting_ = false;
  const MixerLibrary* mix = library.mix;
  if (!mix) {
    Log::Warning("No sound (" + library.error + "): playing without sound");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("No sound device (" + SdlError() + "): playing without sound");
    return;
  }
  // From here on, a failure must undo the steps before it, as the destructor cleans up only when
  // open_ is set.
  if (mix->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
    Log::Warning("No sound device (" + SdlError() + "): playing without sound");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device's actual format is read back, since conversions and start offsets must match it and
  // not what was asked for. With 16-bit stereo, a frame is 16 / 8 * 2 = 4 bytes.
  mix->QuerySpec(&frequency_, &format_, &channels_);
  frameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(format_) / 8) * channels_;
  // Convert() divides by frameBytes_, so a zero must not get past this point.
  if (frequency_ <= 0 || frameBytes_ <= 0) {
    Log::Warning("No usable sound device format: playing without sound");
    mix->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // mix_ is set together with open_, so a method that has checked open_ may use mix_ without a
  // null check.
  mix_ = mix;
  open_ = true;
  Log::Info("Sound: " + std::to_string(frequency_) + " Hz, " + std::to_string(channels_) + " channels on the " +
            (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown") + " sound driver");
  // The Ogg decoder for the music; without it the music is silent, said when it first plays.
  mix_->Init(MIX_INIT_OGG);
  mix_->AllocateChannels(kInitialChannels);
  // Both lists are indexed by mixer channel and must grow along with the mixer's own count;
  // channelCount() is read from the first.
  channelVoice_.assign(kInitialChannels, -1);
  channelPart_.assign(kInitialChannels, nullptr);
}

MixerAudioOutput::~MixerAudioOutput() {
  // A library still loading is waited for (the future's end does that), and nothing was opened.
  if (!open_) return;
  // The order matters: channels are halted before their chunks are freed, and chunks and music are
  // freed before the device and the decoders they came from are closed.
  mix_->HaltChannel(-1);
  for (Mix_Chunk* part : channelPart_)
    if (part) mix_->FreeChunk(part);
  StopMusic();
  for (auto& [clip, c] : converted_)
    if (c->chunk) mix_->FreeChunk(c->chunk);
  converted_.clear();
  mix_->CloseAudio();
  mix_->Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioOutput::WarnOnce(const AudioClip& clip, const std::string& why) {
  // The set's insert tells whether the clip is new to it. Clips without a path are told apart by
  // name.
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
  // SDL_TRUE hands the file over: closing the RWops closes it too. Only when no RWops could be
  // made is it still ours to close.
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
  // Whole frames only: 7 samples in stereo are 3 frames, and the odd sample is left out. A clip
  // without a frame gives no chunk and no message.
  size_t frames = clip.samples.size() / static_cast<size_t>(clip.channels);
  if (frames == 0) return nullptr;
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate, format_,
                                               static_cast<Uint8>(channels_), frequency_);
  if (!stream) {
    Log::Error("Sound '" + clip.name + "' cannot be converted: " + SdlError());
    return nullptr;
  }
  int bytes = static_cast<int>(frames * static_cast<size_t>(clip.channels) * sizeof(clip.samples[0]));
  // The flush makes the stream give out the tail it holds back for resampling; without it the end
  // of the sound would be missing.
  bool ok = SDL_AudioStreamPut(stream, clip.samples.data(), bytes) == 0 && SDL_AudioStreamFlush(stream) == 0;
  int available = ok ? SDL_AudioStreamAvailable(stream) : 0;
  if (available > 0) {
    data.resize(static_cast<size_t>(available));
    int got = SDL_AudioStreamGet(stream, data.data(), available);
    // Cut down to whole frames, as the mixer expects: with 4-byte frames, 10 bytes become 8.
    data.resize(static_cast<size_t>(std::max(0, got)) / static_cast<size_t>(frameBytes_) * static_cast<size_t>(frameBytes_));
  }
  SDL_FreeAudioStream(stream);
  if (data.empty()) {
    Log::Error("Sound '" + clip.name + "' cannot be converted: " + (ok ? std::string("no samples came out") : SdlError()));
    return nullptr;
  }
  // The chunk points into `data` without copying it, so `data` must stay alive and unresized until
  // the chunk is freed.
  return mix_->QuickLoad_RAW(data.data(), static_cast<Uint32>(data.size()));
}

Mix_Chunk* MixerAudioOutput::ChunkFor(const AudioClipPtr& clip) {
  // Looked up by address. The entry holds the clip weakly, so converting a clip does not keep it
  // alive.
  auto it = converted_.find(clip.get());
  if (it != converted_.end()) {
    // The same address may belong to a newer clip once the old one is gone.
    if (!it->second->clip.expired()) return it->second->chunk;
    if (it->second->chunk) mix_->FreeChunk(it->second->chunk);
    converted_.erase(it);
  }
  auto entry = std::make_unique<Converted>();
  entry->clip = clip;
  if (clip->samples.empty() && !clip->path.empty()) {
    // Read and converted to the device's format by the mixer; a file that fails stays silent
    // without being tried again.
    if (SDL_RWops* rw = OpenFile(*clip)) {
      entry->chunk = mix_->LoadWAV_RW(rw, 1);
      if (!entry->chunk) WarnOnce(*clip, SDL_GetError());
    }
  } else {
    // The samples live in the heap-allocated entry, so moving its pointer into the map leaves the
    // chunk's buffer where it is.
    entry->chunk = Convert(*clip, entry->data);
  }
  if (entry->chunk) ++conversions_;
  Mix_Chunk* chunk = entry->chunk;
  // Stored even when the chunk is null: that is what keeps a failed clip from being tried again
  // for as long as it lives.
  converted_.emplace(clip.get(), std::move(entry));
  // The sweep cannot free the chunk about to be returned, because the caller still holds its clip.
  if (converted_.size() >= sweepAt_) DropExpiredClips();
  return chunk;
}

// Frees the converted samples of clips nobody holds any more.
void MixerAudioOutput::DropExpiredClips() {
  for (auto it = converted_.begin(); it != converted_.end();) {
    if (it->second->clip.expired()) {
      if (it->second->chunk) mix_->FreeChunk(it->second->chunk);
      it = converted_.erase(it);
    } else {
      ++it;
    }
  }
  // The next sweep waits until the map has doubled, and is never set below 64 entries: 100 clips
  // left means a sweep at 200, 10 left means one at 64. This keeps sweeps rare as the map grows.
  sweepAt_ = std::max<size_t>(64, converted_.size() * 2);
}

// Forgets the voice on both sides and frees the channel's own part. The channel must have stopped
// already, since the mixer would otherwise still be reading that part.
void MixerAudioOutput::Release(int channel) {
  if (channelVoice_[channel] >= 0) voiceChannel_.erase(channelVoice_[channel]);
  channelVoice_[channel] = -1;
  if (Mix_Chunk* part = channelPart_[channel]) {
    mix_->FreeChunk(part);
    channelPart_[channel] = nullptr;
  }
}

// Finished channels are not noticed when they end but here, when a new sound needs one. The
// channel returned is not reserved until Play() records a voice on it.
int MixerAudioOutput::FreeChannel() {
  int count = channelCount();
  for (int ch = 0; ch < count; ++ch) {
    if (mix_->Playing(ch)) continue;
    Release(ch);  // a one-shot that has finished frees its channel
    return ch;
  }
  if (count >= kMaxChannels) return -1;
  // When all are busy the count doubles: 32 channels become 64, and the first new one, number 32,
  // is returned. At 256 the answer is -1.
  int grown = std::min(kMaxChannels, count * 2);
  mix_->AllocateChannels(grown);
  channelVoice_.resize(static_cast<size_t>(grown), -1);
  channelPart_.resize(static_cast<size_t>(grown), nullptr);
  return count;
}

void MixerAudioOutput::PlayMusic(int voice, const AudioClipPtr& clip, bool loop, float gain, float startTime) {
  StopMusic();
  // Decoded ahead where the file is in the device's format (the baked music is); otherwise, or
  // without the decoder, the mixer's own music stream reads and converts it.
  const VorbisLibrary* vorbis = musicAhead_ && format_ == AUDIO_S16SYS ? MusicStream::Library() : nullptr;
  // The stream decoded ahead is mixed as it is, so rate and channel count must match the device's
  // too, not just the sample format.
  if (vorbis && clip->sampleRate == frequency_ && clip->channels == channels_) {
    std::string error;
    std::FILE* f = OpenRegularFile(clip->path, &error);
    if (!f) {
      WarnOnce(*clip, error);
      return;
    }
    stream_ = MusicStream::Open(*vorbis, f, frequency_, channels_, loop, &error);
    if (!stream_) {
      WarnOnce(*clip, error);
      return;
    }
    // Volume and position are set before the hook, so the first samples the sound thread takes
    // already have them.
    stream_->SetVolume(MixerVolume(gain));
    if (startTime > 0 && std::isfinite(startTime)) stream_->Seek(startTime);
    mix_->HookMusic(&MusicStream::MixHook, stream_.get());
    musicVoice_ = voice;
    return;
  }
  SDL_RWops* rw = OpenFile(*clip);
  if (!rw) return;
  // The last argument makes the mixer close the RWops, so it is not closed here.
  music_ = mix_->LoadMUSType_RW(rw, MUS_OGG, 1);
  if (!music_) {
    WarnOnce(*clip, SDL_GetError());
    return;
  }
  mix_->VolumeMusic(MixerVolume(gain));
  if (mix_->PlayMusic(music_, loop ? -1 : 0) < 0) {
    WarnOnce(*clip, SDL_GetError());
    StopMusic();
    return;
  }
  // The mixer can move only music that is already playing, so this has to follow PlayMusic.
  if (startTime > 0 && std::isfinite(startTime)) mix_->SetMusicPosition(startTime);
  musicVoice_ = voice;
}

void MixerAudioOutput::StopMusic() {
  if (stream_) {
    // Unhooked under the device's lock: the sound thread is done with the stream once this returns.
    mix_->HookMusic(nullptr, nullptr);
    stream_.reset();
    musicVoice_ = -1;
  }
  if (!music_) return;
  mix_->HaltMusic();
  mix_->FreeMusic(music_);
  music_ = nullptr;
  musicVoice_ = -1;
}

int MixerAudioOutput::MusicVoice() const {
  if (!open_) return -1;
  // musicVoice_ keeps its value when music runs out by itself, so the stream or the mixer is asked
  // whether it is still going.
  if (stream_) return stream_->finished() ? -1 : musicVoice_;
  return music_ && mix_->PlayingMusic() ? musicVoice_ : -1;
}

void MixerAudioOutput::Play(int voice, const AudioClipPtr& clip, bool loop, float gain, float startTime) {
  if (waiting_ && clip) {
    // A later request for the same voice replaces the earlier one. The time is kept so that
    // OpenWhenReady() can work out how far along the sound would be.
    pending_[voice] = Pending{clip, loop, gain, std::isfinite(startTime) ? std::max(0.0f, startTime) : 0.0f, std::chrono::steady_clock::now()};
    return;
  }
  if (!open_ || !clip) return;
  // A voice holds at most one channel; without this stop, the map entry of the old channel would
  // be overwritten and that sound could no longer be reached.
  Stop(voice);
  if (clip->streamed) {
    PlayMusic(voice, clip, loop, gain, startTime);
    return;
  }
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  Mix_Chunk* part = nullptr;
  if (startTime > 0 && std::isfinite(startTime)) {
    // The time is cut to whole frames before it becomes bytes, or the samples would be read out of
    // step. At 48000 Hz with 4-byte frames, 0.5 s is 24000 frames, 96000 bytes.
    size_t offset = static_cast<size_t>(static_cast<double>(startTime) * frequency_) * static_cast<size_t>(frameBytes_);
    if (offset >= chunk->alen) return;  // starts after its end: nothing to hear
    part = mix_->QuickLoad_RAW(chunk->abuf + offset, static_cast<Uint32>(chunk->alen - offset));
    if (!part) return;
  }
  int ch = FreeChannel();
  if (ch < 0) {
    if (!reportedFull_) Log::Warning("All " + std::to_string(kMaxChannels) + " sound channels are busy: a sound was dropped");
    reportedFull_ = true;
    // The part is not recorded on a channel yet, so Release() would not find it and it is freed
    // here.
    if (part) mix_->FreeChunk(part);
    return;
  }
  mix_->Volume(ch, MixerVolume(gain));
  if (mix_->PlayChannelTimed(ch, part ? part : chunk, loop ? -1 : 0, -1) < 0) {
    Log::Error("Sound '" + clip->name + "' cannot be played: " + std::string(SDL_GetError()));
    if (part) mix_->FreeChunk(part);
    return;
  }
  // Recorded only once the sound has started, so a failed start leaves the channel free.
  channelVoice_[ch] = voice;
  channelPart_[ch] = part;
  voiceChannel_[voice] = ch;
}

void MixerAudioOutput::Stop(int voice) {
  // Done before the check for an open device, so that a sound stopped while waiting does not start
  // later.
  pending_.erase(voice);
  if (!open_) return;
  if (voice == musicVoice_) StopMusic();
  auto it = voiceChannel_.find(voice);
  if (it == voiceChannel_.end()) return;
  int ch = it->second;
  mix_->HaltChannel(ch);
  Release(ch);
}

void MixerAudioOutput::SetGain(int voice, float gain) {
  // A gain changed while waiting is kept with the request and used when it starts.
  if (auto it = pending_.find(voice); it != pending_.end()) it->second.gain = gain;
  if (!open_) return;
  if (voice == musicVoice_) {
    if (stream_) stream_->SetVolume(MixerVolume(gain));
    else mix_->VolumeMusic(MixerVolume(gain));
  }
  int ch = ChannelOf(voice);
  if (ch >= 0) mix_->Volume(ch, MixerVolume(gain));
}

int MixerAudioOutput::ChannelOf(int voice) const {
  auto it = voiceChannel_.find(voice);
  // A finished one-shot stays in the map until its channel is reused, so the mixer is asked as
  // well. open_ is tested first because mix_ is null until then.
  if (!open_ || it == voiceChannel_.end() || !mix_->Playing(it->second)) return -1;
  return it->second;
}

}  // namespace engine
