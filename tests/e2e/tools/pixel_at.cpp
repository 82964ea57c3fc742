// Prints the colour of pixels of an image file, for the end-to-end scripts
// that check what a screenshot shows: "R G B" per point, one line each.
// Usage: pixel_at <image> <x> <y> [<x> <y>...]
#include <QColor>
#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  if (argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: pixel_at <image> <x> <y> [<x> <y>...]\n");
    return 2;
  }
  const QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull()) {
    std::fprintf(stderr, "pixel_at: cannot read %s\n", argv[1]);
    return 1;
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    const int x = std::atoi(argv[i]);
    const int y = std::atoi(argv[i + 1]);
    if (!image.valid(x, y)) {
      std::fprintf(stderr, "pixel_at: (%d, %d) is outside the %d×%d image\n", x, y, image.width(), image.height());
      return 1;
    }
    const QColor colour = image.pixelColor(x, y);
    std::printf("%d %d %d\n", colour.red(), colour.green(), colour.blue());
  }
  return 0;
}
