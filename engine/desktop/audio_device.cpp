/*
 * Turns audio source events into mixer channel calls. OnAction finds or builds a chunk for the
 * clip, starts it on a channel and records in State which source holds that channel; later pauses,
 * stops and level changes find their channels through that table. Sync, hooked into the Draw
 * phase, then reconciles the table with the mixer each frame, freeing ended channels and following
 * fields set without an event. Decoded and resampled chunks stay cached until the device is
 * destroyed, so the world must outlive the device, whose destructor still uses it.
 */
#include "engine/desktop/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/desktop/window.h"

namespace engine::desktop {

namespace {
constexpr int kChannels = 24;
// Must lie within the range Open reserves: reserving one channel sets aside channel 0, which
// leaves 1 to 23 for effects.
constexpr int kMusicChannel = 0;
constexpr int kFrequency = 44100;
}  // namespace

struct MixerAudioDevice::State {
  struct Clip {
    const AudioClip* clip = nullptr;
    std::string name;
    size_t bytes = 0;
    Mix_Chunk* chunk = nullptr;         // at pitch 1
    std::map<int, Mix_Chunk*> pitched;  // by pitch in hundredths
  };
  struct Channel {
    Ref<AudioSource> source;
    // Also marks the channel as taken: Sync skips entries where it is null. It is only compared,
    // never followed.
    const AudioClip* clip = nullptr;
    bool main = false;  // the source's own clip, not a one-shot
    float scale = 1;    // one-shot volume scale
    bool paused = false;
  };
  std::vector<Clip> clips;
  // Indexed by the mixer's own channel number.
  Channel channels[kChannels];
  bool masterPaused = false;
  float master = 1;

  ~State() {
    // Playback stops first, so that no channel is still reading a chunk when it is freed.
    Mix_HaltChannel(-1);
    for (auto& c : clips) {
      if (c.chunk) Mix_FreeChunk(c.chunk);
      for (auto& [p, ch] : c.pitched) Mix_FreeChunk(ch);
    }
  }

  // Tries only the first form the clip has: encoded bytes, then a file path, then raw float
  // samples. A failure in one does not fall through to the next. The caller owns the returned
  // chunk.
  Mix_Chunk* Decode(const AudioClip& clip) {
    if (!clip.encoded().empty()) {
      SDL_RWops* rw = SDL_RWFromConstMem(clip.encoded().data(), static_cast<int>(clip.encoded().size()));
      // Closed here: the mixer leaves the stream open when it does not know the format.
      Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
      if (rw) SDL_RWclose(rw);
      if (c) return c;
      LogFault(FaultKind::Input, "Sound", "Sound: cannot decode '" + clip.name() + "': " + Mix_GetError());
      return nullptr;
    }
    if (!clip.sourcePath().empty()) {
      if (Mix_Chunk* c = Mix_LoadWAV(clip.sourcePath().c_str())) return c;
      LogFault(FaultKind::Input, "Sound", "Sound: cannot decode " + clip.sourcePath() + ": " + Mix_GetError());
      return nullptr;
    }
    if (clip.hasData() && clip.channels() > 0 && clip.frequency() > 0) {
      // Float samples to the device's format.
      SDL_AudioCVT cvt;
      if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip.channels()), clip.frequency(), AUDIO_S16SYS, 2,
                            kFrequency) < 0)
        return nullptr;
      const size_t bytes = clip.data().size() * sizeof(float);
      cvt.len = static_cast<int>(bytes);
      // SDL converts in place and may need more room than the input or the result takes, hence
      // len_mult.
      std::vector<Uint8> buf(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
      std::memcpy(buf.data(), clip.data().data(), bytes);
      cvt.buf = buf.data();
      if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
      // len_cvt is filled in only by a conversion; without one the input length stands.
      const int outLen = cvt.needed ? cvt.len_cvt : cvt.len;
      // The mixer keeps this pointer rather than copying the samples, and frees it with SDL's
      // allocator, so it cannot be the vector's memory.
      auto* mem = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(outLen)));
      if (!mem) return nullptr;
      std::memcpy(mem, buf.data(), static_cast<size_t>(outLen));
      Mix_Chunk* c = Mix_QuickLoad_RAW(mem, static_cast<Uint32>(outLen));
      if (c) c->allocated = 1;  // the mixer frees the samples with the chunk
      else SDL_free(mem);
      return c;
    }
    return nullptr;  // a clip with a length only: silence
  }

  // A copy of `base` played `pitch` times as fast (linear interpolation, 16-bit stereo).
  static Mix_Chunk* Resample(const Mix_Chunk* base, float pitch) {
    const auto* in = reinterpret_cast<const Sint16*>(base->abuf);
    // alen counts bytes, and a stereo 16-bit frame takes four.
    const size_t frames = base->alen / 4;
    const size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / pitch);
    if (frames < 2 || outFrames < 1) return nullptr;
    auto* out = static_cast<Sint16*>(SDL_malloc(outFrames * 4));
    if (!out) return nullptr;
    for (size_t i = 0; i < outFrames; ++i) {
      // At pitch 1.5, output frame 3 reads position 4.5: halfway between input frames 4 and 5. The
      // clamps below keep the last frames from reading past the end.
      const double at = static_cast<double>(i) * pitch;
      const size_t a = std::min(static_cast<size_t>(at), frames - 1), b = std::min(a + 1, frames - 1);
      const double t = at - static_cast<double>(a);
      for (int ch = 0; ch < 2; ++ch)
        out[i * 2 + ch] = static_cast<Sint16>(in[a * 2 + ch] * (1 - t) + in[b * 2 + ch] * t);
    }
    Mix_Chunk* c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(outFrames * 4));
    if (c) c->allocated = 1;
    else SDL_free(out);
    return c;
  }

  Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch) {
    auto it = std::find_if(clips.begin(), clips.end(), [&](const Clip& c) {
      // The name and size guard against a new clip at a freed one's address.
      return c.clip == &clip && c.name == clip.name() && c.bytes == clip.encoded().size();
    });
    if (it == clips.end()) {
      Clip c;
      c.clip = &clip;
      c.name = clip.name();
      c.bytes = clip.encoded().size();
      // A failed decode is stored as well, so a broken clip is logged once and not decoded again
      // at every play.
      c.chunk = Decode(clip);
      clips.push_back(std::move(c));
      it = clips.end() - 1;
    }
    if (!it->chunk) return nullptr;
    // Rounding to steps bounds the number of copies kept per clip: pitch 1.13 gives 22.6, rounds
    // to 23 and becomes step 115, while 1.02 becomes 100 and uses the original chunk. Steps run
    // from 10 to 300.
    const int step = static_cast<int>(std::lround(std::clamp(pitch, 0.1f, 3.0f) * 20.0f)) * 5;  // 0.05 steps
    if (step == 100) return it->chunk;
    if (auto p = it->pitched.find(step); p != it->pitched.end()) return p->second;
    Mix_Chunk* r = Resample(it->chunk, static_cast<float>(step) / 100.0f);
    it->pitched[step] = r;
    return r ? r : it->chunk;
  }

  // The mixer's level, from 0 to MIX_MAX_VOLUME (128); 0 once the source is gone. An effective
  // volume of 0.8 with scale 0.5 gives 0.4, so 51.
  int Volume(const Channel& c) const {
    const AudioSource* s = c.source.Get();
    if (!s) return 0;
    const float v = std::clamp(s->effectiveVolume() * c.scale, 0.0f, 1.0f);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
  }

  void Release(int ch) {
    Mix_HaltChannel(ch);
    channels[ch] = Channel{};
  }
};

MixerAudioDevice::MixerAudioDevice(World& world) : world_(world), state_(std::make_unique<State>()) {}

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(World& world, std::string* error) {
  LeaveSignalsToTheProgram();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no sound device: ") + SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = std::string("no sound device: ") + Mix_GetError();
    // Undoes the successful init above, since no device will exist to do it in its destructor.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(1);  // the music channel is never taken by an effect
  std::unique_ptr<MixerAudioDevice> d(new MixerAudioDevice(world));
  d->state_->master = world.Service<AudioSystem>().masterVolume;
  // The hook holds a bare pointer, so the destructor has to remove it.
  d->hook_ = world.AddFrameHook(FramePhase::Draw, [dev = d.get()] { dev->Sync(); });
  return d;
}

MixerAudioDevice::~MixerAudioDevice() {
  // The order matters: the hook goes first so Sync cannot run without state, and the chunks are
  // freed while the mixer is still open.
  world_.RemoveFrameHook(hook_);
  state_.reset();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioDevice::OnAction(const AudioSource& source, const AudioClip* clip, AudioAction action) {
  State& s = *state_;
  auto forSource = [&](auto&& fn) {
    for (int ch = 0; ch < kChannels; ++ch)
      if (s.channels[ch].source == &source) fn(ch);
  };
  switch (action) {
    case AudioAction::Play:
    case AudioAction::PlayOneShot: {
      if (!clip) return;
      const bool main = action == AudioAction::Play;
      // Play restarts the source's own clip; one-shots sound beside it.
      if (main)
        forSource([&](int ch) {
          if (s.channels[ch].main) s.Release(ch);
        });
      Mix_Chunk* chunk = s.ChunkFor(*clip, source.pitch);
      if (!chunk) return;
      const bool music = main && source.loop;
      int ch = -1;
      if (music) {
        // Clears the record too, so if the play below fails the old music's source no longer holds
        // the channel.
        s.Release(kMusicChannel);
        ch = Mix_PlayChannel(kMusicChannel, chunk, -1);
      } else {
        ch = Mix_PlayChannel(-1, chunk, main && source.loop ? -1 : 0);
        if (ch < 0) {
          // Every effect channel is busy: the oldest sound gives way.
          Mix_HaltChannel(1);
          s.channels[1] = {};
          ch = Mix_PlayChannel(1, chunk, 0);
        }
      }
      if (ch < 0 || ch >= kChannels) return;
      State::Channel c;
      c.source = Ref<AudioSource>(const_cast<AudioSource*>(&source));
      c.clip = clip;
      c.main = main;
      if (!main) {
        // The one-shot's own volume scale is what the log recorded over the source's.
        const auto& log = world_.Service<AudioSystem>().log();
        // Volume multiplies by the effective volume again, so it is divided out here: a logged 0.4
        // over a base of 0.8 gives scale 0.5. This needs the log entry to be written before
        // OnAction is called. At base 0 the scale stays 1.
        const float base = source.effectiveVolume();
        if (!log.empty() && log.back().sourcePtr == &source && base > 0) c.scale = log.back().volume / base;
      }
      s.channels[ch] = c;
      Mix_Volume(ch, s.Volume(c));
      // The channel's own paused flag stays false, so Sync resumes it when the listener's pause
      // ends.
      if (s.masterPaused) Mix_Pause(ch);
      break;
    }
    case AudioAction::Pause:
      forSource([&](int ch) {
        // Kept apart from the listener's pause, so that lifting one does not resume a sound the
        // other still holds.
        s.channels[ch].paused = true;
        Mix_Pause(ch);
      });
      break;
    case AudioAction::UnPause:
      forSource([&](int ch) {
        s.channels[ch].paused = false;
        if (!s.masterPaused) Mix_Resume(ch);
      });
      break;
    case AudioAction::Stop: forSource([&](int ch) { s.Release(ch); }); break;
    case AudioAction::End:
      forSource([&](int ch) {
        // One-shots ring out, and a main channel that has since moved on to another clip is left
        // alone.
        if (s.channels[ch].main && s.channels[ch].clip == clip) s.Release(ch);
      });
      break;
    case AudioAction::Volume: OnLevels(source); break;
  }
}

void MixerAudioDevice::OnLevels(const AudioSource& source) {
  State& s = *state_;
  for (int ch = 0; ch < kChannels; ++ch)
    if (s.channels[ch].source == &source) Mix_Volume(ch, s.Volume(s.channels[ch]));
}

void MixerAudioDevice::OnMasterVolume(float volume) {
  state_->master = volume;
  for (int ch = 0; ch < kChannels; ++ch)
    if (state_->channels[ch].source) Mix_Volume(ch, state_->Volume(state_->channels[ch]));
}

void MixerAudioDevice::Sync() {
  // Fields the game sets directly (mute, loop, the listener's pause) are followed here.
  State& s = *state_;
  const bool paused = world_.Service<AudioSystem>().paused;
  for (int ch = 0; ch < kChannels; ++ch) {
    State::Channel& c = s.channels[ch];
    if (!c.clip) continue;
    if (!c.source) {
      s.Release(ch);  // its source is gone
      continue;
    }
    // A paused channel still counts as playing to the mixer, so pausing does not lose its record.
    if (!Mix_Playing(ch)) {
      s.channels[ch] = {};
      continue;
    }
    Mix_Volume(ch, s.Volume(c));
    // Acts only when the listener's pause changes. masterPaused is updated after the loop so that
    // every channel sees the same change.
    if (paused != s.masterPaused) {
      if (paused) Mix_Pause(ch);
      else if (!c.paused) Mix_Resume(ch);
    }
  }
  s.masterPaused = paused;
}

// Passing -1 counts all channels, paused ones included.
int MixerAudioDevice::playingChannels() const { return Mix_Playing(-1); }

}  // namespace engine::desktop
