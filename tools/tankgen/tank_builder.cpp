/*
 * Turns two tank descriptions into a map from file name to file bytes. A Tank is filled once,
 * pictures included, and then only read: by DataFileText and CharacterText for the text files, and
 * by BuildTankFiles for the images. Base names tie the parts together, since they are written into
 * the data file and also form the map's keys. Tanks and sprite sheets are made on other threads,
 * but the calling thread alone fills the map.
 */
#include "tank_builder.h"

#include <functional>
#include <future>
#include <memory>

#include "tank_music.h"
#include "tank_sound.h"
#include "wav_writer.h"

namespace tankgen {
namespace {

const char kDataHeader[] = "YM's Screen Saver Reefwick";
const char kCharacterHeader[] = "YM's Screen Saver Reefwick Character";

void Line(std::string& s, const std::string& text) {
  s += text;
  s += "\r\n";
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

// Optional entries disappear when their value is empty or zero, while the fish and object lists
// are written even if they have no rows. Values go in as they are, so a comma inside a name or
// title would shift the fields of its row.
std::string DataFileText(const Tank& t) {
  std::string s;
  Line(s, kDataHeader);
  for (const std::string& n : t.notes) Line(s, "; " + n);
  Line(s, "[OPTION]");
  if (t.fish_count > 0) Line(s, "NUMBEROFFISHES=" + std::to_string(t.fish_count));
  if (!t.aeration.empty()) Line(s, "POSOFAIRATION=" + t.aeration);
  if (!t.background.empty()) Line(s, "BITMAPFILE=" + t.background);
  Line(s, "[FISH]");
  // The third field is the number of variants, which is also the number of picture cells
  // BuildSpriteFile stacks in that kind's sheet.
  for (const KindArt& k : t.kinds)
    Line(s, k.name + "," + k.title + "," + std::to_string(k.variants.size()) + "," + std::to_string(k.weight));
  Line(s, "DATA END");
  if (!t.bottom.empty()) {
    Line(s, "[BOTTOM]");
    Line(s, t.bottom);
  }
  if (!t.bubble.empty()) {
    Line(s, "[BUBBLE]");
    Line(s, t.bubble);
  }
  if (!t.food.empty()) {
    Line(s, "[FOOD]");
    Line(s, t.food);
  }
  if (!t.sound.empty()) {
    Line(s, "[SOUND]");
    Line(s, t.sound);
  }
  Line(s, "[OBJECTBMP]");
  for (const AccessoryImage& a : t.images) Line(s, a.name);
  Line(s, "DATA END");
  Line(s, "[OBJECT]");
  // The image number counts from 0 in the order of the [OBJECTBMP] list above. The first tall
  // grass of the freshwater tank becomes "0,BACK,BOTTOM,17,MOVE".
  for (const Placement& p : t.objects)
    Line(s, std::to_string(p.image) + "," + p.layer + "," + p.vertical + "," + std::to_string(p.across) +
                (p.moves ? ",MOVE" : ""));
  Line(s, "DATA END");
  return s;
}

// The values carry no keys, so their order is their meaning: moving or dropping one changes how
// those after it are read. Annotation adds lines starting with a semicolon and leaves the order of
// the values alone.
std::string CharacterText(const Character& c, bool annotated) {
  std::string s;
  Line(s, kCharacterHeader);
  if (!c.extra.empty()) {
    Line(s, "[MOV EXTRA DATA]");
    for (const std::string& e : c.extra) Line(s, e);
    Line(s, "DATA END");
  }
  Line(s, "[MOV DATA]");
  auto value = [&](const char* note, const std::string& v) {
    if (annotated) Line(s, std::string("; ") + note);
    Line(s, v);
  };
  value("turn odds (one in N)", std::to_string(c.turn_odds));
  value("speed across", std::to_string(c.speed_x));
  value("speed up and down", std::to_string(c.speed_y));
  value("water zone", c.zone);
  value("spurt", std::to_string(c.spurt));
  value("food range (fish widths)", std::to_string(c.food_range));
  value("schooling (percent)", std::to_string(c.school_odds));
  value("school distance (fish widths)", std::to_string(c.school_dist));
  value("temper", c.temper);
  return s;
}

Tank FreshwaterTank() {
  Tank t;
  t.file = "tetra.rwd";
  t.notes = {"Reefwick default tank: a planted freshwater aquarium.",
             "Names are relative to this folder."};
  t.fish_count = 26;
  t.aeration = sjis::kRight;
  t.back_image_file = "back.bmp";
  t.background = "back.bmp,STRETCH";
  t.back_image = FreshwaterBackground(1920, 1080);
  t.kinds = FreshwaterKinds();
  t.bottom = "sand";
  t.sand = Sand(640, 110, RiverSand());
  // The accessories get the base colour of the same sand, so the heaps at their feet match the
  // bottom strip.
  const Rgb river = RiverSand().base;
  t.bubble = "bubble";
  t.food = "food";
  t.sound = "pump";
  // Positions in this list are the image numbers used in t.objects, from 0 for vallis to 9 for
  // floaters. Inserting or removing an entry in the middle means renumbering the placements.
  t.images = {
      {"vallis", TallGrass(130, 350, 3, river)},
      {"sword", SwordPlant(230, 280, 5, river)},
      {"grass", TallGrass(100, 220, 8, river)},
      {"rock1", Rock(290, 190, 11, RgbHex(0x8a8274), RgbHex(0x4f7a30), 0.8f, river)},
      {"rock2", Rock(170, 110, 12, RgbHex(0x7a7468), RgbHex(0x5a8236), 0.5f, river)},
      {"rock3", Rock(110, 76, 13, RgbHex(0x9a8a70), RgbHex(0x4f7a30), 0.9f, river)},
      {"pebbles", Pebbles(130, 46, 14, river)},
      {"wood1", Driftwood(430, 250, 21, true, river)},
      {"wood2", Driftwood(230, 115, 22, false, river)},
      {"floaters", FloatingPlants(400, 90, 31)},
  };
  auto at = [](int image, const char* layer, const char* vertical, int across, bool moves = false) {
    return Placement{image, layer, vertical, across, moves};
  };
  // One image may be placed several times, as 0, 4, 5 and 8 are, at no cost in extra files. An
  // across value of 6 is 6/20, or 30 percent of the tank width.
  t.objects = {
      at(9, "BACK", "TOP", 6),          at(3, "BACK", "BOTTOM", 4),      at(7, "BACK", "BOTTOM", 12),
      at(0, "BACK", "BOTTOM", 17, true), at(5, "BACK", "BOTTOM", 9),     at(1, "MIDDLE", "BOTTOM", 8, true),
      at(8, "MIDDLE", "BOTTOM", 14),    at(4, "MIDDLE", "BOTTOM", 1),    at(0, "MIDDLE", "BOTTOM", 2, true),
      at(2, "FRONT", "BOTTOM", 19, true), at(4, "FRONT", "BOTTOM", 16),  at(8, "FRONT", "BOTTOM", 5),
      at(6, "FRONT", "BOTTOM", 10),     at(5, "FRONT", "BOTTOM", 13),
  };
  return t;
}

// Here the background is a colour and not a file name, so back_image and back_image_file stay
// unset. The empty food name makes DataFileText leave out the [FOOD] section.
Tank MarineTank() {
  Tank t;
  t.file = "reef.rwd";
  t.notes = {"A small reef over a plain blue fill.", "Without a [FOOD] section the food is esa.bmp."};
  t.fish_count = 14;
  t.aeration = "CENTER";
  // Colour text: the number's low byte is red, so this is red 10, green 48,
  // blue 78 (hex): a deep blue on which the bubbles show light.
  t.background = "784810";
  t.kinds = MarineKinds();
  t.bottom = "reefsand";
  t.sand = Sand(480, 100, CoralSand());
  const Rgb coral = CoralSand().base;
  t.bubble = "bubble";
  t.sound = "pump";
  // Numbered separately from the other tank: 0 is liverock and 6 is purplecoral, and t.objects
  // below relies on that.
  t.images = {
      {"liverock", Rock(320, 180, 41, RgbHex(0x8a7c74), RgbHex(0xb85a90), 0.55f, coral)},
      {"liverock2", Rock(160, 96, 42, RgbHex(0x7c746c), RgbHex(0x9a4a8a), 0.7f, coral)},
      {"staghorn", BranchCoral(250, 230, 43, RgbHex(0xd88a5a), coral)},
      {"brain", BrainCoral(160, 90, 44, coral)},
      {"anemone", Anemone(210, 190, 45, coral)},
      {"seafan", SeaFan(230, 320, 46, coral)},
      {"purplecoral", BranchCoral(170, 150, 47, RgbHex(0xa868c0), coral)},
  };
  auto at = [](int image, const char* layer, const char* vertical, int across, bool moves = false) {
    return Placement{image, layer, vertical, across, moves};
  };
  t.objects = {
      at(0, "BACK", "BOTTOM", 6),        at(5, "BACK", "BOTTOM", 15, true), at(2, "MIDDLE", "BOTTOM", 11),
      at(4, "MIDDLE", "BOTTOM", 4, true), at(1, "MIDDLE", "BOTTOM", 1),      at(3, "FRONT", "BOTTOM", 14),
      at(1, "FRONT", "BOTTOM", 18),      at(3, "BACK", "BOTTOM", 9),        at(6, "FRONT", "BOTTOM", 7),
      at(4, "FRONT", "BOTTOM", 17, true),
  };
  return t;
}

FileSet BuildTankFiles() {
  // Painting is the slow part and every picture is independent, so each is
  // made by its own task; the file set is the same whatever the order.
  using Task = std::future<std::pair<std::string, Bytes>>;
  std::vector<Task> tasks;
  // The async policy starts the work at once instead of putting it off until get(). The name
  // travels with the bytes, so a result can be stored without knowing which task made it.
  auto later = [&tasks](std::string name, std::function<Bytes()> make) {
    tasks.push_back(std::async(std::launch::async, [name = std::move(name), make = std::move(make)] {
      return std::make_pair(name, make());
    }));
  };
  // The tanks paint their own pictures while they are built; their sprite
  // files get tasks of their own.
  auto tank_tasks = [&](std::shared_ptr<Tank> tank) {
    FileSet now;
    now[tank->file] = ToBytes(DataFileText(*tank));
    if (tank->back_image.valid()) now[tank->back_image_file] = rw::gfx::EncodeBmp24(tank->back_image);
    now[tank->bottom + ".bmp"] = rw::gfx::EncodeBmp24(tank->sand.picture);
    now[tank->bottom + "m.bmp"] = rw::gfx::EncodeBmp8(tank->sand.mask);
    for (const AccessoryImage& a : tank->images) {
      now[a.name + ".bmp"] = rw::gfx::EncodeBmp24(a.art.picture);
      now[a.name + "m.bmp"] = rw::gfx::EncodeBmp8(a.art.mask);
    }
    for (std::size_t i = 0; i < tank->kinds.size(); ++i) {
      const KindArt& k = tank->kinds[i];
      now[k.name + ".rwc"] = ToBytes(CharacterText(k.character, k.name == "tetra"));
      // The tasks outlive this call, so they capture the shared pointer and an index rather than
      // the local reference k. Each copy keeps the Tank alive, and as the tasks just read it they
      // need no lock.
      auto sprite = [tank, i](float sign) {
        return [tank, i, sign] {
          const KindArt& kind = tank->kinds[i];
          return rw::gfx::EncodeBmp24(BuildSpriteFile(kind.variants, sign * kind.tilt, kind.shimmer, kind.size).image);
        };
      };
      // The sign scales the kind's tilt: a tilt of 20 would give 0 for the level sheet, 20 for
      // snout up and -20 for snout down.
      later(k.name + ".bmp", sprite(0));
      if (k.up_file) later(k.name + "u.bmp", sprite(1));
      if (k.down_file) later(k.name + "d.bmp", sprite(-1));
    }
    return now;
  };
  // Both builds are started before either is waited for, so they overlap; calling get() right
  // after the first would make them run one after the other.
  auto fresh = std::async(std::launch::async, [] { return std::make_shared<Tank>(FreshwaterTank()); });
  auto reef = std::async(std::launch::async, [] { return std::make_shared<Tank>(MarineTank()); });
  FileSet files = tank_tasks(fresh.get());
  FileSet marine = tank_tasks(reef.get());
  // insert keeps the entry already there, so on a shared name the freshwater file would win. The
  // assignments below replace instead.
  files.insert(marine.begin(), marine.end());
  // These names must match the base names set in the tanks: both use bubble, the freshwater tank
  // uses food, and the reef tank falls back on esa.
  files["bubble.bmp"] = rw::gfx::EncodeBmp24(BubbleSprite());
  files["food.bmp"] = rw::gfx::EncodeBmp24(FoodSprite(RgbHex(0xc06030)));
  files["esa.bmp"] = rw::gfx::EncodeBmp24(FoodSprite(RgbHex(0x9a7040)));
  files["lightoff.bmp"] = rw::gfx::EncodeBmp8(LightOffPattern());
  files["pump.wav"] = EncodeWav16(PumpAndWaterLoop(8), kTankSoundRate);
  // Repeats the file names set in the two tank functions; renaming a tank means changing this list
  // as well.
  files["RANDOM.RWD"] = ToBytes("tetra.rwd\r\nreef.rwd\r\n");
  // Keeps the order of CalmSongs, which the map would lose because it sorts by name.
  std::string list;
  for (const Song& s : CalmSongs()) {
    files[s.file] = s.midi.Encode();
    list += s.file + "\r\n";
  }
  files["music.lst"] = ToBytes(list);
  // get() waits for its task and rethrows what the task threw, so a failed picture ends the build
  // instead of leaving a gap. Results are stored in queue order, whichever finishes first.
  for (Task& task : tasks) {
    auto [name, bytes] = task.get();
    files[name] = std::move(bytes);
  }
  return files;
}

}  // namespace tankgen
