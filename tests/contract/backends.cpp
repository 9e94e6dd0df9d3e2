// The backends every contract suite runs against.
//
// A backend joins the contract with one line in kBackends below. Before
// that line it needs:
//  - a maker, std::unique_ptr<Backend> MakeXBackend(), in a file of its own
//    (see headless_backend.cpp: host(), Run, CursorHidden, and for the
//    suites past windows and the clock the user's hand on dialogs, message
//    boxes, the file chooser and menus, and the two sound hooks — their
//    defaults fail the tests that need them), declared in backends.h;
//  - that file in tests/contract/CMakeLists.txt, with the define that says
//    the backend is built (REEFWICK_CONTRACT_QT, REEFWICK_CONTRACT_WIN32),
//    and the suites it runs.
// Each suite built (WindowContract, DialogsContract, MenusContract,
// SoundContract, ClockContract) then runs on it as Backends/<Suite>.*/<name>.
#include "backends.h"

#include <gtest/gtest.h>

namespace rw::test {

namespace {

void NotDriven(const char* what) { ADD_FAILURE() << "this backend does not drive " << what << " yet"; }

struct BackendEntry {
  const char* name;
  std::unique_ptr<Backend> (*make)();
};

const BackendEntry kBackends[] = {
    {"headless", MakeHeadlessBackend},
#ifdef REEFWICK_CONTRACT_QT
    {"qt", MakeQtBackend},  // the offscreen platform
#endif
#ifdef REEFWICK_CONTRACT_WIN32
    {"win32", MakeWin32Backend},  // under Wine
#endif
};

}  // namespace

void Backend::WhenDialogRuns(DialogAct) { NotDriven("dialogs"); }
void Backend::AnswerMessageBox(int) { NotDriven("message boxes"); }
void Backend::AnswerFileChooser(std::optional<std::string>) { NotDriven("the file chooser"); }
void Backend::ChooseInMenu(int) { NotDriven("menus"); }
void Backend::NoSuchFile(const std::string&) { NotDriven("sound files"); }
void Backend::LetSongEnd(const std::string&) { NotDriven("songs"); }

std::vector<std::string> BackendNames() {
  std::vector<std::string> names;
  for (const BackendEntry& b : kBackends) names.emplace_back(b.name);
  return names;
}

std::unique_ptr<Backend> MakeBackend(const std::string& name) {
  for (const BackendEntry& b : kBackends) {
    if (name == b.name) return b.make();
  }
  return nullptr;
}

}  // namespace rw::test
