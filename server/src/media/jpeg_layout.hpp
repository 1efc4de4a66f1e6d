#pragma once
#include <string>

namespace orbilo::media {

// A thumbnail needs nothing but the JPEGs cameras, phones and the web write:
// Huffman-coded baseline or progressive frames. Arithmetic coding, lossless
// and hierarchical frames are rare, and they are where decoders have hung
// (an arithmetic-coded file of 191 bytes kept libjpeg busy without end); a
// file with a great many scans makes the decoder pass over the whole picture
// once per scan. Such files are refused before any decoding.
bool is_common_jpeg(const std::string& bytes);

// The standard progressions have 10 scans (colour), 6 (grey) or 18 (CMYK) and
// optimisers add a few; each scan is a pass over every coefficient, so past
// this a 40-megapixel picture would outlast the decoder's time.
constexpr int jpeg_scans_max = 32;

}  // namespace orbilo::media
