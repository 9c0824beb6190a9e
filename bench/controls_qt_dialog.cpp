// bench/controls_qt_dialog.cpp - A plain Qt dialog with the main window's
// controls: the second measure of the window's start
// (bench/window_start_time.sh). The bare dialog draws no text, so Qt never
// reads the font configuration or loads a font for it; this one has what the
// main window has at its first map, written straight against Qt: the same
// face at 12 pixels, the Japanese captions, the three buttons, the editable
// drive list with one drive, the disc ID and the empty result box with its
// scroll bar, at the template's places (dialog units of 6 x 13 pixels, as the
// face gives them). Shown until killed.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>

namespace {

// A template rectangle (dialog units) in pixels.
QRect Place(int x, int y, int cx, int cy) { return {x * 6 / 4, y * 13 / 8, cx * 6 / 4, cy * 13 / 8}; }

} // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Brisko"));
  QFont font(QStringLiteral("IPAPGothic"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  dialog.setFont(font);
  dialog.setFixedSize(Place(0, 0, 231, 233).size());

  auto* fetch = new QPushButton(QStringLiteral("取得"), &dialog);
  fetch->setGeometry(Place(7, 27, 50, 16));
  fetch->setDefault(true);
  (new QPushButton(QStringLiteral("閉じる"), &dialog))->setGeometry(Place(90, 208, 50, 16));
  (new QLabel(QStringLiteral("ＣＤドライブ"), &dialog))->setGeometry(Place(7, 13, 33, 8));
  auto* drives = new QComboBox(&dialog);
  drives->setEditable(true);
  drives->addItem(QStringLiteral("D:"));
  drives->setGeometry(Place(51, 11, 38, 14));
  (new QLabel(QStringLiteral("ディスクＩＤ"), &dialog))->setGeometry(Place(137, 13, 34, 8));
  (new QLabel(QStringLiteral("1a033903"), &dialog))->setGeometry(Place(179, 13, 42, 8));
  auto* result = new QPlainTextEdit(&dialog);
  result->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  result->setGeometry(Place(7, 46, 216, 158));
  (new QPushButton(QStringLiteral("更新"), &dialog))->setGeometry(Place(91, 10, 32, 14));

  dialog.show();
  return app.exec();
}
