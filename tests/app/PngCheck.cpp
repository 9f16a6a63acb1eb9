// Checks that a PNG is a drawn picture: the expected size and more than a few colours.
// Usage: gb_png_check FILE WIDTH HEIGHT
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gb_png_check FILE WIDTH HEIGHT\n");
    return 2;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) {
    std::fprintf(stderr, "%s: not a readable PNG (%s)\n", argv[1], image.message);
    return 1;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "%s: cannot be decoded (%s)\n", argv[1], image.message);
    return 1;
  }
  unsigned wantW = static_cast<unsigned>(std::atoi(argv[2]));
  unsigned wantH = static_cast<unsigned>(std::atoi(argv[3]));
  if (image.width != wantW || image.height != wantH) {
    std::fprintf(stderr, "%s: %ux%u, expected %ux%u\n", argv[1], image.width, image.height, wantW, wantH);
    return 1;
  }
  std::set<unsigned> colours;
  for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
    colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
  }
  // A cleared or single-colour frame has a handful; a drawn arena has hundreds.
  if (colours.size() < 64) {
    std::fprintf(stderr, "%s: only %zu colours; nothing seems drawn\n", argv[1], colours.size());
    return 1;
  }
  std::printf("%s: %ux%u, %zu colours\n", argv[1], image.width, image.height, colours.size());
  return 0;
}
