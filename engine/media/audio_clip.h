#pragma once
// A sound: a name and a length; samples are optional (headless tests need only the length,
// the desktop build decodes the file named by `sourcePath`).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  AudioClip() = default;
  AudioClip(std::string name, float length, int frequency = 44100, int channels = 1);
  static std::shared_ptr<AudioClip> Create(std::string name, float length, int frequency = 44100, int channels = 1);
  // A clip over interleaved samples in -1..1; its length follows from them.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int frequency,
                                                int channels);

  float length() const { return length_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Sample frames per channel.
  int samples() const;
  bool hasData() const { return !data_.empty(); }
  const std::vector<float>& data() const { return data_; }
  // Replaces the samples (interleaved); the length follows them.
  void SetData(std::vector<float> samples);

  // An encoded file (ogg, wav) the desktop build may play; empty headless.
  const std::string& sourcePath() const { return sourcePath_; }
  void SetSourcePath(std::string path) { sourcePath_ = std::move(path); }
  // The encoded bytes, when a bundle carries them.
  const std::vector<unsigned char>& encoded() const { return encoded_; }
  void SetEncoded(std::vector<unsigned char> bytes) { encoded_ = std::move(bytes); }

 private:
  float length_ = 0;
  int frequency_ = 44100;
  int channels_ = 1;
  std::vector<float> data_;
  std::string sourcePath_;
  std::vector<unsigned char> encoded_;
};

}  // namespace engine
