// The bundled tanks: what each holds, and every file they need, made in
// memory so that a run is deterministic and testable without a disk.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bytes.h"
#include "fish_kinds.h"
#include "gfx/gfx.h"
#include "scenery.h"

namespace tankgen {

struct AccessoryImage {
  std::string name;  // base name in [OBJECTBMP]; files name.bmp and namem.bmp
  Masked art;
};

struct Placement {
  int image = 0;
  std::string layer;     // "BACK", "MIDDLE" or "FRONT"
  std::string vertical;  // "TOP", "MIDDLE" or "BOTTOM"
  int across = 10;       // twentieths of the tank width
  bool moves = false;
};

struct Tank {
  std::string file;  // data file name
  std::vector<std::string> notes;  // comment lines
  int fish_count = 0;
  std::string aeration;        // POSOFAIRATION value, "" for none
  std::string background;      // BITMAPFILE value, "" for none
  rw::gfx::Surface back_image;  // the picture BITMAPFILE names, if any
  std::string back_image_file;
  std::vector<KindArt> kinds;
  std::string bottom;        // base name, files bottom.bmp and bottomm.bmp
  Masked sand;
  std::string bubble, food, sound;  // base names; "" leaves the section out
  std::vector<AccessoryImage> images;
  std::vector<Placement> objects;
};

Tank FreshwaterTank();
Tank MarineTank();

using FileSet = std::map<std::string, Bytes>;

// Every file of the tank folder: data files, character files, sprites,
// pictures, masks, the random list, the music list and songs, the sound.
FileSet BuildTankFiles();
// PNG sizes and the .ico of the application icon.
FileSet BuildIconFiles();

// Text helpers (CRLF line ends, as tank authors' files have).
std::string DataFileText(const Tank& t);
std::string CharacterText(const Character& c, bool annotated);

}  // namespace tankgen
