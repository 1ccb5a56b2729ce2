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

}  // namespace tarrik
