// AudioFile for builds without libsndfile (the Windows build): RIFF WAVE files
// read and written directly. Reads PCM of 16, 24 or 32 bits and IEEE floats of
// 32 or 64 bits (plain or WAVE_FORMAT_EXTENSIBLE); writes IEEE floats, to
// files named .wav only.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "AudioFile.h"

namespace {

// The deleter closes the handle on every return path.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The format tags found in the fmt chunk.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// With this tag, the real format sits in the sub-format, which Read looks up.
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Bytes are assembled in little-endian order whatever the host's own byte order.
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Whether path's extension is .wav, in any case.
bool NamesWav(const std::string& path) {
  // extension() keeps the dot, so "OUT.WAV" yields ".wav" and passes the check.
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".wav";
}

void Put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& out, uint16_t v) {
  out.push_back(static_cast<unsigned char>(v));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

// One sample of the given format at p, as a double (full scale 1.0).
double Sample(const unsigned char* p, uint16_t format, int bits) {
  if (format == kFormatFloat) {
    if (bits == 32) {
      float f;
      std::memcpy(&f, p, 4);
      return f;
    }
    double d;
    std::memcpy(&d, p, 8);
    return d;
  }
  switch (bits) {
    case 16:
      // Example: -32768 maps to -1.0 and 32767 to just under 1.0.
      return static_cast<int16_t>(Le16(p)) / 32768.0;
    case 24: {
      // Three bytes moved to the top of a 32-bit word keep their sign.
      const uint32_t u = static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                         static_cast<uint32_t>(p[2]) << 24;
      // Example: the bytes 00 00 80 give u = 0x80000000, which reads as -1.0.
      return static_cast<int32_t>(u) / 2147483648.0;
    }
    default:
      // The 32-bit case; Read lets no other integer width reach this function.
      return static_cast<int32_t>(Le32(p)) / 2147483648.0;
  }
}

}  // namespace

AudioFile::AudioFile(int channels, long long frames, int rateHz)
    : mData(static_cast<size_t>(channels > 0 ? channels : 0),
            std::vector<double>(static_cast<size_t>(frames > 0 ? frames : 0), 0.0)),
      mRateHz(rateHz) {}

bool AudioFile::Read(const std::string& path, std::string& error) {
  mData.clear();
  mRateHz = 0;
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot read " + path;
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t got;
  // The whole file is read into memory in 64 KiB pieces before any parsing.
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = path + " is not a WAV file";
    return false;
  }
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const unsigned char* data = nullptr;
  size_t dataSize = 0;
  // Each chunk needs its 8-byte header inside the buffer. If a chunk appears twice, the later one
  // wins.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = Le32(&bytes[at + 4]);
    const unsigned char* body = &bytes[at + 8];
    const size_t available = bytes.size() - (at + 8);
    // A fmt chunk is used only when its whole body is present and holds at least the 16 basic
    // bytes.
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16 && size <= available) {
      format = Le16(body);
      channels = Le16(body + 2);
      rate = Le32(body + 4);
      bits = Le16(body + 14);
      if (format == kFormatExtensible && size >= 40)
        format = Le16(body + 24);  // the sub-format's first two bytes
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      data = body;
      // In a truncated file the data chunk is cut to the bytes that remain.
      dataSize = size <= available ? size : available;
    }
    // Chunks with odd sizes carry a pad byte, so a size of 3 advances 12 bytes.
    at += 8 + static_cast<size_t>(size) + (size & 1);
  }
  const bool known = (format == kFormatPcm && (bits == 16 || bits == 24 || bits == 32)) ||
                     (format == kFormatFloat && (bits == 32 || bits == 64));
  if (!data || !known || channels < 1 || rate < 1) {
    error = path + ": not a WAV format this tool reads (PCM 16/24/32 bits, float 32/64 bits)";
    return false;
  }
  const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
  // Example: stereo 24-bit uses 6 bytes per frame, so 1000 data bytes give 166 frames and the last
  // 4 bytes are ignored.
  const size_t frames = dataSize / frameBytes;
  mData.assign(channels, std::vector<double>(frames));
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      mData[static_cast<size_t>(c)][f] =
          Sample(data + f * frameBytes + static_cast<size_t>(c) * (bits / 8), format, bits);
  mRateHz = static_cast<int>(rate);
  return true;
}

bool AudioFile::WritesExtensionOf(const std::string& path, std::string& error) {
  if (NamesWav(path)) return true;
  error = "this build writes WAV files only: name the output .wav (" + path + ")";
  return false;
}

// Only floats are written, so channels, rate and strict change nothing and `asked` is always true.
// The code 32 or 64 is read back only by Write below.
bool AudioFile::ChooseEncoding(const std::string& path, int /*channels*/, int /*rateHz*/, SampleFormat wanted,
                               bool /*strict*/, Encoding& encoding, std::string& error) {
  if (!WritesExtensionOf(path, error)) return false;
  const bool f64 = wanted == SampleFormat::kFloat64;
  encoding.code = f64 ? 64 : 32;
  encoding.description = f64 ? "WAV, 64-bit float" : "WAV, 32-bit float";
  encoding.asked = true;
  return true;
}

bool AudioFile::Write(const std::string& path, SampleFormat format, std::string& error) const {
  Encoding encoding;
  return ChooseEncoding(path, Channels(), mRateHz, format, true, encoding, error) &&
         Write(path, encoding, error);
}

bool AudioFile::Write(const std::string& path, const Encoding& encoding, std::string& error) const {
  if (mData.empty() || mRateHz < 1) {
    error = "nothing to write to " + path;
    return false;
  }
  // Any code other than 64 is written as 32-bit floats.
  const bool f64 = encoding.code == 64;
  const uint16_t bits = f64 ? 64 : 32;
  const uint16_t channels = static_cast<uint16_t>(Channels());
  const size_t frames = static_cast<size_t>(Frames());
  const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * (bits / 8));
  std::vector<unsigned char> out;
  out.reserve(dataBytes + 64);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts "WAVE" (4), the fmt header and body (8 + 18), the fact header and body (8
  // + 4), the data header (8) and the samples.
  Put32(out, 4 + 8 + 18 + 8 + 4 + 8 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // An 18-byte fmt body; the last two bytes are the zero extension size written below.
  Put32(out, 18);
  Put16(out, kFormatFloat);
  Put16(out, channels);
  Put32(out, static_cast<uint32_t>(mRateHz));
  // Byte rate and block alignment. Example: 48000 Hz stereo 32-bit gives 384000 bytes per second
  // and 8 bytes per frame.
  Put32(out, static_cast<uint32_t>(mRateHz) * channels * (bits / 8));
  Put16(out, static_cast<uint16_t>(channels * (bits / 8)));
  Put16(out, bits);
  Put16(out, 0);
  // The fact chunk records the frame count per channel, as non-PCM WAV files carry.
  out.insert(out.end(), {'f', 'a', 'c', 't'});
  Put32(out, 4);
  Put32(out, static_cast<uint32_t>(frames));
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataBytes);
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const double v = mData[static_cast<size_t>(c)][f];
      unsigned char b[8];
      if (f64) {
        std::memcpy(b, &v, 8);
      } else {
        // Values beyond ±1.0 survive as floats; nothing is clipped.
        const float x = static_cast<float>(v);
        std::memcpy(b, &x, 4);
      }
      out.insert(out.end(), b, b + bits / 8);
    }
  }
  FilePtr file(std::fopen(path.c_str(), "wb"));
  // The whole image is built in memory and written with one fwrite; a short count is reported as a
  // failure.
  if (!file || std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) {
    error = "cannot write " + path;
    return false;
  }
  // The handle is released so that an error on close can be reported.
  if (std::fclose(file.release()) != 0) {
    error = "cannot finish " + path;
    return false;
  }
  return true;
}
