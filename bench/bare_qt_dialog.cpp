// bench/bare_qt_dialog.cpp - A bare Qt dialog: the measure of the window's
// start (bench/window_start_time.sh). An empty QDialog, shown, until killed.
#include <QApplication>
#include <QDialog>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.show();
  return app.exec();
}
