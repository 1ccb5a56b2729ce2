#pragma once

// Whether a picture file is there whole. Decoders forgive a file cut short:
// a GIF, JPEG or BMP missing its end decodes all the same, its missing part
// drawn black or grey. The game keeps pictures in its store and draws them
// on every cell, so it takes a picture only when the file's own structure
// says that every byte of it is there.

#include "platform/Bytes.h"

namespace tarrik {

// For GIF, PNG, JPEG, BMP and ICO/CUR files: true when the structure is
// complete (a GIF up to its trailer, a PNG up to its end chunk, a JPEG up
// to its end marker, a BMP's pixels, every image an icon lists). Other
// formats, which this cannot judge, are taken as complete.
bool pictureFileIsComplete(const Bytes& file);

// The kind of picture file the first bytes say, as image readers name the
// formats ("gif", "png", "jpeg", "bmp", "ico", "cur"); null for any other.
// Told the format, a reader need not ask every decoder it has whether it
// knows the file, which loads each of them.
const char* pictureFormatOf(const Bytes& file);

}  // namespace tarrik
