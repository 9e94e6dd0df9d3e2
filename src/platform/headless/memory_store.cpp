/*
 * Keeps settings in a two-level map, by lower-cased path and then lower-cased value name. A write
 * key gathers values in its own map and hands them over in Commit, while a query goes straight to
 * the store, so it sees what other keys have committed but nothing they still hold pending.
 */
#include "platform/headless/memory_store.h"

#include "platform/platform.h"

namespace rw::headless {

namespace {

std::string Fold(std::string_view s) { return platform::ToLowerAscii(s); }

}  // namespace

class MemorySettingsStore::Key final : public platform::SettingsKey {
 public:
  Key(MemorySettingsStore& store, std::string path, platform::KeyAccess access)
      : store_(store), path_(std::move(path)), access_(access) {}
  // The result is lost here, so a caller that must know whether the write worked has to call
  // Commit before closing the key.
  ~Key() override { Commit(); }

  std::optional<std::string> Query(std::string_view name) override {
    if (access_ == platform::KeyAccess::Write) return std::nullopt;
    return store_.Get(path_, name);
  }

  bool Set(std::string_view name, std::string_view value) override {
    if (access_ != platform::KeyAccess::Write || !platform::ValidValueName(name)) return false;
    Value& v = pending_[Fold(name)];
    // Setting "Volume" and then "VOLUME" leaves one entry, named "Volume", with the second value.
    if (v.name.empty()) v.name = std::string(name);
    v.value = std::string(value);
    return true;
  }

  bool Commit() override {
    if (pending_.empty()) return true;
    const bool ok = !store_.writes_fail_;
    if (ok) store_.Commit(path_, pending_);
    // Pending values are dropped on failure too, so the destructor does not retry them and a
    // second Commit returns true with nothing to do.
    pending_.clear();
    return ok;
  }

 private:
  MemorySettingsStore& store_;
  std::string path_;
  platform::KeyAccess access_;
  std::map<std::string, Value> pending_;
};

std::unique_ptr<platform::SettingsKey> MemorySettingsStore::Open(std::string_view path, platform::KeyAccess access) {
  if (open_fails_ || !platform::ValidKeyPath(path)) return nullptr;
  return std::make_unique<Key>(*this, std::string(path), access);
}

void MemorySettingsStore::Commit(std::string_view path, const std::map<std::string, Value>& values) {
  for (const auto& [folded, v] : values) Put(path, v.name, v.value);
  // Counts once per batch, however many values it holds; a direct Put is not counted.
  ++commits_;
}

std::optional<std::string> MemorySettingsStore::Get(std::string_view path, std::string_view name) const {
  auto k = keys_.find(Fold(path));
  if (k == keys_.end()) return std::nullopt;
  auto v = k->second.values.find(Fold(name));
  if (v == k->second.values.end()) return std::nullopt;
  return v->second.value;
}

void MemorySettingsStore::Put(std::string_view path, std::string_view name, std::string_view value) {
  KeyValues& k = keys_[Fold(path)];
  if (k.path.empty()) k.path = std::string(path);
  Value& v = k.values[Fold(name)];
  if (v.name.empty()) v.name = std::string(name);
  v.value = std::string(value);
}

bool MemorySettingsStore::Erase(std::string_view path, std::string_view name) {
  auto k = keys_.find(Fold(path));
  return k != keys_.end() && k->second.values.erase(Fold(name)) > 0;
}

std::map<std::string, std::map<std::string, std::string>> MemorySettingsStore::Snapshot() const {
  std::map<std::string, std::map<std::string, std::string>> out;
  for (const auto& [folded, k] : keys_) {
    // A path whose values were all erased still appears, with an empty map.
    auto& values = out[k.path];
    for (const auto& [fn, v] : k.values) values[v.name] = v.value;
  }
  return out;
}

}  // namespace rw::headless
