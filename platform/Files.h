#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/Bytes.h"

namespace tarrik {

// The whole file, or nullopt when it cannot be read or is larger than maxBytes.
std::optional<Bytes> readWholeFile(const std::string& path, std::size_t maxBytes);

// Replaces the file's whole content (through a temporary file and a rename).
bool writeWholeFile(const std::string& path, const Bytes& data);

}  // namespace tarrik
