/*
 * Checks the software mixer by mixing known samples into a buffer and comparing the result with
 * values worked out by hand or read from a second decoder. Sounds are built as interleaved stereo,
 * handed to the mixer as a pointer and frame count, and pulled out through Mixed, which moves each
 * active channel on by the frames requested. Music tests do the same with a track opened from the
 * assets, and the loading test writes its own WAV to see it converted. Since playback advances
 * only in Mix, the order and length of the calls decide each expected value.
 */
#include "platform/AudioClip.h"
#include "platform/Mixer.h"
#include "platform/OggStream.h"

#include "app/AllocCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace {

using enginetest::TempFolder;

// The music tests compare against this track's own decoded samples, so its content does not
// matter, but it must be longer than ten seconds.
const std::string kTheme = std::string(DB_ASSETS_DIR) + "/audio/theme.ogg";

// Stereo frames all at one value.
std::vector<std::int16_t> Flat(std::uint32_t frames, std::int16_t value) {
  return std::vector<std::int16_t>(2 * frames, value);
}
// Stereo frames counting up from `first`, the same on both sides.
std::vector<std::int16_t> Ramp(std::uint32_t frames, std::int16_t first) {
  std::vector<std::int16_t> s(2 * frames);
  for (std::uint32_t i = 0; i < frames; ++i) s[2 * i] = s[2 * i + 1] = static_cast<std::int16_t>(first + i);
  return s;
}
// Only the pointer is taken, so the vector has to outlive the sound's playing. A frame is two
// samples, hence the half.
Mixer::Sound Of(const std::vector<std::int16_t>& s) {
  return {s.data(), static_cast<std::uint32_t>(s.size() / 2)};
}

// The buffer starts at 123 so that samples the mixer failed to write would not pass for silence.
std::vector<std::int16_t> Mixed(Mixer& m, int frames) {
  std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames), 123);
  m.Mix(out.data(), frames);
  return out;
}

TEST(Mixer, ChannelsAreScaledByTheirVolumeSummedAndClipped) {
  struct Case {
    std::int16_t a;
    int volumeA;
    std::int16_t b;
    int volumeB;
    std::int16_t expected;
  };
  // Full volume is 128. The second case gives 1000 * 64/128 + 1000 * 32/128 = 750, and the fourth
  // sums to 40000, which is clipped to 32767.
  for (const Case& c :
       {Case{1000, 128, 500, 128, 1500}, Case{1000, 64, 1000, 32, 750}, Case{1000, 0, -200, 128, -200},
        Case{30000, 128, 10000, 128, 32767}, Case{-30000, 128, -10000, 128, -32768}}) {
    Mixer m;
    const auto a = Flat(100, c.a), b = Flat(100, c.b);
    ASSERT_EQ(m.Play(Of(a), false, c.volumeA), 0);
    ASSERT_EQ(m.Play(Of(b), false, c.volumeB), 1);
    const auto out = Mixed(m, 10);
    EXPECT_EQ(out[0], c.expected) << c.a << "@" << c.volumeA << " + " << c.b << "@" << c.volumeB;
    EXPECT_EQ(out[19], c.expected);
  }
}

TEST(Mixer, ASoundEndsFreesItsChannelAndLeavesSilenceWhileALoopWrapsAcrossMixes) {
  Mixer m;
  // The loop holds 1 to 7, so its value tells exactly which frame is playing: frame n gives 1 + n
  // % 7.
  const auto once = Flat(300, 1000), loop = Ramp(7, 1);
  const int a = m.Play(Of(once), false, Mixer::kMaxVolume);
  const int b = m.Play(Of(loop), true, Mixer::kMaxVolume);
  auto out = Mixed(m, 250);
  EXPECT_TRUE(m.Playing(a));
  // Frame 249 adds 1000 and 1 + 4, which is 1005.
  EXPECT_EQ(out[2 * 249], 1000 + 1 + 249 % 7);
  out = Mixed(m, 100);  // once ends 50 frames in
  EXPECT_FALSE(m.Playing(a));
  EXPECT_TRUE(m.Playing(b));
  EXPECT_EQ(out[2 * 49], 1000 + 1 + (250 + 49) % 7);
  // Frame 300 is the first after the one-shot's end, so the loop is heard alone: 1 + 300 % 7 = 7.
  EXPECT_EQ(out[2 * 50], 1 + (250 + 50) % 7);
  // A request longer than one block of the mixer's.
  out = Mixed(m, 3000);
  EXPECT_EQ(out[2 * 2999 + 1], 1 + (350 + 2999) % 7);
  // The freed channel is the first one taken again.
  EXPECT_EQ(m.Play(Of(once), false, 64), a);
  // A channel of -1 halts all of them.
  m.Halt(-1);
  EXPECT_FALSE(m.Playing(a));
  EXPECT_FALSE(m.Playing(b));
  for (std::int16_t v : Mixed(m, 20)) ASSERT_EQ(v, 0);
}

TEST(Mixer, PausedChannelsHoldTheirPlaceAndPositionsMove) {
  Mixer m;
  const auto ramp = Ramp(1000, 0);
  const int ch = m.Play(Of(ramp), false, Mixer::kMaxVolume);
  Mixed(m, 10);
  m.Pause(ch);
  // These 50 silent frames must not count: after the resume the ramp goes on at 10, not at 60.
  EXPECT_EQ(Mixed(m, 50)[0], 0);
  EXPECT_TRUE(m.Playing(ch));
  m.Resume(ch);
  EXPECT_EQ(Mixed(m, 1)[0], 10);
  m.SetPosition(ch, 500);
  EXPECT_EQ(Mixed(m, 1)[0], 500);
  m.SetVolume(ch, 64);
  // The ramp has moved on to 501, and 501 * 64/128 is 250 once the half is dropped.
  EXPECT_EQ(Mixed(m, 1)[0], 250);
}

TEST(Mixer, NothingPlaysAnEmptySoundOrPastTheLastChannel) {
  Mixer m;
  EXPECT_EQ(m.Play({}, false, Mixer::kMaxVolume), -1);
  const auto s = Flat(10, 1);
  // Looping sounds keep their channels taken, so the next Play finds none free.
  for (int i = 0; i < Mixer::kChannels; ++i) ASSERT_EQ(m.Play(Of(s), true, 1), i);
  EXPECT_EQ(m.Play(Of(s), false, Mixer::kMaxVolume), -1);
  EXPECT_FALSE(m.Playing(-1));
  EXPECT_FALSE(m.Playing(Mixer::kChannels));
}

TEST(Mixer, MusicPlaysTheTrackFromItsPointLoopsAtItsEndAndSeeks) {
  std::string error;
  auto track = OggStream::Open(kTheme, error);
  // A stream has a single read position, so the expected samples come from a second stream on the
  // same file.
  auto reference = OggStream::Open(kTheme, error);
  ASSERT_TRUE(track && reference) << error;
  // With equal rates nothing is resampled, which is what allows exact comparison below.
  ASSERT_EQ(track->rate(), Mixer::kRate);
  std::vector<std::int16_t> expected(2 * 2000);

  Mixer m;
  ASSERT_TRUE(m.PlayMusic(*track, true, Mixer::kMaxVolume, 10.0));
  ASSERT_TRUE(reference->Seek(10.0));
  ASSERT_EQ(reference->Read(expected.data(), 2000), 2000);
  EXPECT_EQ(Mixed(m, 2000), expected);

  // 500 frames before the end (the half frame keeps the seek's rounding off the count), then
  // round to the start.
  m.SeekMusic(track->length() - 499.5 / Mixer::kRate);
  // The first 500 frames finish the track and the other 1500 come from its start.
  const auto wrapped = Mixed(m, 2000);
  EXPECT_TRUE(m.MusicPlaying());
  // Holds 1500 frames for the wrapped part and 1000 more for the check after the refused seek.
  std::vector<std::int16_t> fromStart(2 * 2500);
  ASSERT_TRUE(reference->Seek(0.0));
  ASSERT_EQ(reference->Read(fromStart.data(), 2500), 2500);
  const auto frames = [&](const std::vector<std::int16_t>& v, int from, int to) {
    return std::vector<std::int16_t>(v.begin() + 2 * from, v.begin() + 2 * to);
  };
  EXPECT_EQ(frames(wrapped, 500, 2000), frames(fromStart, 0, 1500));

  // A point outside the track leaves it where it was.
  m.SeekMusic(track->length() + 5.0);
  EXPECT_EQ(Mixed(m, 1000), frames(fromStart, 1500, 2500));

  m.PauseMusic();
  for (std::int16_t v : Mixed(m, 100)) ASSERT_EQ(v, 0);
  m.ResumeMusic();
  // Volume 0 silences the track but does not stop it.
  m.SetMusicVolume(0);
  for (std::int16_t v : Mixed(m, 100)) ASSERT_EQ(v, 0);
  EXPECT_TRUE(m.MusicPlaying());
}

TEST(Mixer, ATrackPlaysSeeksAndLoopsWithoutAllocatingOnceOpened) {
  std::string error;
  auto track = OggStream::Open(kTheme, error);
  ASSERT_TRUE(track) << error;
  // Allocated before the count begins, and passed to Mix directly because Mixed would allocate a
  // buffer of its own.
  std::vector<std::int16_t> out(2 * 2000);
  Mixer m;
  const std::size_t before = MallocCalls();
  ASSERT_TRUE(m.PlayMusic(*track, true, Mixer::kMaxVolume, 10.0));
  m.Mix(out.data(), 2000);
  m.SeekMusic(track->length() - 500.0 / Mixer::kRate);
  m.Mix(out.data(), 2000);
  ASSERT_TRUE(m.PlayMusic(*track, true, Mixer::kMaxVolume, 0.0));
  m.Mix(out.data(), 2000);
  EXPECT_EQ(MallocCalls() - before, 0u);
  EXPECT_TRUE(m.MusicPlaying());
}

TEST(Mixer, MusicThatDoesNotLoopEndsAndSilenceFollows) {
  std::string error;
  auto track = OggStream::Open(kTheme, error);
  ASSERT_TRUE(track) << error;
  Mixer m;
  ASSERT_TRUE(m.PlayMusic(*track, false, Mixer::kMaxVolume, track->length() - 100.0 / Mixer::kRate));
  const auto out = Mixed(m, 1000);
  EXPECT_FALSE(m.MusicPlaying());
  // The track has about 100 frames left; checking from frame 200 leaves room for the seek's
  // rounding.
  for (std::size_t i = 2 * 200; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(Mixer, AStreamThatIsNotOggVorbisSaysSo) {
  std::string error;
  EXPECT_EQ(OggStream::Open(std::string(DB_ASSETS_DIR) + "/audio/click.wav", error), nullptr);
  EXPECT_NE(error.find("click.wav"), std::string::npos) << error;
  // Cleared so that the second failure has to write a message of its own.
  error.clear();
  EXPECT_EQ(OggStream::Open("/no/such/track.ogg", error), nullptr);
  EXPECT_FALSE(error.empty());
}

// A WAV of any layout comes into the mixer as stereo at its rate.
TEST(Mixer, AnEffectInAnotherLayoutIsConvertedWhenLoaded) {
  TempFolder dir;
  const std::string path = (dir.path() / "mono.wav").string();
  const std::uint32_t rate = 22050, frames = 2205;  // a tenth of a second, 8-bit mono
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    const auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 36 for the rest of the header plus the data.
    u32(36 + frames);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second equal the rate because a mono 8-bit frame is one byte.
    u32(rate);
    u16(1);
    u16(8);
    std::fwrite("data", 1, 4, f);
    u32(frames);
    // 8-bit WAV samples are unsigned with silence at 128, so 192 is 64/128 of full scale, or 16384
    // in 16 bits.
    for (std::uint32_t i = 0; i < frames; ++i) std::fputc(128 + 64, f);  // half of full scale
    std::fclose(f);
  }
  auto clip = AudioClip::LoadWav("mono", path, true);
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 0.1f, 1e-4f);
  const Mixer::Sound s = clip->sound();
  // A tenth of a second is 2205 frames at 22050 and twice that, 4410, after conversion.
  EXPECT_NEAR(s.frames, 4410.0, 8.0);
  // Stops the test before the reads at frame 2000 could run past the end.
  ASSERT_GT(s.frames, 2000u);
  // Away from the filter's edges both sides hold the same half-scale value.
  EXPECT_NEAR(s.samples[2 * 2000], 16384, 400);
  EXPECT_EQ(s.samples[2 * 2000], s.samples[2 * 2000 + 1]);
  // Without a device only its length is known.
  auto bare = AudioClip::LoadWav("mono", path, false);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->sound().frames, 0u);
}

}  // namespace
