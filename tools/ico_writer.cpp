//===- tools/ico_writer.cpp - An XPM image as a Windows icon file ---------===//
#include "tools/ico_writer.h"

#include <cstdint>
#include <map>
#include <sstream>
#include <string_view>

namespace brisko::tools {

namespace {

// The defaults make a fully transparent black. ParseColour gives an alpha of either 0 or 255, and
// the mask later tests for exactly 0.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Writes `colour` only when it returns true. Colour names other than None are refused: "grey" has
// a length that passes but no '#'.
bool ParseColour(const std::string& value, Rgba& colour) {
  if (value == "None" || value == "none") {
    colour = Rgba{};
    return true;
  }
  if (value.size() != 4 && value.size() != 7) return false;
  if (value[0] != '#') return false;
  // Hex digits per channel: 1 for #RGB, 2 for #RRGGBB.
  const std::size_t digits = (value.size() - 1) / 3;
  std::uint8_t parts[3];
  for (int i = 0; i < 3; ++i) {
    const std::string part = value.substr(1 + i * digits, digits);
    // std::stoul would take a sign or leading blanks and throws when it finds no digit, so the
    // digits are checked first.
    if (part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    const unsigned number = static_cast<unsigned>(std::stoul(part, nullptr, 16));
    // One digit is doubled to fill the byte: 8 becomes 8 * 17 = 136 (0x88), F becomes 255.
    parts[i] = static_cast<std::uint8_t>(digits == 1 ? number * 17 : number);
  }
  colour = Rgba{parts[0], parts[1], parts[2], 255};
  return true;
}

// Low byte first, as the icon format needs, whatever the byte order of the host.
void Put16(std::vector<unsigned char>& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// One image of an icon file: its BITMAPINFOHEADER, colours and mask.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> data;
};

// The array carries no length, so `xpm` must really hold 1 + colours + height strings. A failure
// sets `error` and returns an empty image; success leaves `error` untouched, so the caller clears
// it beforehand.
IconImage ImageFromXpm(const char* const* xpm, std::string& error) {
  int width = 0, height = 0, colours = 0, charsPerPixel = 0;
  std::istringstream values(xpm[0]);
  if (!(values >> width >> height >> colours >> charsPerPixel) || width <= 0 || height <= 0 || width > 256 ||
      height > 256 || colours <= 0 || charsPerPixel <= 0) {
    error = "XPM values line not read";
    return {};
  }
  // The transparent comparator std::less<> lets the pixel loop look up a string_view without
  // building a string for each pixel.
  std::map<std::string, Rgba, std::less<>> palette;
  for (int i = 1; i <= colours; ++i) {
    const std::string line = xpm[i];
    if (line.size() < static_cast<std::size_t>(charsPerPixel)) {
      error = "XPM colour line too short";
      return {};
    }
    // The pixel code is cut off by count, not read as a word, because a blank is a valid code
    // character.
    std::istringstream keys(line.substr(static_cast<std::size_t>(charsPerPixel)));
    std::string key, value;
    Rgba colour;
    bool found = false;
    while (keys >> key >> value) {
      if (key != "c") continue;
      found = ParseColour(value, colour);
      break;
    }
    if (!found) {
      error = "XPM colour not read: " + line;
      return {};
    }
    // A code defined twice keeps its last colour.
    palette[line.substr(0, static_cast<std::size_t>(charsPerPixel))] = colour;
  }

  // BITMAPINFOHEADER, the colour rows and the mask rows, both bottom-up;
  // the header's height counts both halves.
  const std::uint32_t maskStride = ((static_cast<std::uint32_t>(width) + 31) / 32) * 4;
  // For 32 x 32: 4096 bytes of colour plus 32 mask rows of 4 bytes, 4224 in all. Mask rows are
  // padded to 4 bytes, so a width of 33 takes 8.
  const std::uint32_t imageSize =
      static_cast<std::uint32_t>(width * height * 4) + maskStride * static_cast<std::uint32_t>(height);
  IconImage icon{width, height, {}};
  std::vector<unsigned char>& image = icon.data;
  Put32(image, 40);
  Put32(image, static_cast<std::uint32_t>(width));
  Put32(image, static_cast<std::uint32_t>(height * 2));
  Put16(image, 1);  // planes
  Put16(image, 32); // bits per pixel
  Put32(image, 0);  // BI_RGB
  Put32(image, imageSize);
  // Resolution and palette counts, unused here; these 16 bytes complete the 40 announced at the
  // start.
  for (int i = 0; i < 4; ++i) Put32(image, 0);
  // Decoded top-down first, since the colour and the mask passes each walk the rows from the
  // bottom.
  std::vector<Rgba> pixels(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    const std::string_view row = xpm[1 + colours + y];
    if (row.size() < static_cast<std::size_t>(width * charsPerPixel)) {
      error = "XPM pixel row too short";
      return {};
    }
    for (int x = 0; x < width; ++x) {
      const auto found = palette.find(row.substr(static_cast<std::size_t>(x * charsPerPixel),
                                                 static_cast<std::size_t>(charsPerPixel)));
      if (found == palette.end()) {
        error = "XPM pixel of no colour";
        return {};
      }
      pixels[static_cast<std::size_t>(y * width + x)] = found->second;
    }
  }
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      const Rgba& p = pixels[static_cast<std::size_t>(y * width + x)];
      image.insert(image.end(), {p.b, p.g, p.r, p.a});
    }
  for (int y = height - 1; y >= 0; --y) {
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Padding bits stay 0.
    std::vector<unsigned char> mask(maskStride, 0);
    for (int x = 0; x < width; ++x)
      if (pixels[static_cast<std::size_t>(y * width + x)].a == 0)
        mask[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
    image.insert(image.end(), mask.begin(), mask.end());
  }

  return icon;
}

} // namespace

// One bad image drops the whole file. `error` is cleared first because its being empty is what
// tells success after each image.
std::vector<unsigned char> IcoFromXpms(const std::vector<const char* const*>& xpms, std::string& error) {
  error.clear();
  std::vector<IconImage> images;
  for (const char* const* xpm : xpms) {
    images.push_back(ImageFromXpm(xpm, error));
    if (!error.empty()) return {};
  }
  if (images.empty()) {
    error = "no image";
    return {};
  }
  // ICONDIR and an ICONDIRENTRY for each image (256 is written as 0); the
  // images follow the directory in its order.
  std::vector<unsigned char> file;
  Put16(file, 0);
  Put16(file, 1); // icon
  Put16(file, static_cast<unsigned>(images.size()));
  // Data starts after the 6-byte header and 16 bytes per entry: with two images at 38, and after a
  // 32 x 32 first one (40 + 4224 bytes) the second is at 4302.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const IconImage& image : images) {
    file.push_back(static_cast<unsigned char>(image.width & 0xFF));
    file.push_back(static_cast<unsigned char>(image.height & 0xFF));
    file.push_back(0); // no palette
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(image.data.size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(image.data.size());
  }
  // Must keep the order of the loop above, which computed the offsets from it.
  for (const IconImage& image : images) file.insert(file.end(), image.data.begin(), image.data.end());
  return file;
}

} // namespace brisko::tools
