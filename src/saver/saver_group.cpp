// The saver windows of several monitors: they end together, and the
// program's loop ends after the last of them.
#include <algorithm>

#include "saver/saver.h"

namespace rw {

void SaverGroup::Add(CSaverWnd& saver) {
  if (std::find(m_members.begin(), m_members.end(), &saver) == m_members.end()) {
    m_members.push_back(&saver);
  }
}

bool SaverGroup::Asking() const {
  return std::any_of(m_members.begin(), m_members.end(), [](const CSaverWnd* m) { return m->asking(); });
}

void SaverGroup::Forget(CSaverWnd& saver) {
  m_members.erase(std::remove(m_members.begin(), m_members.end(), &saver), m_members.end());
}

void SaverGroup::Leave(CSaverWnd& saver) {
  const std::size_t before = m_members.size();
  Forget(saver);
  if (m_members.size() == before) return;
  if (m_members.empty()) {
    m_host.loop().Quit(m_nExitCode);
    return;
  }
  // Gone by other means than the group's end (the desktop took it): the
  // others follow through their own close, after this handler.
  if (!m_bEnding) {
    for (CSaverWnd* m : m_members) {
      if (platform::Window* w = m->window()) {
        w->Post(kMsgClose);
        break;
      }
    }
  }
}

void SaverGroup::EndAll(platform::Window& sender) {
  // The members' destruction drops their hold on the group.
  const std::shared_ptr<SaverGroup> keep = shared_from_this();
  m_bEnding = true;
  for (;;) {
    CSaverWnd* other = nullptr;
    for (CSaverWnd* m : m_members) {
      if (m->window() != &sender) {
        other = m;
        break;
      }
    }
    if (other == nullptr) break;
    const std::size_t before = m_members.size();
    platform::Window* w = other->window();
    if (w != nullptr) w->Destroy();
    // A window that did not go (or none at all) leaves the group anyway,
    // so the end cannot stall on it.
    if (m_members.size() == before) Forget(*other);
  }
  sender.Destroy();
}

}  // namespace rw
