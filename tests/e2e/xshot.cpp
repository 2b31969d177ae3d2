// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The end-to-end scenarios' eyes: looks at another program's window on the X server named by
// DISPLAY (run with QT_QPA_PLATFORM=xcb) and never touches it.
//
//   xshot grab WID OUT.png                   saves what the window shows
//   xshot waitchange WID REF.png TIMEOUT-MS  exits 0 once the window differs from REF.png
//   xshot settle WID QUIET-MS TIMEOUT-MS     exits 0 once the window has not changed for QUIET-MS
//   xshot hastext WID TEXT TIMEOUT-MS        exits 0 once the window shows TEXT as a message box
//                                            of this machine draws it
//
// Window ids are decimal or 0x-hex, as xdotool prints them. A wait that runs out exits 1 and
// says so; the timeouts are only there so that a broken program cannot hang a test.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

WId ParseId(const char* s) {
  bool ok = false;
  const qulonglong id = QByteArray(s).toULongLong(&ok, 0);
  if (!ok || id == 0) {
    std::fprintf(stderr, "xshot: bad window id '%s'\n", s);
    std::exit(2);
  }
  return static_cast<WId>(id);
}

QImage Grab(WId w) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return screen->grabWindow(w).toImage().convertToFormat(QImage::Format_RGB32);
}

int ToInt(const char* s) { return QByteArray(s).toInt(); }

int GrabTo(WId w, const QString& path) {
  const QImage img = Grab(w);
  if (img.isNull() || !img.save(path, "PNG")) {
    std::fprintf(stderr, "xshot: cannot grab window 0x%llx into %s\n", static_cast<qulonglong>(w), qPrintable(path));
    return 1;
  }
  return 0;
}

int WaitChange(WId w, const QString& refPath, int timeoutMs) {
  const QImage ref = QImage(refPath).convertToFormat(QImage::Format_RGB32);
  if (ref.isNull()) {
    std::fprintf(stderr, "xshot: cannot read %s\n", qPrintable(refPath));
    return 2;
  }
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < timeoutMs) {
    const QImage now = Grab(w);
    if (!now.isNull() && now != ref) return 0;
    QThread::msleep(50);
  }
  std::fprintf(stderr, "xshot: the window did not change within %d ms\n", timeoutMs);
  return 1;
}

int Settle(WId w, int quietMs, int timeoutMs) {
  QElapsedTimer t, quiet;
  t.start();
  quiet.start();
  QImage last;
  while (t.elapsed() < timeoutMs) {
    const QImage now = Grab(w);
    if (now.isNull() || now != last) {
      last = now;
      quiet.restart();
    } else if (quiet.elapsed() >= quietMs) {
      return 0;
    }
    QThread::msleep(100);
  }
  std::fprintf(stderr, "xshot: the window was still changing after %d ms\n", timeoutMs);
  return 1;
}

// Dark pixels: the text, whatever the background's exact shade.
bool Ink(QRgb p) { return qGray(p) < 128; }

// A picture as ink or not ink, row by row.
struct InkMap {
  int width = 0, height = 0;
  std::vector<char> ink;
  char at(int x, int y) const { return ink[static_cast<size_t>(y * width + x)]; }
};

InkMap ToInk(const QImage& img, const QRect& r) {
  InkMap m{r.width(), r.height(), std::vector<char>(static_cast<size_t>(r.width() * r.height()))};
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x)
      m.ink[static_cast<size_t>(y * r.width() + x)] = Ink(img.pixel(r.x() + x, r.y() + y));
  return m;
}

// True if the text's ink (allowing a little anti-aliasing at the threshold) is somewhere in img.
bool Contains(const InkMap& img, const InkMap& text) {
  const int allowed = text.width * text.height / 50;
  for (int oy = 0; oy + text.height <= img.height; ++oy)
    for (int ox = 0; ox + text.width <= img.width; ++ox) {
      int misses = 0;
      for (int y = 0; y < text.height && misses <= allowed; ++y)
        for (int x = 0; x < text.width; ++x) misses += img.at(ox + x, oy + y) != text.at(x, y);
      if (misses <= allowed) return true;
    }
  return false;
}

// The text is drawn by a message box made here with the same text, so its font, size and
// layout are exactly those the program's message box gets, and then looked for, pixel for pixel
// (ink or not ink), anywhere in the window. A window just mapped may not be painted yet, so
// this looks again until the timeout.
int HasText(WId w, const QString& text, int timeoutMs) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("xshot"), text, QMessageBox::Ok);
  box.adjustSize();
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) {
    std::fprintf(stderr, "xshot: no label in a message box\n");
    return 2;
  }
  // The program's boxes keep a text on one line unless it is wider than the screen.
  label->setWordWrap(false);
  label->adjustSize();
  const QImage ref = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QRect bounds;  // of the reference's ink
  for (int y = 0; y < ref.height(); ++y)
    for (int x = 0; x < ref.width(); ++x)
      if (Ink(ref.pixel(x, y))) bounds |= QRect(x, y, 1, 1);
  if (bounds.isEmpty()) {
    std::fprintf(stderr, "xshot: the text draws nothing\n");
    return 2;
  }
  const InkMap want = ToInk(ref, bounds);

  QElapsedTimer t;
  t.start();
  QImage img;
  do {
    img = Grab(w);
    if (!img.isNull() && Contains(ToInk(img, img.rect()), want)) return 0;
    QThread::msleep(100);
  } while (t.elapsed() < timeoutMs);
  std::fprintf(stderr, "xshot: text not found in window 0x%llx (%dx%d)\n", static_cast<qulonglong>(w), img.width(),
               img.height());
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: xshot grab WID OUT.png | waitchange WID REF.png TIMEOUT-MS | "
               "settle WID QUIET-MS TIMEOUT-MS | hastext WID TEXT TIMEOUT-MS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) return Usage();
  const QString cmd = args[1];
  const WId w = ParseId(argv[2]);
  if (cmd == QLatin1String("grab") && args.size() == 4) return GrabTo(w, args[3]);
  if (cmd == QLatin1String("waitchange") && args.size() == 5) return WaitChange(w, args[3], ToInt(argv[4]));
  if (cmd == QLatin1String("settle") && args.size() == 5) return Settle(w, ToInt(argv[3]), ToInt(argv[4]));
  if (cmd == QLatin1String("hastext") && args.size() == 5) return HasText(w, args[3], ToInt(argv[4]));
  return Usage();
}
