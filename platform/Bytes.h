#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarrik {

// The complete bytes of a file held in memory: a picture, a sound, a level map.
using Bytes = std::vector<std::uint8_t>;

// Text as the store and the settings file hold it: GBK bytes (GB18030 for
// characters GBK lacks). Compared byte for byte; converted to UTF-8 only for
// display (see TextCodec.h).
using GbkText = std::string;

}  // namespace tarrik
