#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/Bytes.h"

namespace tarrik {

// The whole file, or nullopt when it cannot be read, is not a regular file or
// is larger than maxBytes (checked before anything is read).
std::optional<Bytes> readWholeFile(const std::string& path, std::size_t maxBytes);

// Replaces the file's whole content (through a temporary file and a rename,
// keeping the file's permissions). False on failure, with any existing file
// as it was.
bool writeWholeFile(const std::string& path, const Bytes& data);

// Makes a rename or a removal in the directory of `path` durable; the data
// of the files is safe either way.
void syncDirectoryOf(const std::string& path);

// Creates a new empty file beside `path`, named path + ".tmp-<pid>-<n>", to
// be filled and then renamed over `path`. Returns the open descriptor (-1 on
// failure) and sets `tempPath`.
int createTemporaryBeside(const std::string& path, std::string& tempPath);

// Removes the temporary files of `path` (named as createTemporaryBeside
// names them) whose process is no longer running: what a write cut short by
// a crash left behind. Files of running processes, and every other file,
// stay. Returns how many were removed.
int removeStaleTemporaries(const std::string& path);

// True for a regular file of 0 bytes.
bool isEmptyFile(const std::string& path);

// A relative path made absolute against the current directory, for
// messages that name a file; an absolute path as it is.
std::string absolutePath(const std::string& path);

// Renames `from` to `to` only when `to` does not exist. False otherwise.
bool renameNoReplace(const std::string& from, const std::string& to);

// Renames the file to a free name made of its own name, ".damaged-", the
// local date and time ("20261213-172904") and, when that is taken, "-2",
// "-3" and so on. The new path, or empty when it could not be renamed.
std::string moveAside(const std::string& path);

}  // namespace tarrik
