/*
 * Checks how a sound format is picked from a file name and what the header parser makes of Tandy
 * SND, VOC, WAVE and 8SVX files. The input is a string of bytes, either put together chunk by
 * chunk with the builders of sound_bytes.h or read from a fixture. It goes through Parse, which
 * keeps the two things the parser fills in: the header it returns and the player options it
 * alters. The tests tell three outcomes apart: a file that plays, one that has data but is refused
 * (noPlayback), and one whose data is not found (noData). The messages are compared as whole
 * strings, so their wording and line ends count.
 */
#include "player/sound_formats.h"

#include <gtest/gtest.h>

#include "tests/player/sound_bytes.h"

namespace {

// Both results of one parse. The options are kept beside the header because signedness, doubleRate
// and noPlayback are reported there and not in the header.
struct Parsed {
  ParsedHeader header;
  PlayerOptions options;
};

// The options come in by value, so a caller can use one set for several parses without the changes
// of one reaching the next.
Parsed Parse(char format, const std::string& bytes, PlayerOptions options = {}) {
  Parsed p;
  // Must come before the ParseHeader call, which reads p.options for its settings and writes its
  // findings into the same object.
  p.options = options;
  p.header = ParseHeader(format, SoundFileOver(bytes), p.options);
  return p;
}

// When a name holds two extensions, their kind decides and not their place: "A.VOC.WAV" is V with
// .VOC first, but "A.WAV.SND" is S with .SND last. A directory counts too, as in "C:\A.SND\B.WAV".
// The dot is part of the match, so "WAV" and "C:\WAVES\X.RAW" stay unknown.
TEST(DetectFormat, LooksForTheExtensionAnywhereInTheName) {
  struct Case {
    const char* name;
    char format;
  } cases[] = {
      {"C:\\SOUNDS\\BELL.SND", 'S'}, {"bell.voc", 'V'},       {"SONG.WAV.BAK", 'W'},
      {"HORN.IFF", 'I'},             {"A.VOC.WAV", 'V'},      {"A.WAV.SND", 'S'},
      {"C:\\A.SND\\B.WAV", 'S'},     {"NOISE", '?'},          {"TONE.8SVX", '?'},
      {"WAV", '?'},                  {"C:\\WAVES\\X.RAW", '?'},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectFormat(c.name), c.format) << c.name;
}

// Files that sox wrote: what their headers say, and where their data begins. The
// expected offsets and counts come from the files' sizes and sox's layouts.
TEST(ParseHeader, ReadsTheFilesSoxWrites) {
  struct Case {
    const char* file;
    char format;
    uint16_t rate;
    int bits, channels;
    int64_t dataStart;
    // Counts bytes of data, not sample frames: half a second of 16-bit mono at 22050 Hz is 11025
    // frames and is expected as 22050, and 5512 frames of 16-bit stereo as 22048.
    uint32_t samples;
    // 0 for the 8-bit VOC and WAVE files, -8 for the 8SVX file and -16 for the 16-bit ones.
    int signedness;
    bool doubleRate;
    const char* firstLine;
  } cases[] = {
      // 0.5 s at 11025 Hz is 5512 samples. A VOC sound block gives its rate as a time
      // constant: 256 - 1000000 / 11025 = 165, read back as 1000000 / 91.
      {"tone8.voc", 'V', 10989, 8, 1, 32, 5512, 0, false, "Creative Labs ver 1.10 VOC file\n"},
      // sox gives the extended block a length 4 above its 12 header bytes and 11024
      // data bytes; the count is the length less 12.
      {"tone16.voc", 'V', 11025, 16, 1, 42, 11016, -16, true, "Creative Labs ver 1.10 VOC file\n"},
      {"tone8.wav", 'W', 11025, 8, 1, 44, 5512, 0, false, "Microsoft WAVE file\n"},
      {"tone16.wav", 'W', 22050, 16, 1, 44, 22050, -16, true, "Microsoft WAVE file\n"},
      {"tone8s.wav", 'W', 11025, 8, 2, 44, 11024, 0, false, "Microsoft WAVE file\n"},
      {"tone16s.wav", 'W', 11025, 16, 2, 44, 22048, -16, true, "Microsoft WAVE file\n"},
      {"tone.iff", 'I', 8363, 8, 1, -1, 4182, -8, false, "Electronic Arts IFF file\n"},
  };
  for (const Case& c : cases) {
    std::string bytes = Fixture(c.file);
    // Fixture gives an empty string for a file it cannot open, so this stops the test there with
    // the file's name instead of a run of misleading mismatches.
    ASSERT_FALSE(bytes.empty()) << c.file;
    Parsed p = Parse(c.format, bytes);
    const ParsedHeader& h = p.header;
    int64_t dataStart = c.dataStart;
    // -1 in the table means that the start is looked up in the file: the data follows the 4-byte
    // BODY id and its 4-byte size.
    if (dataStart < 0) dataStart = static_cast<int64_t>(bytes.find("BODY")) + 8;
    EXPECT_FALSE(h.noData) << c.file;
    EXPECT_TRUE(h.countGiven) << c.file;
    EXPECT_EQ(h.info.rate, c.rate) << c.file;
    EXPECT_EQ(h.info.bits, c.bits) << c.file;
    EXPECT_EQ(h.info.channels, c.channels) << c.file;
    EXPECT_EQ(h.dataStart, dataStart) << c.file;
    EXPECT_EQ(h.info.samples, c.samples) << c.file;
    EXPECT_EQ(p.options.signedness, c.signedness) << c.file;
    EXPECT_EQ(p.options.doubleRate, c.doubleRate) << c.file;
    EXPECT_FALSE(p.options.noPlayback) << c.file;
    EXPECT_EQ(h.printed, c.firstLine) << c.file;
  }
}

// The samples must start right behind the 160-byte header, and the count comes from the header
// field, which the builder sets to 300 here. A compression word of 1 is enough to refuse playback.
TEST(ParseHeader, TandySnd) {
  std::string samples(300, '\x80');
  Parsed p = Parse('S', TandySnd(8000, samples));
  EXPECT_EQ(p.header.printed, "Tandy SND File\n");
  EXPECT_EQ(p.header.info.rate, 8000);
  EXPECT_EQ(p.header.info.samples, 300u);
  EXPECT_EQ(p.header.dataStart, 160);

  Parsed packed = Parse('S', TandySnd(8000, samples, 1));
  EXPECT_TRUE(packed.options.noPlayback);
  EXPECT_EQ(packed.header.printed, "Tandy SND File\nCompression method not supported at this time.\n");
}

TEST(ParseHeader, VocTimeConstantAndSkippedBlocks) {
  // A text block (type 5) before the sound; TC 166 is 1000000 / 90 Hz.
  std::string text = "hello";
  // The NUL bytes are added as a string or a char because a literal turned into a std::string ends
  // at its first NUL. The sound block's length is 6: time constant, pack byte and 4 samples. The
  // last NUL is the terminator block.
  std::string voc = VocHeader() + "\x05" + Le(static_cast<uint32_t>(text.size()), 3) + text +
                    "\x01" + Le(2 + 4, 3) + "\xA6" + std::string(1, '\0') + "\x80\x90\xA0\xB0" + '\0';
  PlayerOptions loud;
  loud.messages = true;
  Parsed p = Parse('V', voc, loud);
  EXPECT_EQ(p.header.info.rate, 11111);
  EXPECT_EQ(p.header.info.samples, 4u);
  // 26 bytes of file header, 4 of the text block's type and length, 5 of text, then 6 for the
  // sound block's type, length, time constant and pack byte: 41.
  EXPECT_EQ(p.header.dataStart, 26 + 4 + 5 + 6);
  EXPECT_EQ(p.header.printed,
            "Creative Labs ver 1.10 VOC file\nSkipping Unknown Voc chunk of 5 bytes\n");
}

// The bits field is 16 in all of these blocks, yet doubleRate is expected for codes 1, 3, 4 and 5
// and not for 0, 6 or 0x200. It therefore follows the format code and not the bit count. Of these
// codes, 4 alone gives signed samples.
TEST(ParseHeader, VocExtendedFormats) {
  struct Case {
    uint16_t format;
    bool noPlayback, doubleRate;
    int signedness;
    const char* tail;  // printed after the version line
  } cases[] = {
      {0, false, false, 0, ""},
      {1, true, true, 0, "Compression method not supported at this time.\n"},
      {3, true, true, 0, "Compression method not supported at this time.\n"},
      {4, false, true, -16, ""},
      {5, false, true, 0, ""},
      {6, true, false, 0, "Unknown Compression Type"},
      // 4-bit ADPCM has a code whose low byte is 0; it must not play as 8-bit.
      {0x200, true, false, 0, "Unknown Compression Type"},
  };
  for (const Case& c : cases) {
    // The length covers 12 bytes of fields (rate 4, bits 1, channels 1, format 2, reserved 4) and
    // 8 bytes of data, so the expected count is 20 - 12 = 8.
    std::string block = Le(12 + 8, 3) + Le(22050, 4) + std::string(1, 16) + std::string(1, 1) +
                        Le(c.format, 2) + Le(0, 4) + std::string(8, '\0');
    Parsed p = Parse('V', VocHeader() + "\x09" + block + '\0');
    EXPECT_EQ(p.header.info.rate, 22050) << c.format;
    EXPECT_EQ(p.header.info.bits, 16) << c.format;
    EXPECT_EQ(p.header.info.samples, 8u) << c.format;
    EXPECT_EQ(p.options.noPlayback, c.noPlayback) << c.format;
    EXPECT_EQ(p.options.doubleRate, c.doubleRate) << c.format;
    EXPECT_EQ(p.options.signedness, c.signedness) << c.format;
    EXPECT_EQ(p.header.printed, std::string("Creative Labs ver 1.10 VOC file\n") + c.tail) << c.format;
  }
}

TEST(ParseHeader, WaveFormatChunksOfAnySize) {
  std::string data = RiffChunk("data", std::string(100, '\x80'));
  struct Case {
    const char* name;
    // In the extensible chunk the outer tag is 0xFFFE and the encoding is the 2-byte value at
    // offset 24, here 1 for PCM. The 14 'G' bytes only fill the rest of the identifier, so a
    // parser that compared all 16 bytes would refuse this case.
    std::string fmt;
  } cases[] = {
      {"16 bytes", WaveFmt(1, 1, 8000, 8)},
      {"18 bytes", WaveFmt(1, 1, 8000, 8) + Le(0, 2)},
      {"extensible, PCM", WaveFmt(0xFFFE, 1, 8000, 8) + Le(22, 2) + Le(8, 2) + Le(4, 4) + Le(1, 2) +
                              std::string(14, 'G')},
  };
  for (const Case& c : cases) {
    Parsed p = Parse('W', Wave(RiffChunk("fmt ", c.fmt) + RiffChunk("LIST", "INFOabc") + data));
    EXPECT_FALSE(p.header.noData) << c.name;
    EXPECT_FALSE(p.options.noPlayback) << c.name;
    EXPECT_EQ(p.header.info.rate, 8000) << c.name;
    EXPECT_EQ(p.header.info.samples, 100u) << c.name;
    // RIFF header 12, format chunk 8 plus its body, LIST chunk 8 plus 7 bytes padded to 8, data
    // chunk header 8. With a 16-byte format body that is 60, with the extensible one of 40 bytes
    // it is 84.
    EXPECT_EQ(p.header.dataStart, static_cast<int64_t>(12 + 8 + c.fmt.size() + 8 + 8 + 8)) << c.name;
  }
}

TEST(ParseHeader, WaveEncodingsThatCannotBeConvertedAreRefused) {
  const char* packed = "Compression method not supported at this time.\n";
  const char* format = "Sample format not supported at this time.\n";
  struct Case {
    const char* name;
    std::string fmt;
    // Tags 2 and 7 get the compression message. Float, PCM of an unsupported width or channel
    // count, and a format chunk of only 8 bytes get the sample format message.
    const char* message;
  } cases[] = {
      {"ADPCM", WaveFmt(2, 1, 8000, 4), packed},
      {"mu-law", WaveFmt(7, 1, 8000, 8), packed},
      {"float", WaveFmt(3, 1, 8000, 32), format},
      {"24-bit", WaveFmt(1, 1, 8000, 24), format},
      {"32-bit", WaveFmt(1, 1, 8000, 32), format},
      {"6 channels", WaveFmt(1, 6, 8000, 16), format},
      {"short format chunk", Le(1, 2) + Le(1, 2) + Le(8000, 4), format},
      {"extensible, float", WaveFmt(0xFFFE, 1, 8000, 32) + Le(22, 2) + Le(32, 2) + Le(4, 4) + Le(3, 2) +
                                std::string(14, 'G'), format},
  };
  for (const Case& c : cases) {
    Parsed p = Parse('W', Wave(RiffChunk("fmt ", c.fmt) + RiffChunk("data", std::string(64, 'x'))));
    EXPECT_TRUE(p.options.noPlayback) << c.name;
    // A refused file still has its data chunk found. Only noPlayback tells it from a playable one.
    EXPECT_FALSE(p.header.noData) << c.name;
    EXPECT_EQ(p.header.printed, std::string("Microsoft WAVE file\n") + c.message) << c.name;
    // With the information suppressed, the refusal is silent as well.
    PlayerOptions quiet;
    quiet.info = false;
    EXPECT_EQ(Parse('W', Wave(RiffChunk("fmt ", c.fmt) + RiffChunk("data", "xx")), quiet).header.printed, "");
  }
}

// The oversized chunks have a good data chunk behind them that must not be found. Size 0xFFFFFFFF
// is odd, so adding its pad byte in 32 bits would give 0, and the walk would step straight onto
// that data chunk. The cut SND file still holds its signature at 44, so it counts as a Tandy file
// without data and not as an unknown one.
TEST(ParseHeader, WalksThatReachTheEndOfTheFileEndWithoutData) {
  std::string fmt = RiffChunk("fmt ", WaveFmt(1, 1, 8000, 8));
  std::string voc = VocHeader();
  struct Case {
    const char* name;
    char format;
    std::string bytes;
  } cases[] = {
      {"WAVE without a data chunk", 'W', Wave(fmt)},
      {"WAVE cut inside a chunk header", 'W', Wave(fmt + "da")},
      {"WAVE chunk longer than the file", 'W', Wave(fmt + "LIST" + Le(100000, 4) + "INFO" + RiffChunk("data", "ab"))},
      {"WAVE chunk of size 0xFFFFFFFF", 'W', Wave("junk" + Le(0xFFFFFFFF, 4) + RiffChunk("data", "ab"))},
      {"IFF without a BODY", 'I', Iff(IffChunk("VHDR", Vhdr(8000, 0)) + IffChunk("ANNO", "x"))},
      {"IFF with a short VHDR", 'I', Iff(std::string("VHDR") + Be(20, 4) + "abc")},
      {"VOC ending after a terminator", 'V', voc + '\0'},
      {"VOC with only its header", 'V', voc},
      {"VOC block longer than the file", 'V', voc + "\x05" + Le(50000, 3) + "abc"},
      {"VOC sound block cut short", 'V', voc + "\x01\x10\x00"},
      {"SND shorter than its header", 'S', TandySnd(8000, "").substr(0, 100)},
  };
  for (const Case& c : cases) {
    PlayerOptions quiet;
    // Turns off the version line, which leaves the "No sound data" message alone in the text and
    // shows that this message does not depend on info.
    quiet.info = false;
    Parsed p = Parse(c.format, c.bytes, quiet);
    EXPECT_TRUE(p.header.noData) << c.name;
    EXPECT_EQ(p.header.printed, "No sound data found in file.\n") << c.name;
  }
}

TEST(ParseHeader, CountsSmallerThanTheirHeaderPartsGiveNoSamples) {
  // VOC lengths count the time constant and pack byte (2) or the extended fields (12).
  Parsed short1 = Parse('V', VocHeader() + "\x01" + Le(1, 3) + "\xA6" + '\0');
  EXPECT_TRUE(short1.header.countGiven);
  // The count has to stop at 0: a length of 1 less the 2 header bytes would wrap to 4294967295 in
  // unsigned arithmetic. The extended block below has the same edge with 5 - 12.
  EXPECT_EQ(short1.header.info.samples, 0u);
  Parsed short9 = Parse('V', VocHeader() + "\x09" + Le(5, 3) + std::string(12, '\0'));
  EXPECT_EQ(short9.header.info.samples, 0u);
}

TEST(ParseHeader, IffVoiceHeader) {
  std::string body = IffChunk("BODY", std::string(5, '\x10'));
  PlayerOptions loud;
  loud.messages = true;
  // CHAN stands between the voice header and the body, so the walk must step over an unknown chunk
  // and still keep the rate it read before.
  Parsed p = Parse('I', Iff(IffChunk("VHDR", Vhdr(16000, 0)) + IffChunk("CHAN", Be(2, 4)) + body), loud);
  EXPECT_EQ(p.header.info.rate, 16000);
  // The 5 bytes of the body as its size field gives them, without the pad byte that follows.
  EXPECT_EQ(p.header.info.samples, 5u);
  EXPECT_EQ(p.options.signedness, -8);
  EXPECT_EQ(p.header.printed, "Electronic Arts IFF file\nSkipping Unknown IFF Subchunk!\n");

  Parsed delta = Parse('I', Iff(IffChunk("VHDR", Vhdr(16000, 1)) + body));
  EXPECT_TRUE(delta.options.noPlayback);
  EXPECT_EQ(delta.header.printed, "Electronic Arts IFF file\nCompression method not supported at this time.\n");
}

TEST(ParseHeader, OddChunksArePaddedToEvenLengths) {
  PlayerOptions loud;
  loud.messages = true;
  Parsed p = Parse('W', Wave(RiffChunk("fmt ", WaveFmt(1, 1, 8000, 8)) + RiffChunk("junk", "abc") +
                             RiffChunk("data", "12345")), loud);
  EXPECT_EQ(p.header.info.samples, 5u);
  // RIFF header 12, format chunk 8 + 16, junk chunk 8 + 3 + 1 pad byte, data chunk header 8: 56.
  // Without the pad byte the walk would read the next chunk id one byte early and miss "data".
  EXPECT_EQ(p.header.dataStart, 12 + 24 + 12 + 8);
  EXPECT_EQ(p.header.printed, "Microsoft WAVE file\nSkipping Unknown WAV Subchunk!\n");
}

// A file that lacks the signature its name promises is not an error. It is played from offset 0
// with no count, so header bytes are taken as sound too.
TEST(ParseHeader, MismatchedOrUnknownFilesPlayWholeWithDefaults) {
  struct Case {
    char format;
    // The FORM case gives its length, 12, because the size field holds NULs. Its literal is split
    // after \x04 because the A of AIFF would otherwise be read as another hex digit.
    std::string bytes;
    const char* printed;
  } cases[] = {
      {'W', "RIFX....WAVEfmt ", "Unknown file format using defaults for playback.\n"},
      {'W', "abc", "Unknown file format using defaults for playback.\n"},
      {'V', "Creative Voice Fil", "Unknown file format using defaults for playback.\n"},
      {'I', std::string("FORM\0\0\0\x04" "AIFF", 12), "Unknown file format using defaults for playback.\n"},
      {'S', std::string(200, 'x'), "Unknown file format using defaults for playback.\n"},
      {'?', "anything", "File format not known. Using defaults!\n"},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.format, c.bytes);
    EXPECT_EQ(p.header.printed, c.printed) << c.format;
    EXPECT_EQ(p.header.dataStart, 0);
    EXPECT_FALSE(p.header.countGiven);
    EXPECT_FALSE(p.header.noData);
    // The rate stays 0, meaning that the file gave none, while the sample size has a real default
    // of 8 bits.
    EXPECT_EQ(p.header.info.rate, 0);
    EXPECT_EQ(p.header.info.bits, 8);
    // Only the unknown-name line is printed with the information suppressed.
    PlayerOptions quiet;
    quiet.info = false;
    EXPECT_EQ(Parse(c.format, c.bytes, quiet).header.printed,
              c.format == '?' ? c.printed : "") << c.format;
  }
}

}  // namespace
