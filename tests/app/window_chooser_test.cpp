//===- tests/app/window_chooser_test.cpp - Asking from the lookup's thread -===//
//
// A main window made from the main dialog's template that does what the
// main dialog does with a lookup: a worker thread asks its CWindowChooser,
// the window's handler of the chooser's message serves it, and closing the
// window closes the chooser and joins the worker. The user acts in the
// chooser dialog once it has opened; nothing here counts time: a wait that
// never ends is the test run's time-out to report.
//
//===----------------------------------------------------------------------===//
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <source_location>
#include <thread>
#include <vector>

#include "app/resource.h"
#include "app/dialogs/window_chooser.h"
#include "tests/afx/modal_script.h"
#include "tests/support/wait_until.h"

namespace {

using brisko::test::Activate;
using brisko::test::RunModal;

constexpr UINT WM_CHOOSE_CANDIDATE = WM_APP + 3;

// The main window's part in a lookup that may ask the user.
class CHostDlg : public CDialog {
public:
  CHostDlg() : CDialog(IDD_MAIN) {}
  ~CHostDlg() override { Stop(); }

  // Starts a worker that asks the window's chooser about `candidates`.
  void Ask(std::vector<CCandidate> candidates) {
    Stop();
    m_done = false;
    m_chooser = std::make_shared<CWindowChooser>(m_hWnd, WM_CHOOSE_CANDIDATE);
    m_worker = std::thread([this, chooser = m_chooser, candidates = std::move(candidates)] {
      m_result = chooser->Choose(candidates);
      m_done = true;
    });
  }

  std::atomic<bool> m_done{false};
  std::atomic<int> m_result{-2};
  int m_served = 0;

protected:
  LRESULT OnChooseCandidate(WPARAM, LPARAM) {
    ++m_served;
    // Kept alive here: the window may close inside the chooser's modal loop.
    if (const std::shared_ptr<CWindowChooser> chooser = m_chooser) chooser->Serve(this);
    return 0;
  }
  void OnCancel() override {
    Stop();
    CDialog::OnCancel();
  }

private:
  // Closes the chooser, then joins the worker, as the main dialog's
  // OnCancel cancels and joins its lookup. The chooser itself stays, so
  // that a message it posted still finds it.
  void Stop() {
    if (m_chooser) m_chooser->Close();
    if (m_worker.joinable()) m_worker.join();
  }

  std::shared_ptr<CWindowChooser> m_chooser;
  std::thread m_worker;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostDlg, CDialog)
  ON_MESSAGE(WM_CHOOSE_CANDIDATE, &CHostDlg::OnChooseCandidate)
END_MESSAGE_MAP()

std::vector<CCandidate> Candidates() {
  return {{"freedb.example", "rock 1a033903 Some Artist / First Album", false},
          {"freedb.example", "misc 1a033903 Some Artist / First Album (Live)", false},
          {"freedb.example", "jazz 1a033903 Some Artist / First Album (Demo)", false}};
}

// The chooser dialog, once it is the active modal window.
QDialog* OpenChooser() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (dialog == nullptr || !dialog->isVisible() || dialog->windowTitle() != QString::fromUtf8(u8"候補の選択"))
    return nullptr;
  return dialog;
}

// Runs `script` in the chooser dialog as soon as it has opened.
void WhenChooserOpens(const std::function<void(QDialog*)>& script) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, script] {
    QDialog* chooser = OpenChooser();
    if (chooser == nullptr) return;
    poll->stop();
    poll->deleteLater();
    if (!Activate(chooser)) ADD_FAILURE() << "the chooser did not become the active window";
    script(chooser);
  });
  poll->start();
}

// Handles events until `condition` holds; a failure of the calling line,
// not a test that hangs, past the ceiling.
void HandleEventsUntil(const std::function<bool()>& condition,
                       std::source_location where = std::source_location::current()) {
  brisko::test::WaitUntil(condition, [] { QTest::qWait(5); }, "", where);
}

TEST(WindowChooser, TheUsersChoiceReachesTheWaitingWorker) {
  const struct {
    const char* name;
    std::vector<Qt::Key> keys;
    int expected;
  } cases[] = {
      {"Enter", {Qt::Key_Return}, 0},
      {"Down, Enter", {Qt::Key_Down, Qt::Key_Return}, 1},
      {"End, Enter", {Qt::Key_End, Qt::Key_Return}, 2},
      {"Escape", {Qt::Key_Escape}, -1},
  };
  CHostDlg host;
  RunModal(host, [&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      WhenChooserOpens([&](QDialog* chooser) {
        for (const Qt::Key key : c.keys) QTest::keyClick(chooser->focusWidget(), key);
      });
      host.Ask(Candidates());
      HandleEventsUntil([&] { return host.m_done.load(); });
      EXPECT_EQ(host.m_result, c.expected);
      EXPECT_EQ(OpenChooser(), nullptr) << "the chooser has closed";
      EXPECT_TRUE(host.m_hWnd->Widget()->isVisible()) << "the main window stays";
    }
    ::SendMessage(host.m_hWnd, WM_CLOSE, 0, 0);
  });
}

TEST(WindowChooser, ClosingTheMainWindowWhileTheChooserIsOpenEndsTheWaitAndTheChooser) {
  CHostDlg host;
  const INT_PTR result = RunModal(host, [&] {
    WhenChooserOpens([&](QDialog* chooser) {
      QTest::keyClick(chooser->focusWidget(), Qt::Key_Down);
      // Closed from outside while the user is choosing, the way a request
      // to end the program reaches the window: a posted message.
      ::PostMessage(host.m_hWnd, WM_CLOSE, 0, 0);
    });
    host.Ask(Candidates());
    HandleEventsUntil([&] { return host.m_done.load(); });
    EXPECT_EQ(host.m_result, -1);
    EXPECT_FALSE(host.m_hWnd->Widget()->isVisible());
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(host.m_served, 1);
  EXPECT_EQ(OpenChooser(), nullptr);
}

TEST(WindowChooser, ClosingBeforeTheChooserOpensEndsTheWaitAndOpensNothing) {
  CHostDlg host;
  const INT_PTR result = RunModal(host, [&] {
    host.Ask(Candidates());
    // At once, before the chooser's message (if the worker got to post it)
    // has been handled: that message must find the chooser closed.
    ::SendMessage(host.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(host.m_done.load()) << "the worker was joined";
    EXPECT_EQ(host.m_result, -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenChooser(), nullptr);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST(WindowChooser, AClosedChooserAnswersNoneAtOnce) {
  CHostDlg host;
  RunModal(host, [&] {
    CWindowChooser chooser(host.m_hWnd, WM_CHOOSE_CANDIDATE);
    chooser.Close();
    int result = -2;
    std::thread worker([&] { result = chooser.Choose(Candidates()); });
    worker.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(chooser.Choose({}), -1);
    host.EndDialog(IDCANCEL);
  });
}

} // namespace
