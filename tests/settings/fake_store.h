// A settings store in memory that records every open, write and close, so a
// test sees what was written, in which order, in how many key sessions.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace rw::test {

// Holds its values in memory and hands out keys that write back to them. A key keeps a reference
// to the store, so the store must outlive the keys it opened.
class RecordingStore : public platform::SettingsStore {
 public:
  std::map<std::string, std::map<std::string, std::string>> values;  // path -> name -> text
  std::vector<std::string> log;  // "open R path", "set name=value", "commit path", "close path"
  // Makes Open return null before anything is logged, so a refused open leaves no trace in the
  // log.
  bool fail_open = false;
  bool fail_commit = false;

  // Fills in a value directly, bypassing keys and log, so a test's own setup does not show among
  // the recorded writes.
  void Put(std::string_view path, std::string_view name, std::string_view text) {
    values[std::string(path)][std::string(name)] = std::string(text);
  }
  std::optional<std::string> Get(std::string_view path, std::string_view name) const {
    const auto p = values.find(std::string(path));
    if (p == values.end()) return std::nullopt;
    const auto v = p->second.find(std::string(name));
    if (v == p->second.end()) return std::nullopt;
    return v->second;
  }
  // Picks the log entries that begin with "set " and strips those four characters, so "set a=1"
  // gives "a=1". Writes whose commit failed are included.
  std::vector<std::string> Sets() const {
    std::vector<std::string> out;
    for (const std::string& l : log) {
      if (l.rfind("set ", 0) == 0) out.push_back(l.substr(4));
    }
    return out;
  }

  std::unique_ptr<platform::SettingsKey> Open(std::string_view path, platform::KeyAccess access) override {
    if (fail_open) return nullptr;
    const bool write = access == platform::KeyAccess::Write;
    log.push_back(std::string(write ? "open W " : "open R ") + std::string(path));
    return std::make_unique<Key>(*this, std::string(path), write);
  }

 private:
  class Key : public platform::SettingsKey {
   public:
    Key(RecordingStore& s, std::string path, bool write) : m_s(s), m_path(std::move(path)), m_write(write) {}
    ~Key() override {
      // Writes that are still pending are committed on closing, so the log reads set, commit,
      // close. After an explicit Commit nothing is pending and no second commit is logged.
      Commit();
      m_s.log.push_back("close " + m_path);
    }
    bool Commit() override {
      // With nothing pending the call succeeds unlogged, even while fail_commit is set.
      if (m_pending.empty()) return true;
      m_s.log.push_back("commit " + m_path);
      if (!m_s.fail_commit) {
        for (const auto& [n, v] : m_pending) m_s.Put(m_path, n, v);
      }
      // Cleared after a failure too: the writes are lost, and a second Commit finds nothing
      // pending and returns true.
      m_pending.clear();
      return !m_s.fail_commit;
    }
    std::optional<std::string> Query(std::string_view name) override {
      if (m_write) return std::nullopt;
      return m_s.Get(m_path, name);
    }
    // Logs at once but only queues the value; Get does not see it before the commit. Pending pairs
    // are applied in order, so the last one for a name wins. A key opened for reading refuses and
    // logs nothing.
    bool Set(std::string_view name, std::string_view value) override {
      if (!m_write) return false;
      m_s.log.push_back("set " + std::string(name) + "=" + std::string(value));
      m_pending.emplace_back(std::string(name), std::string(value));
      return true;
    }

   private:
    RecordingStore& m_s;
    std::string m_path;
    bool m_write;
    std::vector<std::pair<std::string, std::string>> m_pending;
  };
};

class FixedFiles : public platform::Files {
 public:
  FixedFiles(std::string cur, std::string tanks) : m_cur(std::move(cur)), m_tanks(std::move(tanks)) {}
  std::string CurrentDirectory() const override { return m_cur; }
  std::string TankDirectory() const override { return m_tanks; }

 private:
  std::string m_cur;
  std::string m_tanks;
};

}  // namespace rw::test
