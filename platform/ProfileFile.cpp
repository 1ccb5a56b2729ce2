#include "platform/ProfileFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace tarrik {

namespace {

// The settings file is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
// The game reads texts into a 255-byte buffer that ends with a zero byte.
constexpr std::size_t kMaxValueBytes = 254;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

// The line break that starts at `pos`: "\r\n", "\n", a lone "\r" (as
// old editors write), or nothing at the end of the text.
std::string_view lineBreakAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return {};
    if (text[pos] == '\r') return text.substr(pos, pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1);
    return text[pos] == '\n' ? text.substr(pos, 1) : std::string_view();
}

enum class LineKind { Other, Section, Key };

// One line of the file, as offsets into the file's bytes so that a write
// can change one value and keep every other byte.
struct Line {
    std::size_t begin;       // first byte of the line
    std::size_t textEnd;     // end of the text, before its line break
    std::size_t end;         // after the line ending
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::size_t valueBegin = 0;  // Key: first byte of the value after blanks
    std::size_t valueEnd = 0;    // Key: end of the value before blanks
    bool blank = false;
};

std::vector<Line> parseLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    // A byte-order mark some editors write would hide the first section.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    while (pos < text.size()) {
        Line line{};
        line.begin = pos;
        line.textEnd = std::min(text.find_first_of("\r\n", pos), text.size());
        line.end = line.textEnd + lineBreakAt(text, line.textEnd).size();
        pos = line.end;

        const std::string_view raw = text.substr(line.begin, line.textEnd - line.begin);
        const std::string_view t = trim(raw);
        line.blank = t.empty();
        if (t.empty() || t.front() == ';') {
            // blank or comment
        } else if (t.front() == '[') {
            const std::size_t close = t.rfind(']');
            line.kind = LineKind::Section;
            line.name = trim(close == std::string_view::npos || close == 0 ? t.substr(1)
                                                                           : t.substr(1, close - 1));
        } else if (const std::size_t eq = raw.find('='); eq != std::string_view::npos) {
            line.name = trim(raw.substr(0, eq));
            if (!line.name.empty()) {
                line.kind = LineKind::Key;
                const std::string_view value = trim(raw.substr(eq + 1));
                line.valueBegin = value.empty() ? line.textEnd
                                                : static_cast<std::size_t>(value.data() - text.data());
                line.valueEnd = line.valueBegin + value.size();
            }
        }
        lines.push_back(line);
    }
    return lines;
}

struct Lookup {
    int keyLine = -1;         // the key's line, when found
    int sectionLastLine = -1; // last non-blank line of the first matching section
};

// Sections of the same name count as one, in file order; the first
// occurrence of the key wins, for reads and writes alike.
Lookup find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Lookup found;
    bool inSection = false;
    bool firstSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == LineKind::Section) {
            inSection = sameName(line.name, section);
            firstSection = inSection && found.sectionLastLine < 0;
            if (firstSection) found.sectionLastLine = static_cast<int>(i);
            continue;
        }
        if (!inSection) continue;
        if (firstSection && !line.blank) found.sectionLastLine = static_cast<int>(i);
        if (line.kind == LineKind::Key && sameName(line.name, key)) {
            found.keyLine = static_cast<int>(i);
            return found;
        }
    }
    return found;
}

// Quotes around a whole value are not part of it, as the profile functions
// have always read it.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// Every value the file holds, by lower-case section and key, as reads find
// them: sections of one name count as one, the first occurrence of a key
// wins.
using Values = std::map<std::pair<std::string, std::string>, std::string>;

std::string asciiLowerCopy(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = asciiLower(c);
    return out;
}

Values valuesOf(std::string_view text) {
    Values values;
    bool inSection = false;
    std::string current;
    for (const Line& line : parseLines(text)) {
        if (line.kind == LineKind::Section) {
            current = asciiLowerCopy(line.name);
            inSection = true;
        } else if (line.kind == LineKind::Key && inSection) {
            values.emplace(std::make_pair(current, asciiLowerCopy(line.name)),
                           std::string(unquote(text.substr(line.valueBegin, line.valueEnd - line.valueBegin))));
        }
    }
    return values;
}

// A value as it is written so that it reads back as given: blanks at its
// ends, or quotes around it, would otherwise be taken off by a read.
std::string writtenForm(const std::string& value) {
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    if (trim(value).size() == value.size() && !quoted) return value;
    return "\"" + value + "\"";
}

bool usableName(const std::string& s) {
    return !s.empty() && s.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos &&
           trim(s).size() == s.size();
}

std::optional<std::string> storedValue(const std::string& path, const std::string& section,
                                       const std::string& key) {
    if (section.empty() || key.empty()) return std::nullopt;
    const std::optional<Bytes> file = readWholeFile(path, kMaxFileBytes);
    if (!file) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
    const std::vector<Line> lines = parseLines(text);
    const Lookup found = find(lines, section, key);
    if (found.keyLine < 0) return std::nullopt;
    const Line& line = lines[static_cast<std::size_t>(found.keyLine)];
    return std::string(unquote(text.substr(line.valueBegin, line.valueEnd - line.valueBegin)));
}

// A value as getInt reads it.
int intOfValue(const std::optional<std::string>& stored, int defaultValue) {
    if (!stored) return defaultValue;
    std::string_view s = trim(*stored);
    // An empty value reads like a missing key. A value that is there but
    // starts with no number is worth 0, not the default: "sound=on" must
    // leave the sound off, as every value but 1 does.
    if (s.empty()) return defaultValue;
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long magnitude = 0;
    std::size_t digits = 0;
    for (; digits < s.size() && s[digits] >= '0' && s[digits] <= '9'; ++digits) {
        // Saturate early: anything past INT_MAX + 1 clamps the same way.
        if (magnitude <= static_cast<long long>(INT_MAX) + 1) magnitude = magnitude * 10 + (s[digits] - '0');
    }
    if (digits == 0) return 0;
    const long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

GbkText ProfileFile::getString(const std::string& section, const std::string& key,
                               const GbkText& defaultValue) const {
    std::string value;
    if (std::optional<std::string> stored = storedValue(path_, section, key)) {
        value = std::move(*stored);
    } else {
        // Trailing blanks of a default are dropped, as the profile functions do.
        value = defaultValue;
        while (!value.empty() && isBlank(value.back())) value.pop_back();
    }
    if (value.size() > kMaxValueBytes) value.resize(kMaxValueBytes);
    return value;
}

int ProfileFile::getInt(const std::string& section, const std::string& key, int defaultValue) const {
    return intOfValue(storedValue(path_, section, key), defaultValue);
}

ProfileFile::Snapshot ProfileFile::snapshot() const {
    Snapshot snapshot;
    if (const std::optional<Bytes> file = readWholeFile(path_, kMaxFileBytes))
        snapshot.values_ = valuesOf(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
    return snapshot;
}

int ProfileFile::Snapshot::getInt(const std::string& section, const std::string& key, int defaultValue) const {
    const auto it = values_.find({asciiLowerCopy(section), asciiLowerCopy(key)});
    return intOfValue(it == values_.end() ? std::nullopt : std::optional<std::string>(it->second), defaultValue);
}

bool ProfileFile::writeString(const std::string& section, const std::string& key,
                              const GbkText& value) {
    // Refuse what could not be read back as written, or would break the
    // file's line structure.
    if (!usableName(section) || section.find(']') != std::string::npos || section.front() == '[' ||
        !usableName(key) || key.find('=') != std::string::npos || key.front() == ';' ||
        key.front() == '[' ||
        value.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos ||
        path_.empty() || path_.find('\0') != std::string::npos) {
        return false;
    }

    std::string text;
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0) {
        // An existing file that cannot be read is never replaced: that
        // would lose every other setting.
        const std::optional<Bytes> file = readWholeFile(path_, kMaxFileBytes);
        if (!file) return false;
        text.assign(file->begin(), file->end());
    } else if (errno != ENOENT) {
        return false;
    }

    const std::size_t firstBreak = std::min(text.find_first_of("\r\n"), text.size());
    const std::string eol = firstBreak < text.size() ? std::string(lineBreakAt(text, firstBreak)) : "\n";
    const std::vector<Line> lines = parseLines(text);
    const Lookup found = find(lines, section, key);
    const std::string written = writtenForm(value);
    Values expected = valuesOf(text);

    if (found.keyLine >= 0) {
        // The key's spelling and the blanks around '=' stay as they were.
        const Line& line = lines[static_cast<std::size_t>(found.keyLine)];
        text.replace(line.valueBegin, line.textEnd - line.valueBegin, written);
    } else if (found.sectionLastLine >= 0) {
        const Line& last = lines[static_cast<std::size_t>(found.sectionLastLine)];
        std::string insert = key + "=" + written + eol;
        if (last.end == last.textEnd) insert = eol + insert;  // last line had no line ending
        text.insert(last.end, insert);
    } else {
        if (!lines.empty() && lines.back().end == lines.back().textEnd) text += eol;
        if (!lines.empty() && !lines.back().blank) text += eol;
        text += "[" + section + "]" + eol + key + "=" + written + eol;
    }

    // The new text must read back with this value and every other value as
    // it was; a file in which that fails is left as it is.
    expected[{asciiLowerCopy(section), asciiLowerCopy(key)}] = value;
    if (valuesOf(text) != expected) return false;
    const Bytes bytes(text.begin(), text.end());
    return writeWholeFile(path_, bytes) && readWholeFile(path_, kMaxFileBytes) == bytes;
}

}  // namespace tarrik
