// Opening the settings key and reading or writing one value in its stored form.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/base.h"
#include "settings/settings.h"

namespace rw {

namespace {

// The stored text when it fits the read buffer (with room for its NUL).
std::optional<std::string> QueryFitting(platform::SettingsKey* key, std::string_view name) {
  // A null key counts as a missing value, so callers can pass on a failed open unchecked and still
  // get their defaults.
  if (key == nullptr) return std::nullopt;
  std::optional<std::string> text = key->Query(name);
  // The whole stored length counts, including bytes after an embedded NUL: 510 bytes pass, while
  // 511 give nothing rather than a shortened text.
  if (!text || text->size() >= kValueReadCapacity) return std::nullopt;
  return text;
}

std::int32_t ToInt32(long v) { return ClampToInt(v); }

}  // namespace

SettingsKeyPtr OpenSettingsKey(platform::SettingsStore& store, std::string_view path, int mode) {
  if (mode == kKeyWrite) return store.Open(path, platform::KeyAccess::Write);
  if (mode == kKeyRead) return store.Open(path, platform::KeyAccess::Read);
  return nullptr;
}

std::int32_t ReadIntValue(platform::SettingsKey* key, std::string_view name, std::int32_t def) {
  std::optional<std::string> text = QueryFitting(key, name);
  if (!text) return def;
  // A NUL ends the text, as it would in the read buffer.
  std::string_view s(*text);
  // Without a NUL, find gives npos and substr keeps the whole text.
  s = s.substr(0, s.find('\0'));
  return ToInt32(ParseLong(s));
}

int ReadBoolValue(platform::SettingsKey* key, std::string_view name, int def) {
  std::optional<std::string> text = QueryFitting(key, name);
  if (!text) return def;
  std::string_view s(*text);
  s = s.substr(0, s.find('\0'));
  // Text that is present but has no digits gives 0, even where the default is 1.
  return ParseLong(s) != 0 ? 1 : 0;
}

std::string ReadStringValue(platform::SettingsKey* key, std::string_view name, std::string_view def) {
  std::optional<std::string> text = QueryFitting(key, name);
  if (!text) return std::string(def);
  return text->substr(0, text->find('\0'));
}

bool CloseSettingsKey(SettingsKeyPtr& key) {
  if (key == nullptr) return false;
  // The result is taken before the key is released; a failed commit releases it too, so a retry
  // needs a newly opened key.
  const bool ok = key->Commit();
  key.reset();
  return ok;
}

bool WriteIntValue(platform::SettingsKey* key, std::string_view name, std::int32_t value) {
  return key != nullptr && key->Set(name, std::to_string(value));
}

bool WriteStringValue(platform::SettingsKey* key, std::string_view name, std::string_view text) {
  return key != nullptr && key->Set(name, text);
}

std::uint32_t ParseHexColor(std::string_view text) {
  std::uint32_t value = 0;
  for (char ch : text) {
    // The byte as the stored files' platform sees a char: signed.
    const int c = static_cast<signed char>(static_cast<unsigned char>(ch));
    // 'f' is 102 - 87 = 15, so "1f" gives 1 * 16 + 15 = 31. 'A' is 65 - 87 = -22. Bytes from 0x80
    // up are negative here and take the first branch.
    const int raw = c <= '9' ? c - 48 : c - 87;
    const auto d = static_cast<std::int8_t>(static_cast<std::uint8_t>(raw & 0xff));
    // Widening with the sign first makes a negative digit subtract: "1A" gives 16 - 22, which
    // wraps to 0xfffffffa.
    value = value * 16u + static_cast<std::uint32_t>(static_cast<std::int32_t>(d));
  }
  return value;
}

std::string FormatHexColor(std::uint32_t value) {
  // The loop below would leave 0 as an empty text.
  if (value == 0) return "0";
  std::string out;
  while (value != 0) {
    // Digits come lowest first, so each goes in front: 0x1f builds "f", then "1f".
    out.insert(out.begin(), HexDigitChar(value & 0xf));
    value >>= 4;
  }
  return out;
}

const SettingDef* FindSetting(std::string_view name) {
  for (const SettingDef& d : kSaverSettings) {
    // Points into the constant table, so the caller must not free it.
    if (d.name == name) return &d;
  }
  return nullptr;
}

std::int32_t ReadSetting(platform::SettingsKey* key, const SettingDef& def) {
  if (def.form == ValueForm::Flag) return ReadBoolValue(key, def.name, def.intDefault);
  return ReadIntValue(key, def.name, def.intDefault);
}

std::string ReadTextSetting(platform::SettingsKey* key, const SettingDef& def) {
  // A colour comes back as its text, not yet decoded by ParseHexColor.
  return ReadStringValue(key, def.name, def.textDefault);
}

}  // namespace rw
