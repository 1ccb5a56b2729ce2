#pragma once

#include <string_view>

namespace tarrik {

// Reads a level number the way the player types it and the way the store
// names the player's levels: optional blanks, an optional sign, decimal
// digits and an optional fraction, then optional blanks. The fraction is
// dropped toward zero ("12.9" is 12, "-3.7" is -3). Any other text, the
// empty text included, reads as 0, which names no level. A number beyond
// the int32 range is clamped to its nearest end rather than wrapped, so a
// huge number typed can never turn into a small valid-looking one.
int levelNumberFromText(std::string_view text);

}  // namespace tarrik
