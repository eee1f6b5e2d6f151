// zentrel4-icons: writes the program's icon as PNG files for the desktop's icon theme,
// OUTDIR/<N>x<N>/apps/zentrel4.png for every size N given (multiples of 16). Run at build
// time; the files are installed into share/icons/hicolor/.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "icon_art.h"

namespace {

// An RGBA PNG of the canvas, key pixels fully transparent. Written to a temporary name and
// renamed, so a failed run leaves no half file that the build would take for finished.
bool WritePng(const zentrel::demo::Canvas& c, const std::filesystem::path& path, std::string& error) {
  const std::string tmp = path.string() + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    error = "cannot create " + tmp;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<size_t>(c.width()) * 4);
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, c.width(), c.height(), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < c.height(); ++y) {
      for (int x = 0; x < c.width(); ++x) {
        const zentrel::demo::Colour p = c.Get(x, y);
        const bool clear = p == zentrel::demo::kKey;
        png_byte* o = &row[static_cast<size_t>(x) * 4];
        o[0] = clear ? 0 : static_cast<png_byte>(p >> 16);
        o[1] = clear ? 0 : static_cast<png_byte>(p >> 8);
        o[2] = clear ? 0 : static_cast<png_byte>(p);
        o[3] = clear ? 0 : 255;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (std::fclose(f) != 0) ok = false;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zentrel4-icons OUTDIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 16 || size > 1024 || size % 16 != 0) {
      std::fprintf(stderr, "zentrel4-icons: the size '%s' is not a multiple of 16 from 16 to 1024\n", argv[i]);
      return 2;
    }
    const std::string n = std::to_string(size);
    const std::filesystem::path folder = out / (n + "x" + n) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    if (ec || !WritePng(zentrel::icon::PaintIcon(static_cast<int>(size)), folder / "zentrel4.png", error)) {
      std::fprintf(stderr, "zentrel4-icons: %s\n", ec ? ec.message().c_str() : error.c_str());
      return 1;
    }
  }
  return 0;
}
