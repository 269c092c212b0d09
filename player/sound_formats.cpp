/*
 * Reads the start of a sound file and turns it into a ParsedHeader: where the data begins, how
 * many bytes it holds, its rate and its sample layout. ParseHeader picks the parser by the letter
 * from DetectFormat. Each parser checks its signature, collects fields and ends in DataAt or, when
 * the file stops too soon, in NoData. A wrong signature gives Mismatch's default header, which
 * describes the file as raw data from offset 0. Settings the conversion and playback need later,
 * such as signedness and noPlayback, go into the shared options.
 */
#include "player/sound_formats.h"

#include <algorithm>
#include <cstdio>

namespace {

const char kUnknownFormat[] = "Unknown file format using defaults for playback.\n";
const char kCompressed[] = "Compression method not supported at this time.\n";
// Uncompressed encodings that the conversions to 8-bit unsigned cannot make sense of
// (float, 24- and 32-bit samples, more than two channels) are refused rather than
// played as noise.
const char kUnsupported[] = "Sample format not supported at this time.\n";
const char kNoData[] = "No sound data found in file.\n";

// Unsigned little-endian number of up to 4 bytes. The caller must have checked that b reaches at +
// bytes, as the indexing does not. The cast stops bytes from 0x80 up being sign-extended over the
// higher ones. Bytes 22 56 (hex) give 0x5622, or 22050.
uint32_t Le(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

uint32_t Be(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

// Text is gathered in the header, not printed here, and is dropped when the file information is
// switched off. NoData appends directly, so its message stays even then.
void Report(ParsedHeader& header, const PlayerOptions& options, const char* text) {
  if (options.info) header.printed += text;
}

// Does not end the parse: the caller goes on filling in the header so that the file can still be
// described. Playback is off even when the text is suppressed.
void Refuse(ParsedHeader& header, PlayerOptions& options, const char* text) {
  Report(header, options, text);
  options.noPlayback = true;
}

ParsedHeader Mismatch(const PlayerOptions& options) {
  ParsedHeader header;
  Report(header, options, kUnknownFormat);
  return header;
}

ParsedHeader NoData(ParsedHeader header) {
  header.printed += kNoData;
  header.noData = true;
  return header;
}

// The data begins at `start` and holds `count` bytes by the header.
ParsedHeader DataAt(ParsedHeader header, int64_t start, uint32_t count) {
  // countGiven keeps a count of 0 read from the header apart from the default 0, which means the
  // whole file.
  header.dataStart = start;
  header.info.samples = count;
  header.countGiven = true;
  return header;
}

// The offset just past a chunk of `size` bytes whose header is at `at`. Chunks of odd
// size are followed by a pad byte in both RIFF and IFF files.
int64_t ChunkEnd(int64_t at, uint32_t size) { return at + 8 + size + (size & 1); }

}  // namespace

SoundFile SoundFileOver(std::string_view bytes) {
  SoundFile file;
  file.length = static_cast<int64_t>(bytes.size());
  // The lambda holds only the view, not a copy of the bytes. The guard comes first because substr
  // throws for an offset past the end, and a negative count would become a huge size_t. A count
  // that runs over the end is cut short by substr.
  file.read = [bytes](int64_t offset, int32_t count) {
    if (offset < 0 || count <= 0 || offset >= static_cast<int64_t>(bytes.size())) return std::string();
    return std::string(bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(count)));
  };
  return file;
}

char DetectFormat(std::string_view fileName) {
  std::string upper(fileName);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // The order of the pairs decides when a name holds several extensions: "a.wav.snd" gives 'S'.
  for (auto [ext, letter] : {std::pair{".SND", 'S'}, {".VOC", 'V'}, {".WAV", 'W'}, {".IFF", 'I'}})
    if (upper.find(ext) != std::string::npos) return letter;
  return '?';
}

ParsedHeader ParseTandySnd(const SoundFile& file, PlayerOptions& options) {
  std::string head = file.read(0, 160);
  // 46 bytes are enough to see the mark at offset 44. A file that has it but ends before byte 160
  // is therefore reported as a Tandy file without data, not as an unknown format.
  if (head.size() < 46 || Le(head, 44, 2) != 0x801A) return Mismatch(options);
  ParsedHeader header;
  Report(header, options, "Tandy SND File\n");
  if (head.size() < 160) return NoData(std::move(header));
  if (Le(head, 66, 2) != 0) Refuse(header, options, kCompressed);
  header.info.rate = static_cast<uint16_t>(Le(head, 88, 2));
  return DataAt(std::move(header), 160, Le(head, 132, 4));
}

ParsedHeader ParseVoc(const SoundFile& file, PlayerOptions& options) {
  std::string head = file.read(0, 26);
  if (head.find("Creative Voice File") == std::string::npos) return Mismatch(options);
  ParsedHeader header;
  if (options.info) {
    char line[64];
    std::snprintf(line, sizeof line, "Creative Labs ver %i.%i VOC file\n",
                  head.size() > 23 ? static_cast<uint8_t>(head[23]) : 0,
                  head.size() > 22 ? static_cast<uint8_t>(head[22]) : 0);
    header.printed += line;
  }
  // Blocks follow one another from here, each a type byte, then, except for the terminator, a
  // 3-byte length and the body. The first block of type 1 or 9 ends the walk.
  int64_t at = 26;
  while (at < file.length) {
    std::string type = file.read(at, 1);
    if (type.empty()) break;
    switch (static_cast<uint8_t>(type[0])) {
      case 0:  // terminator: the walk goes on at the next byte
        ++at;
        continue;
      case 1: {  // sound data
        std::string b = file.read(at + 1, 5);
        if (b.size() < 5) return NoData(std::move(header));
        uint32_t length = Le(b, 0, 3);
        // The time constant is 256 minus the microseconds per sample, so the divisor lies between
        // 1 and 256 and is never zero. A constant of 165 gives 1000000 / 91 = 10989 Hz.
        header.info.rate = static_cast<uint16_t>(1000000 / (256 - static_cast<uint8_t>(b[3])));
        if (b[4] != 0) Refuse(header, options, kCompressed);
        // The length counts the time constant and the pack byte.
        return DataAt(std::move(header), at + 6, length < 2 ? 0 : length - 2);
      }
      case 9: {  // extended sound data
        std::string b = file.read(at + 1, 15);
        if (b.size() < 15) return NoData(std::move(header));
        // The length includes the 12 bytes of fields that follow it. They are taken off below,
        // with shorter lengths counted as 0 so that the unsigned subtraction cannot wrap.
        uint32_t length = Le(b, 0, 3);
        header.info.rate = static_cast<uint16_t>(Le(b, 3, 2));
        header.info.bits = static_cast<uint8_t>(b[7]);
        header.info.channels = static_cast<uint8_t>(b[8]);
        // The format is a 16-bit code; 0x200 (4-bit ADPCM) must not pass for 8-bit.
        uint32_t format = Le(b, 9, 2);
        if (format == 0) {
        } else if (format <= 3) {
          options.doubleRate = true;
          Refuse(header, options, kCompressed);
        } else if (format == 4) {
          // A 16-bit sample fills two bytes, and PlaySamples counts bytes, so the rate must double
          // to keep the duration.
          options.doubleRate = true;
          options.signedness = -16;
        } else if (format == 5) {
          options.doubleRate = true;
        } else {
          header.printed += "Unknown Compression Type";
          options.noPlayback = true;
        }
        return DataAt(std::move(header), at + 16, length < 12 ? 0 : length - 12);
      }
      default: {
        std::string b = file.read(at + 1, 3);
        if (b.size() < 3) return NoData(std::move(header));
        uint32_t length = Le(b, 0, 3);
        if (options.messages) {
          char line[64];
          std::snprintf(line, sizeof line, "Skipping Unknown Voc chunk of %u bytes\n", length);
          header.printed += line;
        }
        // Type byte, length field and body: a block of 10 bytes at 26 leads to 40. The 64-bit sum
        // advances by at least 4, so the walk ends.
        at += 4 + int64_t{length};
      }
    }
  }
  return NoData(std::move(header));
}

namespace {

// Takes the format chunk's fields; refuses what cannot be converted.
void TakeWaveFormat(std::string_view chunk, ParsedHeader& header, PlayerOptions& options) {
  if (chunk.size() < 16) {
    Refuse(header, options, kUnsupported);
    return;
  }
  uint32_t tag = Le(chunk, 0, 2);
  uint16_t channels = static_cast<uint16_t>(Le(chunk, 2, 2));
  // It already includes channels and sample width, which the halvings below take out again: 16-bit
  // stereo at 22050 Hz has 88200, then 44100, then 22050. It stays in 32 bits until then, since
  // 88200 would not fit in 16.
  uint32_t rate = Le(chunk, 8, 4);  // the byte rate
  uint16_t bits = static_cast<uint16_t>(Le(chunk, 14, 2));
  // The extensible form names the real format in the first bytes of its subtype.
  if (tag == 0xFFFE && chunk.size() >= 26) tag = Le(chunk, 24, 2);
  if (bits == 16) {
    options.signedness = -16;
    options.doubleRate = true;
    rate /= 2;
  }
  if (channels == 2) rate /= 2;
  header.info.rate = static_cast<uint16_t>(rate);
  header.info.bits = static_cast<int16_t>(bits);
  header.info.channels = static_cast<int16_t>(channels);
  // Tag 1 is PCM and 3 is floating point; anything else counts as compressed. The else keeps a
  // file from getting both messages.
  if (tag != 1 && tag != 3) Refuse(header, options, kCompressed);
  else if (tag == 3 || (bits != 8 && bits != 16) || channels < 1 || channels > 2)
    Refuse(header, options, kUnsupported);
}

}  // namespace

ParsedHeader ParseWave(const SoundFile& file, PlayerOptions& options) {
  std::string head = file.read(0, 12);
  if (head.size() < 12 || head.compare(0, 4, "RIFF") != 0 || head.compare(8, 4, "WAVE") != 0)
    return Mismatch(options);
  ParsedHeader header;
  Report(header, options, "Microsoft WAVE file\n");
  int64_t at = 12;
  while (at < file.length) {
    std::string chunk = file.read(at, 8);
    if (chunk.size() < 8) break;
    std::string_view id = std::string_view(chunk).substr(0, 4);
    uint32_t size = Le(chunk, 4, 4);
    // The walk stops at the first data chunk, so a format chunk counts only when it comes before
    // it. Without one the rate stays 0, the default.
    if (id == "data") return DataAt(std::move(header), at + 8, size);
    if (id == "fmt ") {
      // The cap of 40 covers the extensible form and keeps the cast to int32_t in range whatever
      // size the file claims.
      TakeWaveFormat(file.read(at + 8, static_cast<int32_t>(std::min<uint32_t>(size, 40))), header,
                     options);
    } else if (id != "LIST" && options.messages) {
      header.printed += "Skipping Unknown WAV Subchunk!\n";
    }
    at = ChunkEnd(at, size);
  }
  return NoData(std::move(header));
}

ParsedHeader ParseIff(const SoundFile& file, PlayerOptions& options) {
  std::string head = file.read(0, 12);
  if (head.size() < 12 || head.compare(0, 4, "FORM") != 0 || head.compare(8, 4, "8SVX") != 0)
    return Mismatch(options);
  ParsedHeader header;
  Report(header, options, "Electronic Arts IFF file\n");
  int64_t at = 12;
  while (at < file.length) {
    std::string chunk = file.read(at, 8);
    if (chunk.size() < 8) break;
    std::string_view id = std::string_view(chunk).substr(0, 4);
    uint32_t size = Be(chunk, 4, 4);
    if (id == "BODY") {
      header.info.bits = 8;
      // 8SVX samples are signed bytes.
      options.signedness = -8;
      return DataAt(std::move(header), at + 8, size);
    }
    if (id == "VHDR") {
      std::string vhdr = file.read(at + 8, 20);
      if (vhdr.size() < 20) return NoData(std::move(header));
      header.info.rate = static_cast<uint16_t>(Be(vhdr, 12, 2));
      if (vhdr[15] != 0) Refuse(header, options, kCompressed);  // Fibonacci-delta
    } else if (id != "ANNO" && options.messages) {
      header.printed += "Skipping Unknown IFF Subchunk!\n";
    }
    at = ChunkEnd(at, size);
  }
  return NoData(std::move(header));
}

ParsedHeader ParseHeader(char format, const SoundFile& file, PlayerOptions& options) {
  switch (format) {
    case 'S': return ParseTandySnd(file, options);
    case 'V': return ParseVoc(file, options);
    case 'W': return ParseWave(file, options);
    case 'I': return ParseIff(file, options);
    default: {
      // The message bypasses options.info, and the options stay as they were.
      ParsedHeader header;
      header.printed = "File format not known. Using defaults!\n";
      return header;
    }
  }
}
