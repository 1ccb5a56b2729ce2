/*
 * Checks that the built-in assets are well-formed files of the sizes, colours, lengths and
 * loudness the game relies on, by parsing them with small readers of its own. readGif walks a
 * GIF's blocks and expands its LZW data into palette indices, readWav walks RIFF chunks to the
 * format and the samples, and readPngHeader reads only the IHDR fields. The tests then compare
 * regions of tiles with each other, measure the sounds, and check that no two tiles or icons are
 * the same bytes. Every reader throws std::runtime_error on malformed input, which the tests turn
 * into a failure.
 */
#include "assets/BuiltInAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarrik {
namespace {

// ---------------------------------------------------------------------------
// A small GIF reader: enough to walk the block structure and expand the LZW
// data, so the tests see the pixels the game will see.

using Rgb = std::array<std::uint8_t, 3>;

// Holds only what the tests look at; pixels has width * height entries, each an index into
// palette, which stays empty when there is no global table.
struct Gif {
  std::string version;
  int width = 0;
  int height = 0;
  int colourTableSizeField = -1;  // entries = 2 << field; -1 without a global table
  std::vector<Rgb> palette;
  // Stays -1 unless a graphic control extension has its transparency flag set; the last such
  // extension wins.
  int transparentIndex = -1;
  std::vector<std::uint8_t> pixels;  // colour indices, row by row
};

// Reads little-endian fields from the front of a Bytes it does not own, so the Bytes must outlive
// the reader; a read past the end throws instead of reading out of range.
class ByteReader {
 public:
  explicit ByteReader(const Bytes& bytes) : bytes_(bytes) {}
  std::uint8_t u8() {
    if (pos_ >= bytes_.size()) throw std::runtime_error("file ends early");
    return bytes_[pos_++];
  }
  // Low byte first: 0x1E 0x00 reads as 30. The low byte goes into lo before the second call,
  // because the order of two u8 calls within one expression would be unspecified.
  int u16le() {
    const int lo = u8();
    return lo | (u8() << 8);
  }
  std::uint32_t u32le() {
    // Same reason as u16le: the low half is read into its own variable first.
    const std::uint32_t lo = static_cast<std::uint32_t>(u16le());
    return lo | (static_cast<std::uint32_t>(u16le()) << 16);
  }
  std::string text(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(u8()));
    return s;
  }
  void skip(std::size_t n) {
    // Compares against the bytes left rather than computing pos_ + n, so a huge n cannot overflow;
    // pos_ never passes the size, so the subtraction does not wrap.
    if (n > bytes_.size() - pos_) throw std::runtime_error("file ends early");
    pos_ += n;
  }
  std::size_t position() const { return pos_; }
  bool atEnd() const { return pos_ == bytes_.size(); }

 private:
  const Bytes& bytes_;
  std::size_t pos_ = 0;
};

// Expands GIF LZW data, read least significant bit first, into exactly pixelCount colour indices.
// Each table entry is a prefix code plus one last byte, together with the first byte of its
// string. Codes below clear stand for themselves, clear resets the width and the table, and end
// stops the expansion.
std::vector<std::uint8_t> lzwExpand(const std::vector<std::uint8_t>& data, int minCodeSize,
                                    std::size_t pixelCount) {
  // With minCodeSize 2, clear is 4, end is 5, and the first new entry is 6, read with 3-bit codes.
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  std::vector<int> prefix(4096, -1);
  std::vector<std::uint8_t> suffix(4096, 0);
  std::vector<std::uint8_t> first(4096, 0);
  for (int i = 0; i < clear; ++i) {
    suffix[i] = static_cast<std::uint8_t>(i);
    first[i] = static_cast<std::uint8_t>(i);
  }
  int width = minCodeSize + 1;
  int next = end + 1;
  int previous = -1;
  std::size_t bit = 0;
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> reversed;
  for (;;) {
    // Data that runs out before the end code is an error; no partial image is returned.
    if (bit + width > data.size() * 8) throw std::runtime_error("no end code");
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    if (code == clear) {
      width = minCodeSize + 1;
      next = end + 1;
      previous = -1;
      continue;
    }
    if (code == end) break;
    if (previous == -1) {
      if (code >= clear) throw std::runtime_error("first code is not a colour");
    } else {
      // code == next is the one code not yet in the table; anything beyond it cannot be decoded.
      if (code > next) throw std::runtime_error("code beyond the table");
      // Once 4096 entries exist the table stops growing and the width stays 12 until a clear code.
      if (next < 4096) {
        prefix[next] = previous;
        // When code is the entry being made, its string is the previous string plus that string's
        // own first byte; otherwise the new entry ends with the first byte of code's string.
        suffix[next] = code == next ? first[previous] : first[code];
        first[next] = first[previous];
        ++next;
        // The width grows when next reaches a power of two: at minCodeSize 2, next going from 7 to
        // 8 moves from 3-bit to 4-bit codes.
        if (next == (1 << width) && width < 12) ++width;
      }
    }
    reversed.clear();
    // Follows prefix links from code back to a root, whose prefix is -1, collecting the bytes last
    // to first; they are then reversed into out.
    for (int c = code; c != -1; c = prefix[c]) reversed.push_back(suffix[c]);
    out.insert(out.end(), reversed.rbegin(), reversed.rend());
    // Checked after every code, so a stream that would overfill the image stops at once.
    if (out.size() > pixelCount) throw std::runtime_error("more pixels than the image holds");
    previous = code;
  }
  if (out.size() != pixelCount) throw std::runtime_error("fewer pixels than the image holds");
  return out;
}

// Accepts only a GIF whose one image fills the logical screen, uses the global palette and ends
// right after its trailer; anything else throws.
Gif readGif(const Bytes& bytes) {
  ByteReader in(bytes);
  Gif gif;
  gif.version = in.text(6);
  if (gif.version != "GIF87a" && gif.version != "GIF89a") throw std::runtime_error("not a GIF");
  gif.width = in.u16le();
  gif.height = in.u16le();
  const std::uint8_t packed = in.u8();
  in.skip(2);  // background colour, aspect ratio
  // The top bit of the packed byte flags a global table, and its low three bits give the size as 2
  // << field entries, e.g. field 3 for 16 colours.
  if (packed & 0x80) {
    gif.colourTableSizeField = packed & 7;
    for (int i = 0; i < (2 << gif.colourTableSizeField); ++i) {
      const std::uint8_t r = in.u8();
      const std::uint8_t g = in.u8();
      gif.palette.push_back({r, g, in.u8()});
    }
  }
  bool haveImage = false;
  for (;;) {
    const std::uint8_t block = in.u8();
    // 0x3B is the trailer, 0x21 starts an extension and 0x2C an image descriptor.
    if (block == 0x3B) break;
    if (block == 0x21) {
      const std::uint8_t label = in.u8();
      // Graphic control extension: block size 4, then flags, a two-byte delay and the transparent
      // index, which counts only when flag bit 0 is set.
      if (label == 0xF9) {
        if (in.u8() != 4) throw std::runtime_error("bad graphic control extension");
        const std::uint8_t flags = in.u8();
        in.skip(2);
        const std::uint8_t index = in.u8();
        if (flags & 1) gif.transparentIndex = index;
      }
      // Skips any remaining sub-blocks up to the zero-length terminator; after a graphic control
      // extension only the terminator is left.
      for (std::uint8_t n = in.u8(); n != 0; n = in.u8()) in.skip(n);
      continue;
    }
    if (block != 0x2C || haveImage) throw std::runtime_error("unexpected block");
    haveImage = true;
    const int left = in.u16le();
    const int top = in.u16le();
    const int w = in.u16le();
    const int h = in.u16le();
    // With the image at 0,0 and of the screen's size, pixel (x, y) sits at y * width + x.
    if (left != 0 || top != 0 || w != gif.width || h != gif.height)
      throw std::runtime_error("image does not fill the screen");
    if (in.u8() & 0x80) throw std::runtime_error("unexpected local colour table");
    const int minCodeSize = in.u8();
    if (minCodeSize < 2 || minCodeSize > 8) throw std::runtime_error("bad LZW code size");
    std::vector<std::uint8_t> data;
    // Joins the length-prefixed sub-blocks into one stream first, because LZW codes run across
    // sub-block boundaries.
    for (std::uint8_t n = in.u8(); n != 0; n = in.u8())
      for (std::uint8_t i = 0; i < n; ++i) data.push_back(in.u8());
    gif.pixels = lzwExpand(data, minCodeSize, static_cast<std::size_t>(w) * h);
  }
  if (!haveImage) throw std::runtime_error("no image");
  if (!in.atEnd()) throw std::runtime_error("bytes after the trailer");
  return gif;
}

// at() throws on an index beyond pixels or palette, so a bad picture fails the test instead of
// reading out of range.
Rgb colourAt(const Gif& gif, int x, int y) {
  return gif.palette.at(gif.pixels.at(static_cast<std::size_t>(y) * gif.width + x));
}

// ---------------------------------------------------------------------------

constexpr const char* kSceneNames[] = {"background", "wall", "floor", "box", "goal", "box on goal"};
constexpr const char* kManNames[] = {"up a",   "up b",   "down a",  "down b",
                                     "left a", "left b", "right a", "right b"};

TEST(BuiltInPictures, SceneIsSixGif87aTilesWithTwoToEightColours) {
  const std::vector<Bytes> scene = builtInScenePictures();
  ASSERT_EQ(scene.size(), 6u);
  for (std::size_t i = 0; i < scene.size(); ++i) {
    SCOPED_TRACE(kSceneNames[i]);
    Gif gif;
    ASSERT_NO_THROW(gif = readGif(scene[i]));
    EXPECT_EQ(gif.version, "GIF87a");
    EXPECT_EQ(gif.width, 30);
    EXPECT_EQ(gif.height, 30);
    // table size field 0, 1 or 2: 2, 4 or 8 entries
    EXPECT_GE(gif.colourTableSizeField, 0);
    EXPECT_LE(gif.colourTableSizeField, 2);
    // Every pixel must name an entry that the palette actually has.
    for (std::uint8_t index : gif.pixels) ASSERT_LT(index, gif.palette.size());
  }
}

TEST(BuiltInPictures, ManIsEightGif89aTilesWithSixteenColoursAndATransparentOne) {
  const std::vector<Bytes> man = builtInManPictures();
  ASSERT_EQ(man.size(), 8u);
  for (std::size_t i = 0; i < man.size(); ++i) {
    SCOPED_TRACE(kManNames[i]);
    Gif gif;
    ASSERT_NO_THROW(gif = readGif(man[i]));
    EXPECT_EQ(gif.version, "GIF89a");
    EXPECT_EQ(gif.width, 30);
    EXPECT_EQ(gif.height, 30);
    // Field 3 means 2 << 3 = 16 entries.
    EXPECT_EQ(gif.colourTableSizeField, 3);
    EXPECT_EQ(gif.palette.size(), 16u);
    EXPECT_GE(gif.transparentIndex, 0);
    for (std::uint8_t index : gif.pixels) ASSERT_LT(index, 16);
  }
}

TEST(BuiltInPictures, SceneTilesAreDistinctPictures) {
  const std::vector<Bytes> scene = builtInScenePictures();
  for (std::size_t a = 0; a < scene.size(); ++a)
    for (std::size_t b = a + 1; b < scene.size(); ++b)
      EXPECT_NE(scene[a], scene[b]) << kSceneNames[a] << " and " << kSceneNames[b];
}

// Compares colours rather than indices, so two pictures whose palettes list the same colours in
// another order compare by what shows.
int differingPixels(const Gif& a, const Gif& b) {
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) count += colourAt(a, x, y) != colourAt(b, x, y);
  return count;
}

// The animation timer flips between the two frames of a direction; a step
// must show, so the frames differ by more than a stray pixel or two.
TEST(BuiltInPictures, EachDirectionsTwoFramesShowAStep) {
  const std::vector<Bytes> man = builtInManPictures();
  for (std::size_t i = 0; i < man.size(); i += 2) {
    SCOPED_TRACE(kManNames[i]);
    const Gif first = readGif(man[i]);
    const Gif second = readGif(man[i + 1]);
    EXPECT_GE(differingPixels(first, second), 12);
  }
}

TEST(BuiltInPictures, EachDirectionLooksDifferent) {
  const std::vector<Bytes> man = builtInManPictures();
  // Stepping by two compares only the first frame of each direction with the first frame of every
  // other.
  for (std::size_t a = 0; a < man.size(); a += 2)
    for (std::size_t b = a + 2; b < man.size(); b += 2)
      EXPECT_GE(differingPixels(readGif(man[a]), readGif(man[b])), 40)
          << kManNames[a] << " and " << kManNames[b];
}

// The man is a figure on transparency, so the floor or goal he stands on
// shows round him: the margins of his square are clear, and the figure in
// the middle is solid.
TEST(BuiltInPictures, ManIsAFigureOnTransparency) {
  const std::vector<Bytes> man = builtInManPictures();
  for (std::size_t i = 0; i < man.size(); ++i) {
    SCOPED_TRACE(kManNames[i]);
    const Gif gif = readGif(man[i]);
    int solid = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 30; ++x) {
        const bool clear = gif.pixels[static_cast<std::size_t>(y) * 30 + x] == gif.transparentIndex;
        // The five columns at each side and the top two rows must be transparent; the bottom rows
        // are not checked.
        if (x < 5 || x >= 25 || y < 2) {
          ASSERT_TRUE(clear) << x << "," << y;
        }
        solid += !clear;
      }
    }
    // At least a quarter of the square, 225 of its 900 pixels, is figure.
    EXPECT_GE(solid, 30 * 30 / 4);
  }
}

// The goal is a mark on the floor, and a box on a goal sits inside that
// mark: both pictures are the floor outside the mark's frame, show the same
// frame, and differ inside it, where the box is.
TEST(BuiltInPictures, ABoxOnAGoalFillsTheGoalsMark) {
  const std::vector<Bytes> scene = builtInScenePictures();
  const Gif floor = readGif(scene[2]);
  const Gif goal = readGif(scene[4]);
  const Gif boxOnGoal = readGif(scene[5]);
  constexpr int kFrameFirst = 3;
  constexpr int kFrameLast = 26;
  constexpr int kFrameWidth = 2;
  int inside = 0;
  int filled = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      // fromEdge is how far a pixel lies inside the square from 3 to 26: negative outside it, 0 or
      // 1 on the frame, 2 or more inside. For x=4, y=10 it is min(1, 7, 22, 16) = 1, on the frame.
      const int fromEdge = std::min({x - kFrameFirst, y - kFrameFirst, kFrameLast - x, kFrameLast - y});
      if (fromEdge < 0) {
        ASSERT_EQ(colourAt(goal, x, y), colourAt(floor, x, y)) << x << "," << y;
        ASSERT_EQ(colourAt(boxOnGoal, x, y), colourAt(floor, x, y)) << x << "," << y;
      } else if (fromEdge < kFrameWidth) {
        ASSERT_NE(colourAt(goal, x, y), colourAt(floor, x, y)) << x << "," << y;
        ASSERT_EQ(colourAt(boxOnGoal, x, y), colourAt(goal, x, y)) << x << "," << y;
      } else {
        ++inside;
        filled += colourAt(boxOnGoal, x, y) != colourAt(goal, x, y);
      }
    }
  }
  // The inside runs from 5 to 24 each way, 400 pixels, so at least 360 must differ from the goal.
  EXPECT_GE(filled, inside * 9 / 10);
}

TEST(BuiltInPictures, BackgroundIsBlack) {
  const Gif gif = readGif(builtInScenePictures()[0]);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(colourAt(gif, x, y), (Rgb{0, 0, 0}));
}

TEST(BuiltInPictures, CanvasGridIsYellowLinesOnTransparency) {
  Gif gif;
  ASSERT_NO_THROW(gif = readGif(canvasGridPicture()));
  EXPECT_EQ(gif.version, "GIF89a");
  ASSERT_EQ(gif.width, 480);
  ASSERT_EQ(gif.height, 420);
  ASSERT_GE(gif.transparentIndex, 0);
  int linePixels = 0;
  for (int y = 0; y < 420; ++y) {
    for (int x = 0; x < 480; ++x) {
      // Lines fall every 30 pixels from 0, plus the last column and row: x gives 16 columns from 0
      // to 450 and 479, 17 in all; y gives 14 rows from 0 to 390 and 419, 15 in all.
      const bool onLine = x % 30 == 0 || x == 479 || y % 30 == 0 || y == 419;
      const int index = gif.pixels[static_cast<std::size_t>(y) * 480 + x];
      if (onLine) {
        ASSERT_NE(index, gif.transparentIndex) << x << "," << y;
        ASSERT_EQ(gif.palette.at(index), (Rgb{255, 255, 0})) << x << "," << y;
        ++linePixels;
      } else {
        ASSERT_EQ(index, gif.transparentIndex) << x << "," << y;
      }
    }
  }
  // 17 vertical lines of 420 and 15 horizontal lines of 480, crossings once
  EXPECT_EQ(linePixels, 17 * 420 + 15 * 480 - 17 * 15);
}

// ---------------------------------------------------------------------------

struct Wav {
  int format = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<std::uint8_t> samples;
};

// Checks that the RIFF size equals the file length less its 8 header bytes, skips chunks of other
// ids, and cross-checks the format chunk: 11025 Hz mono 8-bit needs a byte rate of 11025 and a
// block align of 1.
Wav readWav(const Bytes& bytes) {
  ByteReader in(bytes);
  if (in.text(4) != "RIFF") throw std::runtime_error("not RIFF");
  if (in.u32le() != bytes.size() - 8) throw std::runtime_error("RIFF size is wrong");
  if (in.text(4) != "WAVE") throw std::runtime_error("not WAVE");
  Wav wav;
  bool haveFormat = false;
  bool haveData = false;
  while (!in.atEnd()) {
    const std::string id = in.text(4);
    const std::uint32_t size = in.u32le();
    const std::size_t start = in.position();
    if (id == "fmt ") {
      wav.format = in.u16le();
      wav.channels = in.u16le();
      wav.rate = static_cast<int>(in.u32le());
      const std::uint32_t byteRate = in.u32le();
      const int blockAlign = in.u16le();
      wav.bits = in.u16le();
      if (byteRate != static_cast<std::uint32_t>(wav.rate * wav.channels * wav.bits / 8) ||
          blockAlign != wav.channels * wav.bits / 8)
        throw std::runtime_error("inconsistent format chunk");
      haveFormat = true;
    } else if (id == "data") {
      // Each byte is one sample, as the tests expect only 8-bit mono.
      for (std::uint32_t i = 0; i < size; ++i) wav.samples.push_back(in.u8());
      haveData = true;
    }
    // Moves to the end of the chunk past whatever was not read, such as extra format bytes or a
    // whole chunk of another id.
    in.skip(start + size - in.position());
    // An odd-sized chunk is followed by one pad byte.
    if (size % 2) in.skip(1);
  }
  if (!haveFormat || !haveData) throw std::runtime_error("missing chunk");
  return wav;
}

// rate in Hz, length in seconds, and whether the sound is played in a loop.
struct SoundCase {
  const char* name;
  int rate;
  double seconds;
  bool loops;
};

// Undo is pressed over and over, so its sound is short; the about window's
// tune is long enough not to wear on the ear.
constexpr SoundCase kSounds[] = {
    {"move", 11025, 0.52, true},     {"finish", 11025, 1.12, false},
    {"push", 11025, 0.18, false},    {"restart", 8000, 1.49, false},
    {"blocked", 8000, 0.345, false}, {"click", 8000, 0.39, false},
    {"undo", 11025, 0.22, false},    {"background", 11025, 16.0, true},
};

TEST(BuiltInSounds, EachIsEightBitMonoPcmAtItsRateAndLength) {
  const std::vector<Bytes> sounds = builtInSounds();
  ASSERT_EQ(sounds.size(), std::size(kSounds));
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    const SoundCase& c = kSounds[i];
    SCOPED_TRACE(c.name);
    Wav wav;
    ASSERT_NO_THROW(wav = readWav(sounds[i]));
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bits, 8);
    EXPECT_EQ(wav.rate, c.rate);
    // The length is the sample count over the rate, allowed 10% either way: move at 11025 Hz and
    // 0.52 s is about 5733 samples, accepted from about 5160 to 6306.
    const double seconds = static_cast<double>(wav.samples.size()) / c.rate;
    EXPECT_NEAR(seconds, c.seconds, 0.1 * c.seconds);
  }
}

TEST(BuiltInSounds, EachIsAudibleAndNeverClips) {
  const std::vector<Bytes> sounds = builtInSounds();
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    SCOPED_TRACE(kSounds[i].name);
    const Wav wav = readWav(sounds[i]);
    int loud = 0;
    for (std::uint8_t s : wav.samples) {
      // 0 and 255 are the extremes of unsigned 8-bit samples centred on 128; a sample at either is
      // clipped.
      ASSERT_NE(s, 0);
      ASSERT_NE(s, 255);
      // At least ten samples must lie 48 or more away from the silence level.
      loud += std::abs(s - 128) >= 48;
    }
    EXPECT_GE(loud, 10);
  }
}

// The loudness of the sound's audible part: the RMS of its 20 ms blocks above
// -40 dBFS, leaving out blocks more than 10 dB below the average of those,
// so a dying tail does not make a sound count as quiet.
double loudnessDbfs(const Wav& wav) {
  // rate / 50 samples make 20 ms, e.g. 220 at 11025 Hz; a last partial block is left out.
  const std::size_t block = static_cast<std::size_t>(wav.rate / 50);
  std::vector<double> powers;
  for (std::size_t first = 0; first + block <= wav.samples.size(); first += block) {
    double sum = 0;
    for (std::size_t k = first; k < first + block; ++k) {
      // Centres the sample on 128 and scales it to about -1 to 1.
      const double s = (wav.samples[k] - 128) / 128.0;
      sum += s * s;
    }
    powers.push_back(sum / static_cast<double>(block));
  }
  auto average = [](const std::vector<double>& v) {
    double sum = 0;
    for (double p : v) sum += p;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
  };
  std::vector<double> audible;
  for (double p : powers)
    if (p > 1e-4) audible.push_back(p);
  // A tenth of the average power is 10 dB below it.
  const double floor = average(audible) * 0.1;
  std::vector<double> counted;
  for (double p : audible)
    if (p > floor) counted.push_back(p);
  // A sound with no counted block gives -100, which fails the loudness test.
  return counted.empty() ? -100.0 : 10.0 * std::log10(average(counted));
}

// One sound much louder than the rest startles the player; one much quieter
// gets lost.
TEST(BuiltInSounds, AllAreEquallyLoud) {
  const std::vector<Bytes> sounds = builtInSounds();
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    SCOPED_TRACE(kSounds[i].name);
    // Every sound's loudness must lie within 1 dB of -16 dBFS.
    EXPECT_NEAR(loudnessDbfs(readWav(sounds[i])), -16.0, 1.0);
  }
}

// A sound that starts or ends away from the silence level clicks each time
// it starts, and a looping one clicks at every turn.
TEST(BuiltInSounds, EachStartsAndEndsAtSilence) {
  const std::vector<Bytes> sounds = builtInSounds();
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    SCOPED_TRACE(kSounds[i].name);
    const Wav wav = readWav(sounds[i]);
    ASSERT_GE(wav.samples.size(), 2u);
    EXPECT_NEAR(wav.samples.front(), 128, 2);
    EXPECT_NEAR(wav.samples.back(), 128, 2);
    if (kSounds[i].loops) {
      // the last few milliseconds stay quiet too, so the turn is smooth
      const std::size_t tail = static_cast<std::size_t>(wav.rate / 200);
      for (std::size_t k = wav.samples.size() - tail; k < wav.samples.size(); ++k)
        EXPECT_NEAR(wav.samples[k], 128, 12) << "sample " << k;
    }
  }
}

// ---------------------------------------------------------------------------

struct PngHeader {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
};

PngHeader readPngHeader(const Bytes& bytes) {
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 33 bytes cover the 8-byte signature, the chunk length and type, the 13 IHDR bytes and their
  // CRC.
  if (bytes.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    throw std::runtime_error("not a PNG");
  auto be32 = [&](std::size_t at) {
    // PNG fields are big-endian, most significant byte first.
    return static_cast<int>((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) |
                            bytes[at + 3]);
  };
  if (std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") throw std::runtime_error("no IHDR");
  // Width and height sit at offsets 16 and 20, bit depth and colour type at 24 and 25.
  return {be32(16), be32(20), bytes[24], bytes[25]};
}

struct IconCase {
  const char* name;
  Bytes png;
  int size;
};

TEST(BuiltInIcons, ToolbarIconsAre16PixelPngsWithAlphaAndAppIconIs48) {
  const IconCase cases[] = {
      {"undo", toolbarIconPng(ToolbarIcon::Undo), 16},
      {"restart", toolbarIconPng(ToolbarIcon::Restart), 16},
      {"sound", toolbarIconPng(ToolbarIcon::Sound), 16},
      {"choose level", toolbarIconPng(ToolbarIcon::ChooseLevel), 16},
      {"quit", toolbarIconPng(ToolbarIcon::Quit), 16},
      {"new level", toolbarIconPng(ToolbarIcon::NewLevel), 16},
      {"edit scheme", toolbarIconPng(ToolbarIcon::EditScheme), 16},
      {"choose scheme", toolbarIconPng(ToolbarIcon::ChooseScheme), 16},
      {"application", applicationIconPng(), 48},
  };
  for (const IconCase& c : cases) {
    SCOPED_TRACE(c.name);
    PngHeader header;
    ASSERT_NO_THROW(header = readPngHeader(c.png));
    EXPECT_EQ(header.width, c.size);
    EXPECT_EQ(header.height, c.size);
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colourType, 6);  // RGBA
  }
  // Every pair is compared, the application icon included.
  for (std::size_t a = 0; a < std::size(cases); ++a)
    for (std::size_t b = a + 1; b < std::size(cases); ++b)
      EXPECT_NE(cases[a].png, cases[b].png) << cases[a].name << " and " << cases[b].name;
}

}  // namespace
}  // namespace tarrik
