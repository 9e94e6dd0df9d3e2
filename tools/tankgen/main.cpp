// reefwick-tankgen: writes the bundled tanks (and the application icon) so
// that a fresh install has something to show.
//
//   reefwick-tankgen OUTDIR [--icons DIR]
//   reefwick-tankgen --preview OUT.png WxH [--tank tetra|reef] [--light-off] [--seed N] [--frames N]
//                    (the tank as the saver shows it on a WxH screen, rendered by the system itself)
//   reefwick-tankgen --sheets DIR     (sprite files and accessories as PNG, for looking)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "preview.h"
#include "sprite_sheet.h"
#include "tank_builder.h"

namespace {

// The names written last time, so that files the generator no longer makes
// are removed and never installed; nothing else in the folder is touched.
constexpr char kManifest[] = ".tankgen-files";

// Reads the list left by the previous run, so it has to run before WriteAll rewrites that list.
// Names still being made are kept; names with a slash or a leading dot are passed over, which
// keeps the removal to plain files named directly in this folder. Without a list the loop does
// nothing.
void RemoveStale(const std::filesystem::path& dir, const tankgen::FileSet& files) {
  std::ifstream in(dir / kManifest);
  std::string name;
  while (std::getline(in, name)) {
    if (name.empty() || files.count(name) || name.find('/') != std::string::npos || name[0] == '.') continue;
    // Errors are dropped on purpose: a listed file may already be gone.
    std::error_code ec;
    std::filesystem::remove(dir / name, ec);
  }
}

// Stale files go first, then the new ones are written, and the list comes last. The first file
// that fails ends the run with false, and the old list then stays in place.
bool WriteAll(const std::filesystem::path& dir, const tankgen::FileSet& files) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "reefwick-tankgen: cannot create %s\n", dir.string().c_str());
    return false;
  }
  RemoveStale(dir, files);
  for (const auto& [name, bytes] : files) {
    std::filesystem::path p = dir / name;
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "reefwick-tankgen: cannot write %s\n", p.string().c_str());
      return false;
    }
  }
  std::ofstream manifest(dir / kManifest, std::ios::trunc);
  for (const auto& entry : files) manifest << entry.first << "\n";
  return bool(manifest);
}

// Returns the exit code 2, so a caller can print the help and leave in one statement; failed
// writes give 1 instead.
int Usage() {
  std::fprintf(stderr,
               "usage: reefwick-tankgen OUTDIR [--icons DIR]\n"
               "       reefwick-tankgen --preview OUT.png WxH [--tank tetra|reef] [--light-off] [--seed N]\n"
               "                        [--frames N]\n"
               "       reefwick-tankgen --sheets DIR\n");
  return 2;
}

int Preview(int argc, char** argv) {
  if (argc < 4) return Usage();
  tankgen::PreviewRequest r;
  r.out = argv[2];
  // Both numbers must be read and lie within 16..8192: 1920x1080 passes, while 1920 alone yields
  // one number and gets the usage text.
  if (std::sscanf(argv[3], "%dx%d", &r.width, &r.height) != 2 || r.width < 16 || r.height < 16 ||
      r.width > 8192 || r.height > 8192) {
    return Usage();
  }
  // An option that takes a value also needs a following argument, which it consumes; as the last
  // word it falls through to the usage text.
  for (int i = 4; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--light-off")) r.light_off = true;
    else if (!std::strcmp(argv[i], "--tank") && i + 1 < argc) r.tank = !std::strcmp(argv[++i], "reef") ? "reef.rwd" : "tetra.rwd";
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) r.seed = std::uint32_t(std::strtoul(argv[++i], nullptr, 10));
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) r.frames = std::strtol(argv[++i], nullptr, 10);
    else return Usage();
  }
  // WriteAll is handed over as the writer, so the preview's folder is filled by the same code as a
  // real output folder.
  return tankgen::WritePreview(r, tankgen::BuildTankFiles(), WriteAll, std::cerr);
}

// Writes one PNG per sprite file, picture and mask of both tanks. Each write is attempted even
// after an earlier one failed, because &= does not short-circuit, and a single failure makes the
// exit code 1.
int Sheets(const char* dir) {
  std::filesystem::create_directories(dir);
  bool ok = true;
  for (const tankgen::Tank& t : {tankgen::FreshwaterTank(), tankgen::MarineTank()}) {
    for (const tankgen::KindArt& k : t.kinds) {
      ok &= rw::gfx::WritePng(tankgen::BuildSpriteFile(k.variants, 0, k.shimmer, k.size).image,
                              std::string(dir) + "/" + k.name + ".png");
      // Only the upward sheet is written for looking; down_file plays no part here.
      if (k.up_file)
        ok &= rw::gfx::WritePng(tankgen::BuildSpriteFile(k.variants, k.tilt, k.shimmer, k.size).image,
                                std::string(dir) + "/" + k.name + "u.png");
    }
    for (const tankgen::AccessoryImage& a : t.images) {
      ok &= rw::gfx::WritePng(a.art.picture, std::string(dir) + "/" + a.name + ".png");
      ok &= rw::gfx::WritePng(a.art.mask, std::string(dir) + "/" + a.name + "m.png");
    }
    ok &= rw::gfx::WritePng(t.sand.picture, std::string(dir) + "/" + t.bottom + ".png");
    ok &= rw::gfx::WritePng(t.sand.mask, std::string(dir) + "/" + t.bottom + "m.png");
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (!std::strcmp(argv[1], "--preview")) return Preview(argc, argv);
  if (!std::strcmp(argv[1], "--sheets")) return argc == 3 ? Sheets(argv[2]) : Usage();
  // Other words with a leading dash are refused here, so a mistyped option never becomes the name
  // of the output folder.
  if (argv[1][0] == '-') return Usage();
  const char* icons = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--icons") && i + 1 < argc) icons = argv[++i];
    else return Usage();
  }
  // Writing starts only after the whole command line has been accepted, so a usage error leaves
  // the disk untouched. The icons follow only if the tanks succeeded.
  if (!WriteAll(argv[1], tankgen::BuildTankFiles())) return 1;
  if (icons && !WriteAll(icons, tankgen::BuildIconFiles())) return 1;
  return 0;
}
