//===- platform/afx/win_app_qt.cpp - Application object over QApplication -===//
#include <QApplication>
#include <QCursor>
#include <QDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/font_configuration.h"
#include "platform/afx/qt_translations.h"
#include "platform/afx/window_p.h"

void InitCommonControls() {}

void brisko::afx::ShowBusyPointer(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
  else
    QApplication::restoreOverrideCursor();
}

namespace {

// Why no display could be opened, in a user's words.
std::string NoDisplayReason() {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  const std::string display = variable("DISPLAY");
  const std::string wayland = variable("WAYLAND_DISPLAY");
  const std::string platform = variable("QT_QPA_PLATFORM");
  std::string reason;
  if (display.empty() && wayland.empty())
    reason = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
  else if (!wayland.empty() && !display.empty())
    reason = "the display (DISPLAY=" + display + ", WAYLAND_DISPLAY=" + wayland + ") cannot be opened";
  else
    reason = "the display " + (display.empty() ? wayland : display) + " cannot be opened";
  if (!platform.empty()) reason += " with the Qt platform \"" + platform + "\"";
  return reason;
}

// Qt's messages while the application object is made. Qt ends a program
// that has no display with a fatal message (an abort, after a few lines
// that suggest reinstalling); that one becomes the program's own line and
// exit status, and the lines before it, all about the same failure, are
// dropped. When the start succeeds they are printed as they would have been.
struct HeldMessage {
  QtMsgType type;
  QByteArray file;
  int line;
  QByteArray function;
  QByteArray category;
  QString text;
};

struct StartingUp {
  QtMessageHandler previous = nullptr;
  std::vector<HeldMessage> held;
};

StartingUp* g_startingUp = nullptr; // only while QApplication is being made

void HoldStartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && text.contains(QStringLiteral("platform plugin"))) {
    std::fflush(stdout);
    CWinApp* app = AfxGetApp();
    const int status = app != nullptr ? app->OnNoDisplay(NoDisplayReason()) : 2;
    std::fflush(stderr);
    std::_Exit(status);
  }
  if (g_startingUp == nullptr || type == QtFatalMsg) {
    qInstallMessageHandler(nullptr);
    qt_message_output(type, context, text);
    return;
  }
  g_startingUp->held.push_back({type, context.file, context.line, context.function, context.category, text});
}

// Qt asks for the session's runtime folder as it starts; where the session
// names none (a bare X server, a start over ssh) it warns on standard error
// at every start and then uses TMPDIR/runtime-USER. That same folder, made
// private to the user here, is named to it beforehand; one that is not
// the user's own, or not private, is left for Qt to report.
void NameRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') return;
  const passwd* user = ::getpwuid(::geteuid());
  if (user == nullptr || user->pw_name == nullptr) return;
  const std::string folder = QDir::tempPath().toStdString() + "/runtime-" + user->pw_name;
  ::mkdir(folder.c_str(), 0700);
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 0777) != 0700)
    return;
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

// Makes the application object with Qt's start-up messages held.
std::unique_ptr<QApplication> MakeQApplication(int& argc, char* argv[]) {
  StartingUp startingUp;
  g_startingUp = &startingUp;
  startingUp.previous = qInstallMessageHandler(HoldStartUpMessage);
  auto qtApp = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(startingUp.previous);
  g_startingUp = nullptr;
  for (const HeldMessage& message : startingUp.held) {
    const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                     message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
  return qtApp;
}

} // namespace

int AfxWinMain(CWinApp& app, int argc, char* argv[]) {
  // Before the reading's thread starts: setenv beside fontconfig's getenv
  // calls would race on the environment.
  NameRuntimeFolder();
  // Fontconfig's configuration read while Qt connects to the display.
  brisko::afx::CFontConfigurationReading fontConfiguration;
  std::unique_ptr<QApplication> qtApp = MakeQApplication(argc, argv);
  fontConfiguration.Wait();
  // What is left of argv once Qt has taken its own options (-platform...).
  app.m_arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  QApplication::setApplicationName(QStringLiteral("brisko"));
  // The desktop entry's id, by which a Wayland compositor matches the
  // window to its entry (its icon and name).
  QApplication::setDesktopFileName(QStringLiteral("io.github.brisko.Brisko"));
  QApplication::setApplicationVersion(QString::fromStdString(AfxProductVersionText()));
  // Qt's own texts (an edit box's context menu) in the window's language.
  const brisko::afx::CQtTranslations qtTranslations;
  return brisko::afx::RunApplication(app);
}
