/*
 * Reads any file libsndfile opens into one vector of doubles per channel, and writes the held
 * samples to the container that the output path's extension names. Reading and writing both go
 * through an interleaved buffer of kChunkFrames frames, turned into or built from per-channel
 * vectors. Choosing a writer format runs WritesExtensionOf, then MajorsFor to list the containers
 * for the extension, then BestSubtype to find the first sample format that sf_format_check
 * accepts. Write with a SampleFormat calls ChooseEncoding in strict mode and then the Encoding
 * overload. No state outlives a call; every list is fetched again from libsndfile each time.
 */
#include "AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

namespace {

// The unique_ptr deleter closes the handle on every early return, so no failure path leaves a file
// open.
struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// Example: a stereo buffer holds 4096 × 2 = 8192 doubles.
constexpr sf_count_t kChunkFrames = 4096;

// Common spellings of extensions that libsndfile lists under another name.
constexpr struct {
  // The extension as a user types it; MajorsFor turns it into `listed` before matching.
  const char* spelling;
  // The extension libsndfile reports; WritableExtensions prints the spellings in brackets after
  // this.
  const char* listed;
} kExtensionAliases[] = {{"aif", "aiff"}, {"aifc", "aiff"}, {"ogg", "oga"}, {"mp3", "m1a"}};

// Sample formats after the floats, best first: the most bits, lossless before
// lossy. Any other the container takes comes after these, in libsndfile's order.
constexpr int kFallbackSubtypes[] = {SF_FORMAT_PCM_32,         SF_FORMAT_PCM_24,  SF_FORMAT_ALAC_32,
                                     SF_FORMAT_ALAC_24,        SF_FORMAT_ALAC_20, SF_FORMAT_PCM_16,
                                     SF_FORMAT_ALAC_16,        SF_FORMAT_DWVW_24, SF_FORMAT_DWVW_16,
                                     SF_FORMAT_DPCM_16,        SF_FORMAT_VORBIS,  SF_FORMAT_OPUS,
                                     SF_FORMAT_MPEG_LAYER_III, SF_FORMAT_PCM_S8,  SF_FORMAT_PCM_U8,
                                     SF_FORMAT_DPCM_8,         SF_FORMAT_ULAW,    SF_FORMAT_ALAW};

// The extension of path in lower case, without its dot; empty when there is none.
std::string LowerExtension(const std::string& path) {
  // extension() keeps the dot, so ".WAV" becomes "WAV" and then "wav"; a name with no extension
  // stays empty and nothing is erased.
  std::string extension = std::filesystem::path(path).extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// libsndfile's major formats (containers), in its own order.
std::vector<SF_FORMAT_INFO> MajorFormats() {
  int count = 0;
  // If the query fails, count stays 0 and the list comes back empty.
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  std::vector<SF_FORMAT_INFO> majors;
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO info{};
    // The index goes in, and libsndfile replaces it with the container's format code. Entries with
    // no extension are dropped because MajorsFor matches on extensions.
    info.format = i;
    if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 && info.extension)
      majors.push_back(info);
  }
  return majors;
}

// libsndfile's sample formats (subtypes), in its own order.
std::vector<int> Subtypes() {
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE_COUNT, &count, sizeof count);
  std::vector<int> subtypes;
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO info{};
    info.format = i;
    if (sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &info, sizeof info) == 0) subtypes.push_back(info.format);
  }
  return subtypes;
}

// sf_format_check tests the combination without opening any file.
bool Takes(int format, int channels, int rateHz) {
  SF_INFO info{};
  info.format = format;
  info.channels = channels;
  info.samplerate = rateHz;
  return sf_format_check(&info) != 0;
}

// The first sample format in preference order that the container takes for
// channels at rateHz; 0 when it takes none.
int BestSubtype(int major, int channels, int rateHz, const std::vector<int>& preferred) {
  // The order is the caller's preferences, then the fixed fallbacks, then every other subtype
  // libsndfile lists that is not already in the order. A container that rejects both floats (FLAC,
  // as the header notes) falls through to the first fallback it takes.
  std::vector<int> order = preferred;
  order.insert(order.end(), std::begin(kFallbackSubtypes), std::end(kFallbackSubtypes));
  for (int subtype : Subtypes())
    if (std::find(order.begin(), order.end(), subtype) == order.end()) order.push_back(subtype);
  for (int subtype : order)
    if (Takes(major | subtype, channels, rateHz)) return subtype;
  return 0;
}

// Whether libsndfile writes audio of one or two channels in the container.
bool Writable(int major) {
  // The probe uses mono and stereo at 44100 Hz only. Any sample format the container accepts
  // counts.
  return BestSubtype(major, 1, 44100, {}) != 0 || BestSubtype(major, 2, 44100, {}) != 0;
}

// The containers an extension names, in libsndfile's order.
std::vector<SF_FORMAT_INFO> MajorsFor(std::string extension) {
  // Example: "aif" becomes "aiff" before matching. An empty extension matches nothing.
  for (const auto& alias : kExtensionAliases)
    if (extension == alias.spelling) extension = alias.listed;
  std::vector<SF_FORMAT_INFO> found;
  if (extension.empty()) return found;
  for (const SF_FORMAT_INFO& major : MajorFormats())
    if (extension == major.extension && Writable(major.format)) found.push_back(major);
  return found;
}

// "aiff (also aif, aifc), au, ...": the extensions libsndfile writes.
std::string WritableExtensions() {
  std::vector<std::string> listed;
  for (const SF_FORMAT_INFO& major : MajorFormats())
    if (std::find(listed.begin(), listed.end(), major.extension) == listed.end() && Writable(major.format))
      listed.push_back(major.extension);
  std::sort(listed.begin(), listed.end());
  std::string text;
  for (const std::string& extension : listed) {
    // Example: "aiff" with the aliases aif and aifc yields ".aiff (or .aif, .aifc)", followed by
    // ", .au" and so on.
    text += (text.empty() ? "." : ", .") + extension;
    std::string also;
    for (const auto& alias : kExtensionAliases)
      if (extension == alias.listed) also += (also.empty() ? " (or ." : ", .") + std::string(alias.spelling);
    if (!also.empty()) text += also + ")";
  }
  return text;
}

std::string SubtypeName(int subtype) {
  SF_FORMAT_INFO info{};
  info.format = subtype;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) return "samples";
  return info.name;
}

}  // namespace

// Negative counts give zero channels or frames rather than a huge size_t.
AudioFile::AudioFile(int channels, long long frames, int rateHz)
    : mData(static_cast<size_t>(channels > 0 ? channels : 0),
            std::vector<double>(static_cast<size_t>(frames > 0 ? frames : 0), 0.0)),
      mRateHz(rateHz) {}

bool AudioFile::Read(const std::string& path, std::string& error) {
  // Clearing first means any failure below leaves the file empty, as the header promises.
  mData.clear();
  mRateHz = 0;
  SF_INFO info{};
  SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    error = "cannot read " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
    error = path + ": no audio in the file";
    return false;
  }
  std::vector<std::vector<double>> data(static_cast<size_t>(info.channels));
  for (auto& channel : data) channel.reserve(static_cast<size_t>(info.frames));
  std::vector<double> chunk(static_cast<size_t>(kChunkFrames * info.channels));
  for (;;) {
    const sf_count_t got = sf_readf_double(file.get(), chunk.data(), kChunkFrames);
    // Zero means end of file and negative means an error; both end the loop, and the sf_error
    // check below tells them apart.
    if (got <= 0) break;
    for (int c = 0; c < info.channels; ++c) {
      auto& channel = data[static_cast<size_t>(c)];
      for (sf_count_t f = 0; f < got; ++f)
        channel.push_back(chunk[static_cast<size_t>(f * info.channels + c)]);
    }
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
    error = "cannot read " + path + ": " + sf_strerror(file.get());
    return false;
  }
  // mData is replaced only after the whole file has been read without error.
  mData = std::move(data);
  mRateHz = info.samplerate;
  return true;
}

bool AudioFile::WritesExtensionOf(const std::string& path, std::string& error) {
  const std::string extension = LowerExtension(path);
  if (!MajorsFor(extension).empty()) return true;
  error = (extension.empty() ? path + " has no extension to tell the file type"
                             : "libsndfile does not write ." + extension + " files (" + path + ")") +
          "; the output's extension names its type: " + WritableExtensions();
  return false;
}

bool AudioFile::ChooseEncoding(const std::string& path, int channels, int rateHz, SampleFormat wanted,
                               bool strict, Encoding& encoding, std::string& error) {
  if (!WritesExtensionOf(path, error)) return false;
  // The other float type is tried next, so kFloat64 falls back to 32-bit floats before any integer
  // format.
  const int asked = wanted == SampleFormat::kFloat64 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT;
  const int other = wanted == SampleFormat::kFloat64 ? SF_FORMAT_FLOAT : SF_FORMAT_DOUBLE;
  const std::vector<SF_FORMAT_INFO> majors = MajorsFor(LowerExtension(path));
  // A container that takes no sample format for these channels and this rate is skipped. If none
  // takes any, the message after the loop reports it.
  for (const SF_FORMAT_INFO& major : majors) {
    const int subtype = BestSubtype(major.format, channels, rateHz, {asked, other});
    if (subtype == 0) continue;
    const std::string container = major.name ? major.name : major.extension;
    // In strict mode only the first container that takes the audio is consulted; it fails unless
    // it takes the exact format asked for.
    if (strict && subtype != asked) {
      error = "libsndfile does not write " + SubtypeName(asked) + " samples into " + container + " files (" +
              path + "); without --out-format the tool writes " + SubtypeName(subtype);
      return false;
    }
    // sf_open expects the container and the sample format in one code.
    encoding.code = major.format | subtype;
    encoding.description = container + ", " + SubtypeName(subtype);
    // A false value lets the caller see that a substitute format was chosen.
    encoding.asked = subtype == asked;
    return true;
  }
  error = "libsndfile does not write " + std::to_string(channels) + "-channel audio at " +
          std::to_string(rateHz) + " Hz into ." + LowerExtension(path) + " files (" + path + ")";
  return false;
}

bool AudioFile::Write(const std::string& path, SampleFormat format, std::string& error) const {
  if (mData.empty() || mRateHz < 1) {
    error = "nothing to write to " + path;
    return false;
  }
  Encoding encoding;
  // Strict mode: the file is written in exactly the asked format, or not at all.
  return ChooseEncoding(path, Channels(), mRateHz, format, true, encoding, error) &&
         Write(path, encoding, error);
}

bool AudioFile::Write(const std::string& path, const Encoding& encoding, std::string& error) const {
  if (mData.empty() || mRateHz < 1) {
    error = "nothing to write to " + path;
    return false;
  }
  SF_INFO info{};
  info.samplerate = mRateHz;
  info.channels = Channels();
  info.format = encoding.code;
  SndfilePtr file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file) {
    error = "cannot write " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  // Integer samples beyond full scale are clipped, not wrapped round to the other sign.
  const int subtype = encoding.code & SF_FORMAT_SUBMASK;
  if (subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE)
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const int channels = Channels();
  const long long frames = Frames();
  std::vector<double> chunk(static_cast<size_t>(kChunkFrames * channels));
  // Example: 10000 frames are written as 4096, 4096 and then 1808.
  for (long long start = 0; start < frames; start += kChunkFrames) {
    const long long n = std::min<long long>(kChunkFrames, frames - start);
    for (long long f = 0; f < n; ++f)
      for (int c = 0; c < channels; ++c)
        chunk[static_cast<size_t>(f * channels + c)] =
            mData[static_cast<size_t>(c)][static_cast<size_t>(start + f)];
    if (sf_writef_double(file.get(), chunk.data(), n) != n) {
      error = "cannot write " + path + ": " + sf_strerror(file.get());
      return false;
    }
  }
  // The handle is released first so that the close result can be checked without the deleter
  // closing it a second time.
  if (sf_close(file.release()) != 0) {
    error = "cannot finish " + path;
    return false;
  }
  return true;
}
