// Music kept encoded and decoded as it plays: the same clip, to the sample, as
// decoding it whole, from any place in it and round again when it loops.
#include "platform/audio/vorbis_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/clip_decoder.h"

namespace kc {
namespace {

const std::string kLong = KC_TEST_FIXTURES "/audio/sweep_9s_stereo_22050.ogg";
const std::string kShort = KC_TEST_FIXTURES "/audio/tone_440hz_mono_22050.ogg";

// A file that cannot be opened gives an empty vector, not an error here; the decoding then has
// nothing to work on.
std::vector<std::uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The path is only a label, as the bytes come from memory. It shows up again as the clip's name,
// "sweep", and at the front of error messages.
DecodeResult Decode(const std::vector<std::uint8_t>& bytes, ClipDecoding decoding) {
  return DecodeClipMemory("music/sweep.ogg", bytes.data(), bytes.size(), ClipFormat::OggVorbis, decoding);
}

// Reads the rest of the stream in uneven pieces, as buffers of a queue would.
std::vector<std::int16_t> ReadToEnd(VorbisStream& stream, int channels) {
  std::vector<std::int16_t> all;
  // Read counts frames while the vector counts samples, hence the factor: 4099 stereo frames take
  // 8198 samples. The sweep's 198450 frames are no multiple of 4099, so the last piece is a short
  // one.
  std::vector<std::int16_t> piece(4099 * channels);
  while (const int frames = stream.Read(piece.data(), 4099)) all.insert(all.end(), piece.begin(), piece.begin() + frames * channels);
  return all;
}

// Members are initialised in the order declared, so bytes must stay above the two clips decoded
// from it. Each test gets a new fixture and so decodes afresh.
class VorbisStreamTest : public ::testing::Test {
 protected:
  std::vector<std::uint8_t> bytes = Bytes(kLong);
  ClipPtr whole = Decode(bytes, ClipDecoding::Whole).clip;
  ClipPtr streamed = Decode(bytes, ClipDecoding::StreamLong).clip;
};

TEST_F(VorbisStreamTest, ALongClipIsKeptEncodedWithTheLengthOfTheDecodedOne) {
  ASSERT_TRUE(whole && streamed);
  EXPECT_FALSE(whole->Streamed());
  EXPECT_TRUE(streamed->Streamed());
  EXPECT_TRUE(streamed->samples.empty()) << "no decoded music stays in memory";
  EXPECT_EQ(streamed->Frames(), whole->Frames());
  // 9 s at 22050 frames a second; a frame is one sample for each channel, so the decoded clip
  // holds twice as many samples.
  EXPECT_EQ(streamed->Frames(), 198450);
  EXPECT_FLOAT_EQ(streamed->Length(), whole->Length());
  EXPECT_EQ(streamed->channels, 2);
  EXPECT_EQ(streamed->sampleRate, 22050);
  EXPECT_EQ(streamed->name, "sweep");
}

TEST_F(VorbisStreamTest, ReadsGiveExactlyTheDecodedSamples) {
  ASSERT_TRUE(whole && streamed);
  VorbisStream stream(streamed);
  ASSERT_TRUE(stream.Ok());
  EXPECT_EQ(ReadToEnd(stream, 2), whole->samples);
  EXPECT_EQ(stream.Position(), whole->Frames());
}

TEST_F(VorbisStreamTest, ASeekReadsOnFromThatFrameAndGoingBackToTheStartLoops) {
  ASSERT_TRUE(whole && streamed);
  VorbisStream stream(streamed);
  // Each pass leaves the stream at its end, so the seeks to 1 and 0 go backwards from there, as a
  // loop does. The last one leaves only 10 frames, and the stream used up for the read below.
  for (int frame : {150000, 1, 0, whole->Frames() - 10}) {
    stream.SeekToFrame(frame);
    const std::vector<std::int16_t> rest = ReadToEnd(stream, 2);
    // Samples are interleaved, so frame 150000 begins at sample 300000.
    const std::vector<std::int16_t> expected(whole->samples.begin() + frame * 2, whole->samples.end());
    EXPECT_EQ(rest, expected) << "from frame " << frame;
  }
  // Room for the 4 stereo frames asked for.
  std::int16_t past[8];
  EXPECT_EQ(stream.Read(past, 4), 0) << "nothing after the last frame";
}

TEST(ClipDecodingTest, ShortClipsAreDecodedWholeEvenWhenLongOnesStream) {
  const std::vector<std::uint8_t> bytes = Bytes(kShort);
  const DecodeResult result = DecodeClipMemory("sfx/tone.ogg", bytes.data(), bytes.size(), ClipFormat::OggVorbis,
                                               ClipDecoding::StreamLong);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_FALSE(result.clip->Streamed());
  // Half a second at 22050 frames a second, short enough to be decoded whole although StreamLong
  // was asked for.
  EXPECT_EQ(result.clip->Frames(), 11025);
}

TEST(ClipDecodingTest, ADamagedLongClipIsRefusedRatherThanStreamed) {
  std::vector<std::uint8_t> bytes = Bytes(kLong);
  // The first half keeps a valid beginning, so the damage shows only to a decoder that looks
  // further than the headers.
  bytes.resize(bytes.size() / 2);
  const DecodeResult result = Decode(bytes, ClipDecoding::StreamLong);
  EXPECT_FALSE(result.Ok());
  EXPECT_NE(result.error.find("music/sweep.ogg: "), std::string::npos) << result.error;
}

}  // namespace
}  // namespace kc
