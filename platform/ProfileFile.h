#pragma once

// The settings file (box.ini): sections and keys, read and written the way
// the game has always used it. Section and key names match without regard
// to ASCII case; values are GBK bytes. Lines are "[section]", "key=value"
// and ";" comments, ending in "\n", "\r\n" or a lone "\r" (the last line
// may have no ending at all). Blanks around names and
// values, and quotes around a whole value, are not part of them. When a
// section name occurs twice the sections count as one, in file order.

#include <map>
#include <string>
#include <utility>

#include "platform/Bytes.h"

namespace tarrik {

class ProfileFile {
public:
    explicit ProfileFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The value, or `defaultValue` when the file, section or key is missing.
    // Read into a 255-byte buffer: a longer value comes back cut to 254 bytes.
    GbkText getString(const std::string& section, const std::string& key,
                      const GbkText& defaultValue) const;
    // The leading decimal number of the value (after blanks, with an optional
    // sign); 0 when the value does not start with one; `defaultValue` when the
    // key is missing or its value is empty. Numbers beyond 32 bits are clamped.
    int getInt(const std::string& section, const std::string& key, int defaultValue) const;
    // Creates the file, the section or the key as needed and keeps every other
    // line as it was; a value with blanks at its ends or quotes around it is
    // written quoted, so that it reads back as given. The file is replaced
    // atomically (temporary file and rename), so a crash never leaves it
    // half written. True only when the new file reads back with this value
    // and every other value as before. False, with the file unchanged, when
    // it cannot be read or written, when that read-back fails, or when the
    // names or the value could not be read back as given (a line break or
    // zero byte anywhere, an empty name, blanks around a name, "=" or a
    // leading ";" or "[" in the key, "[" or "]" in the section).
    bool writeString(const std::string& section, const std::string& key, const GbkText& value);

    // The file read once, for many reads in a row (a score for every level):
    // each read answers as the same read of the file would. A file that
    // cannot be read has no values.
    class Snapshot {
    public:
        int getInt(const std::string& section, const std::string& key, int defaultValue) const;

    private:
        friend class ProfileFile;
        // By ASCII-lower-case section and key.
        std::map<std::pair<std::string, std::string>, std::string> values_;
    };
    Snapshot snapshot() const;

private:
    std::string path_;
};

}  // namespace tarrik
