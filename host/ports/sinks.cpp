// Where the emulated machine's PCM goes: a WAV file, the host's audio device, memory or
// nowhere. ALSA is loaded at run time so that the programs build and run on machines
// without it; there they are silent.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "host/ports/ports.h"

namespace ports {

namespace {

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

class WavSink : public Sink {
 public:
  explicit WavSink(std::FILE* file) : file_(file) { WriteHeader(); }
  void Write(std::span<const int16_t> samples) override {
    std::string bytes;
    bytes.reserve(samples.size() * 2);
    for (int16_t sample : samples) PutLe(bytes, static_cast<uint16_t>(sample), 2);
    std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
    dataBytes_ += static_cast<uint32_t>(bytes.size());
  }
  void Finish() override {
    // Output that cannot seek (a pipe) keeps the sizes of the first header.
    if (std::fseek(file_.get(), 0, SEEK_SET) == 0) WriteHeader();
    std::fflush(file_.get());
  }

 private:
  void WriteHeader() {
    std::string header = "RIFF";
    PutLe(header, 36 + dataBytes_, 4);
    header += "WAVEfmt ";
    PutLe(header, 16, 4);
    PutLe(header, 1, 2);  // PCM
    PutLe(header, 1, 2);  // one channel
    PutLe(header, kPcmRate, 4);
    PutLe(header, kPcmRate * 2, 4);
    PutLe(header, 2, 2);
    PutLe(header, 16, 2);
    header += "data";
    PutLe(header, dataBytes_, 4);
    std::fwrite(header.data(), 1, header.size(), file_.get());
  }
  std::unique_ptr<std::FILE, FileCloser> file_;
  uint32_t dataBytes_ = 0;
};

class SilentSink : public Sink {
 public:
  void Write(std::span<const int16_t>) override {}
  void Finish() override {}
};

class MemorySink : public Sink {
 public:
  explicit MemorySink(std::vector<int16_t>& samples) : samples_(samples) {}
  void Write(std::span<const int16_t> samples) override {
    samples_.insert(samples_.end(), samples.begin(), samples.end());
  }
  void Finish() override {}

 private:
  std::vector<int16_t>& samples_;
};

// The few entries of libasound that playback needs, with the library's own constants.
struct snd_pcm_t;
constexpr int kStreamPlayback = 0;
constexpr int kFormatS16Le = 2;
constexpr int kAccessRwInterleaved = 3;
using PcmOpen = int (*)(snd_pcm_t**, const char*, int, int);
using PcmSetParams = int (*)(snd_pcm_t*, int, int, unsigned, unsigned, int, unsigned);
using PcmWritei = long (*)(snd_pcm_t*, const void*, unsigned long);
using PcmRecover = int (*)(snd_pcm_t*, int, int);
using PcmDrain = int (*)(snd_pcm_t*);
using PcmClose = int (*)(snd_pcm_t*);
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);
using FreeConfig = int (*)();

// ALSA reports a missing card on the error stream; the player stays quiet instead.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

struct LibraryCloser {
  void operator()(void* library) const { dlclose(library); }
};

class AlsaSink : public Sink {
 public:
  static std::unique_ptr<Sink> Open(const std::string& device) {
    std::unique_ptr<void, LibraryCloser> library(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL));
    if (!library) return nullptr;
    void* lib = library.get();
    auto sink = std::unique_ptr<AlsaSink>(new AlsaSink);
    sink->library_ = std::move(library);
    auto open = reinterpret_cast<PcmOpen>(dlsym(lib, "snd_pcm_open"));
    auto setParams = reinterpret_cast<PcmSetParams>(dlsym(lib, "snd_pcm_set_params"));
    auto quiet = reinterpret_cast<SetErrorHandler>(dlsym(lib, "snd_lib_error_set_handler"));
    sink->writei_ = reinterpret_cast<PcmWritei>(dlsym(lib, "snd_pcm_writei"));
    sink->recover_ = reinterpret_cast<PcmRecover>(dlsym(lib, "snd_pcm_recover"));
    sink->drain_ = reinterpret_cast<PcmDrain>(dlsym(lib, "snd_pcm_drain"));
    sink->close_ = reinterpret_cast<PcmClose>(dlsym(lib, "snd_pcm_close"));
    sink->freeConfig_ = reinterpret_cast<FreeConfig>(dlsym(lib, "snd_config_update_free_global"));
    if (!open || !setParams || !sink->writei_ || !sink->recover_ || !sink->drain_ || !sink->close_)
      return nullptr;
    if (quiet) quiet(QuietAlsa);
    if (open(&sink->pcm_, device.c_str(), kStreamPlayback, 0) < 0) sink->pcm_ = nullptr;
    if (!sink->pcm_) return nullptr;
    if (setParams(sink->pcm_, kFormatS16Le, kAccessRwInterleaved, 1, kPcmRate, 1, 100000) < 0)
      return nullptr;
    return sink;
  }
  ~AlsaSink() override {
    if (pcm_) close_(pcm_);
    // The library keeps the configuration it read until told to let it go.
    if (freeConfig_) freeConfig_();
  }
  void Write(std::span<const int16_t> samples) override {
    const int16_t* at = samples.data();
    unsigned long left = samples.size();
    while (left > 0 && !failed_) {
      long written = writei_(pcm_, at, left);
      if (written < 0) {
        if (recover_(pcm_, static_cast<int>(written), 1) < 0) failed_ = true;
        continue;
      }
      at += written;
      left -= static_cast<unsigned long>(written);
    }
  }
  void Finish() override {
    if (!failed_) drain_(pcm_);
  }

 private:
  AlsaSink() = default;
  std::unique_ptr<void, LibraryCloser> library_;  // unloaded after the members below are done
  snd_pcm_t* pcm_ = nullptr;  // closed through the library, in the destructor
  PcmWritei writei_ = nullptr;
  PcmRecover recover_ = nullptr;
  PcmDrain drain_ = nullptr;
  PcmClose close_ = nullptr;
  FreeConfig freeConfig_ = nullptr;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<Sink> MakeWavSink(const std::string& hostPath) {
  std::FILE* file = std::fopen(hostPath.c_str(), "wb");
  if (!file) return nullptr;
  return std::make_unique<WavSink>(file);
}

std::unique_ptr<Sink> MakeAlsaSink(const std::string& device) { return AlsaSink::Open(device); }
std::unique_ptr<Sink> MakeSilentSink() { return std::make_unique<SilentSink>(); }
std::unique_ptr<Sink> MakeMemorySink(std::vector<int16_t>& samples) {
  return std::make_unique<MemorySink>(samples);
}

}  // namespace ports
