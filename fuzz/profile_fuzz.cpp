// box.ini reads and writes. Input: three length bytes, then the section,
// key and value of one write, then the file as it is before the write.
// Properties: a write reported done reads back with its value and leaves
// every other value as it was; a write refused leaves the file byte for
// byte as it was.

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/ProfileFile.h"

namespace {

using tarrik::ProfileFile;
using tarrik::fuzz::Input;

// The section and key names of the file, found by a plain scan of our own,
// so the reader under test is asked about every name the file holds.
std::vector<std::pair<std::string, std::string>> namesIn(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> names;
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size() && names.size() < 64) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty()) continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            section = std::string(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            names.emplace_back(section, std::string(line.substr(0, eq)));
        }
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::size_t sectionLen = in.byte() % 12;
    const std::size_t keyLen = in.byte() % 12;
    const std::size_t valueLen = in.byte() % 48;
    const std::string section = in.take(sectionLen);
    const std::string key = in.take(keyLen);
    const std::string value = in.take(valueLen);
    const std::string before = in.rest();

    const std::string path = tarrik::fuzz::scratchDir() + "/box.ini";
    tarrik::fuzz::putFile(path, reinterpret_cast<const std::uint8_t*>(before.data()), before.size());
    ProfileFile ini(path);
    const std::string missing = "\x01missing";
    auto names = namesIn(before);
    names.emplace_back(section, key);
    std::vector<std::string> valuesBefore;
    for (const auto& [s, k] : names) {
        valuesBefore.push_back(ini.getString(s, k, missing));
        (void)ini.getInt(s, k, 7);
    }

    if (ini.writeString(section, key, value)) {
        const tarrik::GbkText shown = value.size() > 254 ? value.substr(0, 254) : value;
        FUZZ_CHECK(ini.getString(section, key, missing) == shown);
        auto sameName = [](const std::string& a, const std::string& b) {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i) {
                auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                if (lower(a[i]) != lower(b[i])) return false;
            }
            return true;
        };
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto& [s, k] = names[i];
            // Names are matched with blanks around them taken off and without
            // regard to ASCII case: any spelling of the written key is it.
            auto trimmed = [](std::string t) {
                while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
                while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(0, 1);
                return t;
            };
            if (sameName(trimmed(s), section) && sameName(trimmed(k), key)) continue;
            FUZZ_CHECK(ini.getString(s, k, missing) == valuesBefore[i]);
        }
    } else {
        FUZZ_CHECK(tarrik::fuzz::fileContent(path) == before);
    }
    return 0;
}
