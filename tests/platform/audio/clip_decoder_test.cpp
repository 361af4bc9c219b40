/*
 * Checks that sound files decode to 16-bit clips with the right samples, rate, channels and
 * length, and that input which cannot be decoded gives an error starting with its path. WAV input
 * is built in memory by helpers that nest: samples and a format body become chunks, and chunks
 * become a RIFF file, so a case can bend one field and leave the rest valid. Vorbis streams are
 * read from fixture files, and some are patched before decoding. Tests either pass bytes to Decode
 * with a stated format or let DecodeClipFile read a path and choose by extension. Sweeps then cut
 * or damage good files at many positions to see that the outcome stays orderly.
 */
#include "platform/audio/clip_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kc {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Bytes = std::vector<std::uint8_t>;

// ---- Building WAV files in memory, so each case shows its one fault ------

void PutU16(Bytes& out, std::uint16_t value) {
  // Low byte first, as RIFF files store numbers: 0x1234 becomes 34 12.
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(Bytes& out, std::uint32_t value) {
  // The low half goes first too, so 0x12345678 is written as 78 56 34 12.
  PutU16(out, static_cast<std::uint16_t>(value));
  PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

// Reads exactly four characters, so a shorter tag has to be padded with spaces, as in "fmt ".
void PutTag(Bytes& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The size field counts the body alone, not the eight bytes of tag and size before it.
Bytes ChunkWithoutPad(const char* id, const Bytes& body) {
  Bytes out;
  PutTag(out, id);
  PutU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Chunk(const char* id, const Bytes& body) {
  Bytes out = ChunkWithoutPad(id, body);
  // RIFF chunks start at even offsets. The pad byte is left out of the size field: a body of 3
  // bytes is stored as size 3 followed by 4 bytes.
  if (body.size() % 2 == 1) out.push_back(0);
  return out;
}

// A chunk header that claims more bytes than follow it.
Bytes ChunkClaiming(const char* id, std::uint32_t claimedSize, const Bytes& body) {
  Bytes out;
  PutTag(out, id);
  PutU32(out, claimedSize);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Format tags as a fmt chunk stores them. The extensible tag only says that the real one stands
// further on, in the sub-format.
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

// The cases fill this by position, so the order of the fields matters: {kPcm, 2, 22050, 16, 2}
// sets a block align of 2. Left empty, it describes 16-bit mono PCM at 22050 Hz.
struct Fmt {
  std::uint16_t tag = kPcm;
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 22050;
  std::uint16_t bits = 16;
  int blockAlign = -1;  // -1: the right value for channels and bits
  std::uint16_t subFormat = kPcm;  // the real tag when `tag` is extensible
};

Bytes FmtBody(const Fmt& fmt) {
  // Block align is the bytes in one frame: 2 channels of 16 bits give 4. The division drops
  // fractions, so 12-bit mono would come out as 1, and cases with such odd widths set their own
  // value.
  const std::uint16_t blockAlign = fmt.blockAlign >= 0
                                       ? static_cast<std::uint16_t>(fmt.blockAlign)
                                       : static_cast<std::uint16_t>(fmt.channels * fmt.bits / 8);
  Bytes body;
  PutU16(body, fmt.tag);
  PutU16(body, fmt.channels);
  PutU32(body, fmt.sampleRate);
  // Bytes per second. The product is unsigned and wraps for the absurd rates: 0x80000000 times 2
  // is stored as 0.
  PutU32(body, fmt.sampleRate * blockAlign);
  PutU16(body, blockAlign);
  PutU16(body, fmt.bits);
  if (fmt.tag == kExtensible) {
    // Counts the bytes after this field: 2 for valid bits, 4 for the mask and 16 for the
    // sub-format identifier. With the 16 basic bytes and the size field itself the body is 40
    // bytes long.
    PutU16(body, 22);        // extension size
    PutU16(body, fmt.bits);  // valid bits
    PutU32(body, 0);         // channel mask
    // These two bytes and the fourteen of the tail form one 16-byte identifier, so they have to
    // stay next to each other.
    PutU16(body, fmt.subFormat);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), std::begin(guidTail), std::end(guidTail));
  }
  return body;
}

Bytes Riff(std::initializer_list<Bytes> chunks) {
  const Bytes body = Concat(chunks);
  Bytes out;
  PutTag(out, "RIFF");
  // The size covers the WAVE tag and the chunks, but not the RIFF tag or the size field. Two
  // 16-bit mono samples give 4 + 24 + 12 = 40 in a file of 48 bytes.
  PutU32(out, static_cast<std::uint32_t>(4 + body.size()));
  PutTag(out, "WAVE");
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Wav(const Fmt& fmt, const Bytes& pcm) {
  return Riff({Chunk("fmt ", FmtBody(fmt)), Chunk("data", pcm)});
}

Bytes Pcm16(std::initializer_list<int> samples) {
  Bytes out;
  // Converting a negative int to unsigned wraps modulo 65536, which gives its two's complement
  // bits: -1 is stored as FF FF.
  for (int sample : samples) PutU16(out, static_cast<std::uint16_t>(sample));
  return out;
}

Bytes Float32(std::initializer_list<float> samples) {
  Bytes out;
  for (float sample : samples) {
    std::uint32_t bits;
    // Copying the bytes gives the float's bit pattern without reading it through a pointer of
    // another type, which would be undefined.
    std::memcpy(&bits, &sample, sizeof bits);
    PutU32(out, bits);
  }
  return out;
}

// Decodes a copy sized exactly to the bytes, so the sanitizer sees any read
// past their end.
DecodeResult Decode(const std::string& path, const Bytes& bytes,
                    ClipFormat format = ClipFormat::Wav) {
  const Bytes exact(bytes.begin(), bytes.end());
  // data() of an empty vector may or may not be null, so the empty case passes nullptr explicitly
  // and behaves the same everywhere.
  return DecodeClipMemory(path, exact.empty() ? nullptr : exact.data(), exact.size(), format);
}

// Either a usable clip or an error naming the file: never anything else.
void ExpectCleanOutcome(const DecodeResult& result, const std::string& path) {
  if (result.Ok()) {
    // An ASSERT, since it must leave the function before the remainder below could divide by a
    // channel count of zero. It ends only this helper, and the calling test goes on.
    ASSERT_TRUE(result.clip->channels == 1 || result.clip->channels == 2);
    EXPECT_GT(result.clip->sampleRate, 0);
    EXPECT_EQ(result.clip->samples.size() % result.clip->channels, 0u);
  } else {
    EXPECT_THAT(result.error, StartsWith(path + ": "));
  }
}

// ---- SoundClip -----------------------------------------------------------

TEST(SoundClipTest, LengthCountsFramesNotSamples) {
  SoundClip mono{"m", 22050, 1, std::vector<std::int16_t>(11025)};
  EXPECT_EQ(mono.Frames(), 11025);
  EXPECT_FLOAT_EQ(mono.Length(), 0.5f);

  // Twice the samples of the mono clip, but two make one frame: 22050 / 2 = 11025 frames, which is
  // again half a second.
  SoundClip stereo{"s", 22050, 2, std::vector<std::int16_t>(22050)};
  EXPECT_EQ(stereo.Frames(), 11025);
  EXPECT_FLOAT_EQ(stereo.Length(), 0.5f);

  // A clip with nothing filled in has length zero. A NaN from dividing zero by zero would fail
  // this comparison.
  EXPECT_EQ(SoundClip{}.Length(), 0.0f);
}

TEST(SoundClipTest, SilentClipHasTheRequestedLengthInWholeFrames) {
  struct Case {
    float seconds;
    int sampleRate;
    int frames;
  };
  // 0.1 and 1/3 have no exact float value, yet the products must come out at 2205 and 100 frames.
  // Zero and negative lengths both give an empty clip.
  const Case cases[] = {
      {0.5f, 22050, 11025}, {1.0f, 44100, 44100}, {0.1f, 22050, 2205},
      {1.0f / 3, 300, 100}, {0.0f, 22050, 0},     {-1.0f, 22050, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.sampleRate << " Hz");
    const ClipPtr clip = SoundClip::Silent("pause", c.seconds, c.sampleRate);
    EXPECT_EQ(clip->name, "pause");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, c.sampleRate);
    EXPECT_EQ(clip->Frames(), c.frames);
    EXPECT_TRUE(std::all_of(clip->samples.begin(), clip->samples.end(),
                            [](std::int16_t s) { return s == 0; }));
  }
  EXPECT_EQ(SoundClip::Silent("default", 2.0f)->sampleRate, 22050);
}

// ---- WAV -----------------------------------------------------------------

TEST(WavDecodeTest, ConvertsEachSampleFormatToInt16) {
  struct Case {
    const char* name;
    Fmt fmt;
    Bytes pcm;
    std::vector<std::int16_t> expected;
  };
  // NaN compares false with both ends of a range, so a simple limit check lets it through, and
  // converting it to an integer is undefined. The expected sample is 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Worked values: 8-bit 0xFF is (255 - 128) * 256 = 32512, so that format does not reach 32767.
  // The 24-bit bytes 56 34 12 are 0x123456, whose top 16 bits are 0x1234. Floats are scaled by
  // 32767, so 0.5 gives 16383.5 and rounds to 16384, and -1.0 gives -32767 rather than -32768.
  // Values beyond full scale are held at those limits.
  const Case cases[] = {
      {"8-bit is unsigned around 128", {kPcm, 1, 8000, 8}, {0x00, 0x80, 0xFF, 0x81},
       {-32768, 0, 32512, 256}},
      {"16-bit", {kPcm, 1, 22050, 16}, Pcm16({-32768, 32767, -1, 0x1234}),
       {-32768, 32767, -1, 0x1234}},
      {"24-bit keeps the top 16 bits",
       {kPcm, 1, 48000, 24},
       {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00},
       {-32768, 32767, 0x1234, -1, 0}},
      {"32-bit keeps the top 16 bits",
       {kPcm, 1, 44100, 32},
       {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF,
        0xFF, 0xFF},
       {-32768, 32767, 0x1234, -1}},
      {"32-bit float scales and clips",
       {kFloat, 1, 44100, 32},
       Float32({1.0f, -1.0f, 0.5f, 0.0f, 2.0f, -8.0f, inf, nan}),
       {32767, -32767, 16384, 0, 32767, -32767, 32767, 0}},
      {"extensible 24-bit",
       {kExtensible, 1, 48000, 24, -1, kPcm},
       {0x00, 0x00, 0x80, 0x56, 0x34, 0x12},
       {-32768, 0x1234}},
      {"extensible float", {kExtensible, 1, 48000, 32, -1, kFloat}, Float32({-0.5f}), {-16384}},
      {"stereo keeps left-right order", {kPcm, 2, 22050, 16}, Pcm16({100, -100, 200, -200}),
       {100, -100, 200, -200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult result = Decode("tone.wav", Wav(c.fmt, c.pcm));
    // Has to stop the test on failure, because the lines below dereference the clip, which a
    // failed decode leaves null.
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.clip->channels, c.fmt.channels);
    EXPECT_EQ(result.clip->sampleRate, static_cast<int>(c.fmt.sampleRate));
    EXPECT_EQ(result.clip->samples, c.expected);
  }
}

TEST(WavDecodeTest, LengthIsFramesOverSampleRate) {
  struct Case {
    Fmt fmt;
    int frames;
    float seconds;
  };
  const Case cases[] = {
      {{kPcm, 1, 22050, 16}, 11025, 0.5f},  {{kPcm, 2, 22050, 16}, 11025, 0.5f},
      {{kPcm, 2, 8000, 8}, 4000, 0.5f},     {{kPcm, 1, 48000, 24}, 12000, 0.25f},
      {{kFloat, 2, 44100, 32}, 44100, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fmt.channels << " ch, " << c.fmt.bits << "-bit, "
                                    << c.fmt.sampleRate << " Hz");
    // The division by 8 comes last so nothing is lost on the way: 12000 frames * 1 channel * 24
    // bits / 8 = 36000 bytes. Zero bytes are not silence in 8-bit audio, but only the length is
    // checked here.
    const Bytes pcm(static_cast<std::size_t>(c.frames) * c.fmt.channels * c.fmt.bits / 8, 0);
    const DecodeResult result = Decode("beep.wav", Wav(c.fmt, pcm));
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.clip->Frames(), c.frames);
    EXPECT_EQ(result.clip->samples.size(), static_cast<std::size_t>(c.frames) * c.fmt.channels);
    EXPECT_FLOAT_EQ(result.clip->Length(), c.seconds);
  }
}

TEST(WavDecodeTest, NamesTheClipAfterTheFileStem) {
  const Bytes wav = Wav({}, Pcm16({1}));
  EXPECT_EQ(Decode("sfx/click.wav", wav).clip->name, "click");
  // The dot in the directory name must not be taken for the start of the extension, and the stem
  // keeps its capital letter.
  EXPECT_EQ(Decode("a/b.c/Pop.WAV", wav).clip->name, "Pop");
}

TEST(WavDecodeTest, FindsItsChunksInAnyLayout) {
  const Bytes fmt = Chunk("fmt ", FmtBody({}));
  const Bytes data = Chunk("data", Pcm16({7, -7}));
  Bytes wrongRiffSize = Riff({fmt, data});
  // Bytes 4 to 7 hold the RIFF size. With zero there, the decoder has to go by the number of bytes
  // it was given.
  std::fill(wrongRiffSize.begin() + 4, wrongRiffSize.begin() + 8, 0);
  struct Case {
    const char* name;
    Bytes wav;
    std::vector<std::int16_t> expected;
  };
  // When data comes before fmt, the samples cannot be converted until the later chunk has been
  // found. If the pad byte after "junk" were not skipped, the next tag would be read one byte
  // early. A cut-off chunk is ignored only once the data has been seen; the same damage before it
  // is an error in the next test.
  const Case cases[] = {
      {"unknown chunks around fmt",
       Riff({Chunk("LIST", {1, 2, 3, 4}), fmt, Chunk("fact", {0, 0, 0, 0}), data}),
       {7, -7}},
      {"odd-sized chunk followed by its pad byte", Riff({fmt, Chunk("junk", {1, 2, 3}), data}),
       {7, -7}},
      {"data before fmt", Riff({data, fmt}), {7, -7}},
      {"odd data chunk last, without its pad byte",
       Riff({Chunk("fmt ", FmtBody({kPcm, 1, 8000, 8})), ChunkWithoutPad("data", {0x80, 0x81, 0x7F})}),
       {0, 256, -256}},
      {"cut-off chunk after the data is ignored",
       Concat({Riff({fmt, data}), ChunkClaiming("LIST", 1000, {1, 2})}),
       {7, -7}},
      {"RIFF size field left at zero", wrongRiffSize, {7, -7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult result = Decode("layout.wav", c.wav);
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.clip->samples, c.expected);
  }
}

TEST(WavDecodeTest, RejectsMalformedFilesNamingTheFault) {
  const Bytes fmt = Chunk("fmt ", FmtBody({}));
  const Bytes data = Chunk("data", Pcm16({1, 2, 3, 4}));
  const Bytes good = Riff({fmt, data});
  Bytes avi = good;
  // Offset 8 holds the form type, after the RIFF tag and the size, so only "WAVE" is replaced.
  std::memcpy(avi.data() + 8, "AVI ", 4);
  Bytes shortFmtBody = FmtBody({});
  // The basic body has 16 bytes, and its last two, the bits per sample, are cut away.
  shortFmtBody.resize(14);
  Bytes shortExtensibleBody = FmtBody({kExtensible, 1, 22050, 16});
  // Stops just before the sub-format, which starts at offset 16 + 2 + 2 + 4 = 24, so the real
  // format tag cannot be read.
  shortExtensibleBody.resize(24);

  struct Case {
    const char* name;
    Bytes wav;
    const char* fault;
  };
  // Each row should fail for its own reason only. The A-law row passes -1 to keep the computed
  // block align and puts 6 in the sub-format, and the error must name that inner tag, not the
  // extensible one. Half a stereo frame is 3 samples, or 6 bytes, where a frame takes 4. Cutting 3
  // bytes off the good file leaves 5 of its 8 sample bytes.
  const Case cases[] = {
      {"empty", {}, "empty file"},
      {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF/WAVE file"},
      {"RIFF but not WAVE", avi, "not a RIFF/WAVE file"},
      {"RIFF header cut short", {'R', 'I', 'F', 'F', 4, 0}, "truncated RIFF header"},
      {"no fmt chunk", Riff({data}), "no fmt chunk"},
      {"no data chunk", Riff({fmt, Chunk("LIST", {1, 2})}), "no data chunk"},
      {"chunk header cut short before data", Concat({Riff({fmt}), {'d', 'a', 't'}}),
       "no data chunk"},
      {"data chunk claims more than follows", Riff({fmt, ChunkClaiming("data", 100, Pcm16({1}))}),
       "truncated data chunk"},
      {"file cut inside the samples", Bytes(good.begin(), good.end() - 3),
       "truncated data chunk"},
      {"fmt chunk claims more than follows", Riff({ChunkClaiming("fmt ", 16, {1, 0, 1, 0})}),
       "truncated fmt chunk"},
      {"unknown chunk claims more than follows", Riff({fmt, ChunkClaiming("LIST", 64, {1})}),
       "truncated LIST chunk"},
      {"fmt chunk too short", Riff({Chunk("fmt ", shortFmtBody), data}), "fmt chunk too short"},
      {"extensible fmt chunk too short", Riff({Chunk("fmt ", shortExtensibleBody), data}),
       "extensible fmt chunk too short"},
      {"ADPCM", Wav({2, 1, 22050, 4, 256}, Pcm16({0})),
       "unsupported WAV encoding (format tag 0x0002)"},
      {"extensible A-law", Wav({kExtensible, 1, 8000, 8, -1, 6}, {0}),
       "unsupported WAV encoding (format tag 0x0006)"},
      {"24-bit float", Wav({kFloat, 1, 22050, 24}, {0, 0, 0}),
       "unsupported WAV sample format (24-bit float)"},
      {"64-bit float", Wav({kFloat, 1, 22050, 64}, Bytes(8)),
       "unsupported WAV sample format (64-bit float)"},
      {"12-bit integer", Wav({kPcm, 1, 22050, 12, 2}, Pcm16({0})),
       "unsupported WAV sample format (12-bit integer)"},
      {"no channels", Wav({kPcm, 0, 22050, 16}, Pcm16({0})), "fmt chunk has no channels"},
      {"six channels", Wav({kPcm, 6, 22050, 16}, Bytes(12)), "unsupported channel count 6"},
      {"zero sample rate", Wav({kPcm, 1, 0, 16}, Pcm16({0})), "invalid sample rate 0"},
      {"sample rate beyond int", Wav({kPcm, 1, 0x80000000u, 16}, Pcm16({0})),
       "invalid sample rate 2147483648"},
      {"one hertz", Wav({kPcm, 1, 1, 16}, Pcm16({0})),
       "invalid sample rate 1 Hz (sounds have 8000 to 192000)"},
      {"just below telephone quality", Wav({kPcm, 1, 7999, 16}, Pcm16({0})), "invalid sample rate 7999 Hz"},
      {"above studio rates", Wav({kPcm, 1, 192001, 16}, Pcm16({0})), "invalid sample rate 192001 Hz"},
      {"block align disagrees", Wav({kPcm, 2, 22050, 16, 2}, Pcm16({0, 0})),
       "block align 2 does not match"},
      {"half a stereo frame", Wav({kPcm, 2, 22050, 16}, Pcm16({1, 2, 3})),
       "data chunk is not a whole number of frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult result = Decode("sfx/bad.wav", c.wav);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.clip, nullptr);
    EXPECT_THAT(result.error, StartsWith("sfx/bad.wav: "));
    // Matched as a part of the message, so a row can give just the start of a longer text, as the
    // 7999 Hz row does.
    EXPECT_THAT(result.error, HasSubstr(c.fault));
  }
}

TEST(WavDecodeTest, EveryTruncationIsAnError) {
  // The data chunk comes last and has an even length, so even the longest prefix lacks a sample
  // byte. With another chunk behind it, some cuts would fall after the data and still decode.
  const Bytes wav = Riff({Chunk("fmt ", FmtBody({kPcm, 2, 22050, 16})), Chunk("LIST", {1, 2, 3}),
                          Chunk("data", Pcm16({1, 2, 3, 4, 5, 6, 7, 8}))});
  // Without this check the loop would also pass if the whole file were rejected for some unrelated
  // reason.
  ASSERT_TRUE(Decode("cut.wav", wav).Ok());
  for (std::size_t size = 0; size < wav.size(); ++size) {
    SCOPED_TRACE(testing::Message() << "first " << size << " bytes");
    const DecodeResult result = Decode("cut.wav", Bytes(wav.begin(), wav.begin() + size));
    EXPECT_FALSE(result.Ok());
    EXPECT_THAT(result.error, StartsWith("cut.wav: "));
  }
}

TEST(WavDecodeTest, DamagedHeaderBytesGiveAClipOrAnError) {
  const Bytes wav = Wav({kPcm, 2, 22050, 16}, Pcm16({1, 2, 3, 4}));
  // The four samples take the last 8 bytes, which leaves 12 + 24 + 8 = 44 header bytes to damage.
  const std::size_t headerBytes = wav.size() - 8;
  for (std::size_t at = 0; at < headerBytes; ++at) {
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      SCOPED_TRACE(testing::Message() << "byte " << at << " = " << int{value});
      Bytes damaged = wav;
      damaged[at] = value;
      // Success has to be allowed: a value may equal the byte already there, or land in a field
      // such as the RIFF size that may be wrong without harm.
      ExpectCleanOutcome(Decode("damaged.wav", damaged), "damaged.wav");
    }
  }
}

// ---- Files ---------------------------------------------------------------

const std::string kAudioFixtures = std::string(KC_TEST_FIXTURES) + "/audio/";

Bytes ReadFixture(const std::string& name) {
  // A file that cannot be opened gives an empty vector, not a failure, so a test needs some check
  // of its own that empty bytes would not pass. Binary mode keeps the platform from translating
  // line endings.
  std::ifstream in(kAudioFixtures + name, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ClipFormatTest, ComesFromTheExtensionInAnyCase) {
  EXPECT_EQ(ClipFormatForPath("a.wav"), ClipFormat::Wav);
  EXPECT_EQ(ClipFormatForPath("sfx/A.WAV"), ClipFormat::Wav);
  EXPECT_EQ(ClipFormatForPath("x.ogg"), ClipFormat::OggVorbis);
  // Only the last extension of the file name counts, whatever the directory is called.
  EXPECT_EQ(ClipFormatForPath("dir.wav/x.Ogg"), ClipFormat::OggVorbis);
  EXPECT_EQ(ClipFormatForPath("x.mp3"), std::nullopt);
  EXPECT_EQ(ClipFormatForPath("x.wav.bak"), std::nullopt);
  // Without a dot this is a bare file name, not an extension.
  EXPECT_EQ(ClipFormatForPath("wav"), std::nullopt);
}

TEST(DecodeClipFileTest, RejectsOtherExtensionsNamingThem) {
  EXPECT_EQ(DecodeClipFile("sfx/boing.mp3").error,
            "sfx/boing.mp3: unsupported sound file type '.mp3' (expected .wav or .ogg)");
  EXPECT_EQ(DecodeClipFile("sfx/boing").error,
            "sfx/boing: no file extension (expected .wav or .ogg)");
}

TEST(DecodeClipFileTest, ReportsAMissingFile) {
  // The extension is a supported one, so the error has to be about the file and not its type.
  const std::string path = kAudioFixtures + "no_such_clip.ogg";
  const DecodeResult result = DecodeClipFile(path);
  EXPECT_FALSE(result.Ok());
  EXPECT_EQ(result.error, path + ": no such file");
}

TEST(DecodeClipFileTest, ReadsAWavFileWithAnUpperCaseExtension) {
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / "clip_decoder_test_POP.WAV";
  {
    // The enclosing block destroys the stream at its end, which flushes and closes the file before
    // the decoder opens it.
    const Bytes wav = Wav({kPcm, 1, 11025, 16}, Pcm16({5, -5, 9}));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  const DecodeResult result = DecodeClipFile(path.string());
  // Removed before the assertions, since a failing ASSERT would return early and leave the file
  // behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.clip->name, "clip_decoder_test_POP");
  EXPECT_EQ(result.clip->sampleRate, 11025);
  EXPECT_EQ(result.clip->samples, (std::vector<std::int16_t>{5, -5, 9}));
}

// ---- Ogg Vorbis ----------------------------------------------------------

// The fixtures are quiet sine tones (a quarter of full scale) encoded with
// oggenc; see tests/fixtures/audio/README.md.
constexpr double kTonePeak = 0.25 * 32767;

int Peak(const SoundClip& clip, int channel) {
  int peak = 0;
  // Samples are interleaved, so starting at the channel and stepping by the channel count stays in
  // one channel: the right side of a stereo clip is at 1, 3, 5.
  for (std::size_t i = channel; i < clip.samples.size(); i += clip.channels) {
    // Taken as an int, because the magnitude of -32768 does not fit in 16 bits.
    peak = std::max(peak, std::abs(int{clip.samples[i]}));
  }
  return peak;
}

int SignChanges(const SoundClip& clip) {
  int changes = 0;
  for (std::size_t i = 1; i < clip.samples.size(); ++i) {
    // Zero counts as positive, so -1, 0, 1 is one change and not two. Neighbouring samples must
    // belong to the same channel, so this suits mono clips only.
    if ((clip.samples[i - 1] < 0) != (clip.samples[i] < 0)) ++changes;
  }
  return changes;
}

TEST(OggDecodeTest, DecodesTheMonoToneFixture) {
  const std::string path = kAudioFixtures + "tone_440hz_mono_22050.ogg";
  const DecodeResult result = DecodeClipFile(path);
  ASSERT_TRUE(result.Ok()) << result.error;
  const SoundClip& clip = *result.clip;
  EXPECT_EQ(clip.name, "tone_440hz_mono_22050");
  EXPECT_EQ(clip.channels, 1);
  EXPECT_EQ(clip.sampleRate, 22050);
  EXPECT_NEAR(clip.Length(), 0.5, 0.005);
  // Vorbis is lossy, so the peak is not reproduced exactly. A fifth either way allows about 6553
  // to 9830 around 8192.
  EXPECT_NEAR(Peak(clip, 0), kTonePeak, 0.2 * kTonePeak);
  // A 440 Hz tone crosses zero twice a cycle: 440 times in half a second.
  EXPECT_NEAR(SignChanges(clip), 440, 6);
}

TEST(OggDecodeTest, StereoCountsFramesAndKeepsChannelsApart) {
  const DecodeResult result = DecodeClipFile(kAudioFixtures + "tone_left_stereo_22050.ogg");
  ASSERT_TRUE(result.Ok()) << result.error;
  const SoundClip& clip = *result.clip;
  EXPECT_EQ(clip.channels, 2);
  EXPECT_EQ(clip.samples.size(), 2u * clip.Frames());
  EXPECT_NEAR(clip.Length(), 0.25, 0.005);
  // The tone is on the left only.
  EXPECT_NEAR(Peak(clip, 0), kTonePeak, 0.2 * kTonePeak);
  // The silent side may carry a little coding noise, up to 327 here; channels that were swapped or
  // mixed would be far above that.
  EXPECT_LT(Peak(clip, 1), 0.01 * 32767);
}

TEST(OggDecodeTest, RefusesMoreThanTwoChannels) {
  const std::string path = kAudioFixtures + "tone_3ch_22050.ogg";
  EXPECT_EQ(DecodeClipFile(path).error,
            path + ": unsupported channel count 3 (only mono and stereo)");
}

// An Ogg page around one whole packet, for streams that are not Vorbis.
Bytes OggPage(const Bytes& packet) {
  Bytes page;
  PutTag(page, "OggS");
  page.push_back(0);     // version
  page.push_back(0x02);  // first page of the stream
  page.insert(page.end(), 8 + 4 + 4 + 4, 0);  // granule, serial, sequence, checksum
  // One segment, with its length in the next byte. The packet must stay below 255 bytes, since 255
  // in that table means that the packet continues in another segment.
  page.push_back(1);
  page.push_back(static_cast<std::uint8_t>(packet.size()));
  page.insert(page.end(), packet.begin(), packet.end());
  return page;
}

TEST(OggDecodeTest, RejectsWhatIsNotOggVorbis) {
  const std::string text = "definitely not a sound file, just some words";
  struct Case {
    const char* name;
    Bytes bytes;
    const char* fault;
  };
  // Two different errors are expected: input that does not begin as Vorbis is called no such
  // stream, while a bare capture pattern counts as a stream whose headers are damaged. The Opus
  // row has a complete page around it, so the packet's content has to decide.
  const Case cases[] = {
      {"empty", {}, "empty file"},
      {"text", Bytes(text.begin(), text.end()), "not an Ogg Vorbis stream"},
      {"a WAV file", Wav({}, Pcm16({1, 2})), "not an Ogg Vorbis stream"},
      {"an Opus stream", OggPage({'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 1, 0, 0}),
       "not an Ogg Vorbis stream"},
      {"a capture pattern and nothing else", {'O', 'g', 'g', 'S', 0, 2},
       "corrupt or truncated Vorbis headers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodeResult result = Decode("sfx/click.ogg", c.bytes, ClipFormat::OggVorbis);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.error, std::string("sfx/click.ogg: ") + c.fault);
  }
}

// The comment header's lengths are read before anything else is checked, so
// lying ones are the most dangerous damage a Vorbis file can carry.
TEST(OggDecodeTest, RejectsCommentLengthsThatOverrunTheirPacket) {
  const Bytes ogg = ReadFixture("tone_440hz_mono_22050.ogg");
  // Packet type 3 followed by "vorbis" opens the comment header. The vendor string's length comes
  // straight after it.
  const Bytes marker = {0x03, 'v', 'o', 'r', 'b', 'i', 's'};
  const auto comment = std::search(ogg.begin(), ogg.end(), marker.begin(), marker.end());
  ASSERT_NE(comment, ogg.end());
  const std::size_t vendorLengthAt = (comment - ogg.begin()) + marker.size();
  // Reads only the low two of the four length bytes, which is enough for a vendor string shorter
  // than 65536 bytes.
  const std::uint32_t vendorLength = ogg[vendorLengthAt] | ogg[vendorLengthAt + 1] << 8;
  // Past the four length bytes and the string itself lies the number of comments.
  const std::size_t commentCountAt = vendorLengthAt + 4 + vendorLength;

  for (std::size_t at : {vendorLengthAt, commentCountAt}) {
    // Read as signed 32-bit numbers, these are the largest value, -1, 65536 and the most negative
    // one, so both huge and negative lengths are tried in each place.
    for (std::uint32_t value : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x00010000u, 0x80000000u}) {
      SCOPED_TRACE(testing::Message() << "length at " << at << " = " << value);
      Bytes damaged = ogg;
      for (int i = 0; i < 4; ++i) damaged[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
      EXPECT_EQ(Decode("liar.ogg", damaged, ClipFormat::OggVorbis).error,
                "liar.ogg: corrupt or truncated Vorbis headers");
    }
  }
}

TEST(OggDecodeTest, RejectsHeadersThatSwitchStreams) {
  Bytes ogg = ReadFixture("tone_440hz_mono_22050.ogg");
  const Bytes capture = {'O', 'g', 'g', 'S'};
  // The search starts at 1 to pass over the capture pattern of the first page, and so finds the
  // second page.
  const auto second = std::search(ogg.begin() + 1, ogg.end(), capture.begin(), capture.end());
  ASSERT_NE(second, ogg.end());
  // Offset 14 follows the pattern (4), version (1), flags (1) and granule position (8). Flipping
  // all bits of a byte is certain to change the number, so this page no longer belongs to the
  // first one's stream.
  second[14] ^= 0xFF;  // the page's stream serial number
  EXPECT_EQ(Decode("mixed.ogg", ogg, ClipFormat::OggVorbis).error,
            "mixed.ogg: corrupt or truncated Vorbis headers");
}

TEST(WavDecodeTest, AClipMayLastTenMinutesAndNoMore) {
  constexpr std::size_t kTenMinutesAt8000 = 600 * 8000;
  // 8-bit mono has one byte to a frame, so 600 * 8000 = 4,800,000 bytes last exactly 600 s, and
  // 128 is its silence. The limit itself is allowed; the single extra byte below adds 1/8000 s and
  // is refused.
  const DecodeResult longest = Decode("long.wav", Wav({kPcm, 1, 8000, 8}, Bytes(kTenMinutesAt8000, 128)));
  ASSERT_TRUE(longest.Ok()) << longest.error;
  EXPECT_FLOAT_EQ(longest.clip->Length(), 600.0f);
  EXPECT_EQ(Decode("longer.wav", Wav({kPcm, 1, 8000, 8}, Bytes(kTenMinutesAt8000 + 1, 128))).error,
            "longer.wav: data chunk longer than 10 minutes");
}

// A header claiming 1 Hz made a fraction of a second of sound "last" for hours.
TEST(OggDecodeTest, RefusesSampleRatesASoundCannotHave) {
  const Bytes ogg = ReadFixture("tone_440hz_mono_22050.ogg");
  // Packet type 1 is the identification header, which carries the version, the channel count and
  // then the sample rate.
  const Bytes marker = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
  const auto identification = std::search(ogg.begin(), ogg.end(), marker.begin(), marker.end());
  ASSERT_NE(identification, ogg.end());
  const std::size_t rateAt = (identification - ogg.begin()) + marker.size() + 4 + 1;  // after version, channels
  // 7999 and 192001 lie one step outside the accepted range at either end, and 1 is far below it.
  for (std::uint32_t rate : {1u, 7999u, 192001u}) {
    SCOPED_TRACE(rate);
    Bytes damaged = ogg;
    // The rate is stored low byte first, so byte i takes bits 8 * i and up.
    for (int i = 0; i < 4; ++i) damaged[rateAt + i] = static_cast<std::uint8_t>(rate >> (8 * i));
    EXPECT_EQ(Decode("slow.ogg", damaged, ClipFormat::OggVorbis).error,
              "slow.ogg: invalid sample rate " + std::to_string(rate) + " Hz (sounds have 8000 to 192000)");
  }
}

// Found by fuzzing: a codebook of no dimensions made the decoder convert
// infinity to int while sizing its lookup table.
// Found by fuzzing as well: a codeword of 31 bits overflowed the decoder's mask.
TEST(OggDecodeTest, RefusesCodebooksTheDecoderCannotHandleSafely) {
  for (const char* fixture : {"fuzz/codebook_without_dimensions.ogg", "fuzz/long_codeword.ogg"}) {
    SCOPED_TRACE(fixture);
    // The error must blame the headers. A fixture that could not be read would give "empty file"
    // instead and fail here.
    EXPECT_EQ(Decode("fuzz.ogg", ReadFixture(fixture), ClipFormat::OggVorbis).error,
              "fuzz.ogg: corrupt or truncated Vorbis headers");
  }
}

// Found by fuzzing: a damaged audio packet gave a negative block length, which
// the decoder shifted left (undefined in C, so the sanitizers stop the suite).
TEST(OggDecodeTest, ADamagedBlockLengthGivesAClipOrAnError) {
  const Bytes ogg = ReadFixture("fuzz/negative_block_length.ogg");
  // Needed because empty input yields a well-formed error, which would satisfy the check below
  // without touching the damaged packet.
  ASSERT_FALSE(ogg.empty());
  ExpectCleanOutcome(Decode("fuzz.ogg", ogg, ClipFormat::OggVorbis), "fuzz.ogg");
}

TEST(OggDecodeTest, EveryTruncationIsAnError) {
  const Bytes ogg = ReadFixture("tone_440hz_mono_22050.ogg");
  ASSERT_TRUE(Decode("cut.ogg", ogg, ClipFormat::OggVorbis).Ok());
  // Some cuts fall exactly between two pages and leave only whole ones, so the decoder must also
  // notice that the end of the stream never came.
  for (std::size_t size = 0; size < ogg.size(); ++size) {
    SCOPED_TRACE(testing::Message() << "first " << size << " bytes");
    const DecodeResult result =
        Decode("cut.ogg", Bytes(ogg.begin(), ogg.begin() + size), ClipFormat::OggVorbis);
    EXPECT_FALSE(result.Ok());
    EXPECT_THAT(result.error, StartsWith("cut.ogg: "));
  }
}

TEST(OggDecodeTest, IgnoresBytesAfterTheLastPage) {
  const Bytes ogg = ReadFixture("tone_440hz_mono_22050.ogg");
  const DecodeResult result =
      Decode("tagged.ogg", Concat({ogg, {'T', 'A', 'G', 0, 1, 2}}), ClipFormat::OggVorbis);
  ASSERT_TRUE(result.Ok()) << result.error;
  // Only the frame count is compared: the trailing bytes must neither add sound nor turn a good
  // file into an error.
  EXPECT_EQ(result.clip->Frames(), Decode("plain.ogg", ogg, ClipFormat::OggVorbis).clip->Frames());
}

TEST(OggDecodeTest, DamagedBytesGiveAClipOrAnError) {
  const Bytes ogg = ReadFixture("tone_left_stereo_22050.ogg");
  ASSERT_FALSE(ogg.empty());
  // Tries one byte in 17, which keeps the number of full decodes down while still reaching from
  // the headers into the audio.
  for (std::size_t at = 0; at < ogg.size(); at += 17) {
    SCOPED_TRACE(testing::Message() << "byte " << at);
    Bytes damaged = ogg;
    // XOR with a value other than zero is certain to alter the byte, unlike the fixed values of
    // the WAV sweep, which may match what is already there.
    damaged[at] ^= 0x5A;
    ExpectCleanOutcome(Decode("damaged.ogg", damaged, ClipFormat::OggVorbis), "damaged.ogg");
  }
}

}  // namespace
}  // namespace kc
