#include "media/jpeg_layout.hpp"

#include <cstddef>

namespace orbilo::media {
namespace {

unsigned byte_at(const std::string& b, std::size_t at) { return static_cast<unsigned char>(b[at]); }

// SOF0 (baseline), SOF1 (extended) and SOF2 (progressive), all Huffman-coded.
bool is_common_frame(unsigned marker) { return marker == 0xc0 || marker == 0xc1 || marker == 0xc2; }

// Every other SOFn: lossless, hierarchical (differential) or arithmetic-coded.
bool is_uncommon_frame(unsigned marker) {
  return marker >= 0xc3 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// DAC (arithmetic conditioning), DHP and EXP (hierarchical frames).
bool is_uncommon_table(unsigned marker) { return marker == 0xcc || marker == 0xde || marker == 0xdf; }

// The entropy-coded data of a scan ends at the first marker that is neither a
// stuffed zero (FF 00), a restart marker (FF D0..D7) nor fill (FF FF).
std::size_t end_of_scan_data(const std::string& b, std::size_t at) {
  while (at + 1 < b.size()) {
    if (byte_at(b, at) != 0xff) {
      ++at;
      continue;
    }
    unsigned next = byte_at(b, at + 1);
    if (next == 0x00 || (next >= 0xd0 && next <= 0xd7)) at += 2;
    else if (next == 0xff) ++at;
    else return at;
  }
  return b.size();
}

}  // namespace

// Walks the segments by their lengths and each scan's data to the next
// marker. A file that ends early is left to the decoder, which shows what it
// got, as it does for any truncated photo.
bool is_common_jpeg(const std::string& b) {
  if (b.size() < 2 || byte_at(b, 0) != 0xff || byte_at(b, 1) != 0xd8) return false;
  std::size_t at = 2;
  int frames = 0, scans = 0;
  while (at + 1 < b.size()) {
    if (byte_at(b, at) != 0xff) return false;
    unsigned marker = byte_at(b, at + 1);
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xd9) break;  // end of image
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // segments without a length
      at += 2;
      continue;
    }
    if (marker == 0xd8 || is_uncommon_frame(marker) || is_uncommon_table(marker)) return false;
    if (at + 4 > b.size()) break;
    std::size_t length = byte_at(b, at + 2) << 8 | byte_at(b, at + 3);
    if (length < 2) return false;
    if (is_common_frame(marker) && ++frames > 1) return false;
    at += 2 + length;
    if (marker == 0xda) {
      if (frames == 0 || ++scans > jpeg_scans_max) return false;
      at = end_of_scan_data(b, at);
    }
  }
  return true;
}

}  // namespace orbilo::media
