#include "platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

namespace tarrik {

namespace {

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of [in, in + inLeft) as it can, appending to `out`.
    // Returns 0 when all was converted, else the errno that stopped it
    // (EILSEQ: a sequence that does not convert; EINVAL: an incomplete one
    // at the end). `in` and `inLeft` then point at the offending bytes.
    int convert(const char*& in, std::size_t& inLeft, std::string& out) {
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            char* inPtr = const_cast<char*>(in);  // iconv's signature; it does not write
            const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            const int err = errno;
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            in = inPtr;
            if (rc != static_cast<std::size_t>(-1)) continue;
            if (err == E2BIG) continue;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
            return err;
        }
        return 0;
    }

private:
    iconv_t cd_;
};

// Length of the longest prefix of [p, p + n) that could start a well-formed
// UTF-8 sequence (at least 1), so that a broken sequence is replaced once,
// not once per byte; `complete` tells whether it is a whole character.
std::size_t utf8Prefix(const unsigned char* p, std::size_t n, bool& complete) {
    complete = false;
    const unsigned char b = p[0];
    std::size_t need;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b < 0x80) {
        complete = true;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        need = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 1;
    }
    std::size_t len = 1;
    while (len < need && len < n) {
        const unsigned char c = p[len];
        if (len == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) break;
        ++len;
    }
    complete = len == need;
    return len;
}

}  // namespace

std::string gbkToUtf8(const GbkText& gbk) {
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    Converter conv("UTF-8", "GB18030");
    const char* in = gbk.data();
    std::size_t left = gbk.size();
    while (left > 0) {
        const int err = conv.ok() ? conv.convert(in, left, out) : EILSEQ;
        if (err == 0) break;
        // Without a converter only ASCII can be shown as it is.
        if (!conv.ok() && static_cast<unsigned char>(*in) < 0x80) {
            out += *in;
        } else {
            out += kReplacementUtf8;
        }
        // Skip one byte only: the next may begin a valid character (a lone
        // lead byte before ASCII text must not swallow that text).
        ++in;
        --left;
    }
    return out;
}

GbkText utf8ToGbk(const std::string& utf8) {
    GbkText out;
    out.reserve(utf8.size());
    Converter conv("GB18030", "UTF-8");
    const char* in = utf8.data();
    std::size_t left = utf8.size();
    while (left > 0) {
        const int err = conv.ok() ? conv.convert(in, left, out) : EILSEQ;
        if (err == 0) break;
        bool complete = false;
        const std::size_t len = utf8Prefix(reinterpret_cast<const unsigned char*>(in), left, complete);
        if (!conv.ok() && complete && len == 1) {
            out += *in;
        } else {
            out += '?';
        }
        in += len;
        left -= len;
    }
    return out;
}

}  // namespace tarrik
