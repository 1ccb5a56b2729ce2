#pragma once

// GBK text of the store and the settings file <-> UTF-8 for the widgets.

#include <string>

#include "platform/Bytes.h"

namespace tarrik {

// Bytes that do not decode become U+FFFD in the result; the stored value
// itself is never changed by showing it.
std::string gbkToUtf8(const GbkText& gbk);

// Encodes with GB18030, whose bytes equal GBK's wherever GBK has the
// character, so a character GBK lacks (an emoji) is kept, never dropped.
// Each malformed UTF-8 sequence becomes one '?'.
GbkText utf8ToGbk(const std::string& utf8);

}  // namespace tarrik
