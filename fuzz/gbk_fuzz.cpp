// The GBK codec of the store's and the settings' texts.
// Properties: any bytes decode to well-formed UTF-8; bytes that decode
// without a replacement character encode back to themselves; re-encoding a
// decoded text and decoding it again changes nothing; and well-formed UTF-8
// (which GB18030 covers whole) survives encoding and decoding unchanged.

#include "fuzz/FuzzSupport.h"
#include "platform/TextCodec.h"

namespace {

// Well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool wellFormedUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n;
        unsigned lo = 0x80, hi = 0xBF;
        if (b < 0x80) n = 0;
        else if (b >= 0xC2 && b <= 0xDF) n = 1;
        else if (b == 0xE0) n = 2, lo = 0xA0;
        else if (b == 0xED) n = 2, hi = 0x9F;
        else if (b >= 0xE1 && b <= 0xEF) n = 2;
        else if (b == 0xF0) n = 3, lo = 0x90;
        else if (b >= 0xF1 && b <= 0xF3) n = 3;
        else if (b == 0xF4) n = 3, hi = 0x8F;
        else return false;
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const auto c = static_cast<unsigned char>(s[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
        }
        i += n + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string shown = tarrik::gbkToUtf8(bytes);
    FUZZ_CHECK(wellFormedUtf8(shown));
    const tarrik::GbkText stored = tarrik::utf8ToGbk(shown);
    if (shown.find("\xEF\xBF\xBD") == std::string::npos) FUZZ_CHECK(stored == bytes);
    FUZZ_CHECK(tarrik::gbkToUtf8(stored) == shown);

    if (wellFormedUtf8(bytes)) FUZZ_CHECK(tarrik::gbkToUtf8(tarrik::utf8ToGbk(bytes)) == bytes);
    return 0;
}
