// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The focus mark of the push button that Enter presses, measured on the window as it is drawn:
// run at scale 1 and, as test_focusmark_scale2, at scale 2.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "support/Harness.h"

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines define them.
double Luminance(const QColor& c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Measured {
  QColor colour;     // the outermost pixel at the middle of the left edge
  double width = 0;  // the narrowest of the four sides, in logical pixels
  QColor face;       // inside the button
  QColor surround;   // the parent just outside the button
};

// Counts, from the edge inwards along one line of device pixels, the pixels of colour c.
int Run(const QImage& img, QPoint from, QPoint step, QRgb c) {
  int n = 0;
  for (QPoint p = from; img.rect().contains(p) && img.pixel(p) == c; p += step) ++n;
  return n;
}

Measured Measure(QPushButton* b) {
  const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal dpr = img.devicePixelRatio();
  const int w = img.width(), h = img.height();
  Measured m;
  const QRgb c = img.pixel(0, h / 2);
  m.colour = QColor(c);
  // Along the middle of the left and right edges, and a quarter in from the left along the top
  // and bottom edges (clear of the caption and the rounded corners).
  const int runs[] = {Run(img, {0, h / 2}, {1, 0}, c), Run(img, {w - 1, h / 2}, {-1, 0}, c),
                      Run(img, {w / 4, 0}, {0, 1}, c), Run(img, {w / 4, h - 1}, {0, -1}, c)};
  m.width = *std::min_element(std::begin(runs), std::end(runs)) / dpr;
  m.face = MostCommonColour(b->grab().toImage(), b->rect().adjusted(5, 3, -5, -3));
  const QImage around = b->parentWidget()->grab().toImage();
  m.surround = MostCommonColour(around, QRect(b->x() - 3, b->y(), 3, b->height()));
  return m;
}

}  // namespace

class TestFocusMark : public QObject {
  Q_OBJECT
 private slots:
  void markIsPlain_data();
  void markIsPlain();
};

void TestFocusMark::markIsPlain_data() {
  QTest::addColumn<QString>("how");        // how the focus got there
  QTest::addColumn<QString>("focused");    // the button Enter presses then
  QTest::addColumn<QString>("other");      // a button without the focus, in the same view
  QTest::addColumn<QString>("highlight");  // the palette's highlight colour; empty: the style's own
  QTest::newRow("drill view, question shown") << "start"
                                              << "BtnANSWER"
                                              << "BtnSUC"
                                              << "";
  QTest::newRow("drill view, answer shown") << "answer"
                                            << "BtnFAIL"
                                            << "BtnSUC"
                                            << "";
  QTest::newRow("settings view, OK") << "settings"
                                     << "BtnOK"
                                     << "BtnCANCEL"
                                     << "";
  QTest::newRow("settings view, Cancel") << "settings+tab"
                                         << "BtnCANCEL"
                                         << "BtnOK"
                                         << "";
  // A highlight barely darker than the button face still gives a plain mark.
  QTest::newRow("faint highlight, drill view") << "answer"
                                               << "BtnFAIL"
                                               << "BtnSUC"
                                               << "#d8e4ee";
}

void TestFocusMark::markIsPlain() {
  QFETCH(QString, how);
  QFETCH(QString, focused);
  QFETCH(QString, other);
  QFETCH(QString, highlight);
  Harness h;
  TStudyFrm* f = h.Open();
  if (!highlight.isEmpty()) {
    QPalette p = f->palette();
    p.setColor(QPalette::Highlight, QColor(highlight));
    f->setPalette(p);
  }
  if (how == "start" || how == "answer") h.Press(Qt::Key_Return);
  if (how == "answer") h.Press(Qt::Key_Return);
  if (how.startsWith("settings")) h.Click(f->BtnSET);
  if (how == "settings+tab") h.Press(Qt::Key_Tab);
  auto* button = f->findChild<QPushButton*>(focused);
  auto* unfocused = f->findChild<QPushButton*>(other);
  QCOMPARE(QApplication::focusWidget(), button);
  QVERIFY(unfocused->isEnabled() && unfocused->isVisible());

  const Measured m = Measure(button);
  const QColor paletteHighlight = f->palette().color(QPalette::Active, QPalette::Highlight);
  if (highlight.isEmpty())
    QCOMPARE(m.colour, paletteHighlight);
  else
    QVERIFY2(m.colour != paletteHighlight, "the faint highlight itself was used");
  QVERIFY2(m.width >= 2.0, qPrintable(QString::number(m.width)));
  QVERIFY2(
      Contrast(m.colour, m.face) >= 3.0,
      qPrintable(
          QStringLiteral("%1 on face %2: %3").arg(m.colour.name(), m.face.name()).arg(Contrast(m.colour, m.face))));
  QVERIFY2(Contrast(m.colour, m.surround) >= 3.0, qPrintable(QStringLiteral("%1 beside %2: %3")
                                                                 .arg(m.colour.name(), m.surround.name())
                                                                 .arg(Contrast(m.colour, m.surround))));
  // The button without the focus carries no mark.
  const QImage plain = unfocused->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QVERIFY(plain.pixel(0, plain.height() / 2) != m.colour.rgb());
  QVERIFY(plain.pixel(plain.width() / 4, 0) != m.colour.rgb());
  // The mark is only drawn: no button is the window's default.
  for (auto* b : f->findChildren<QPushButton*>()) QVERIFY(!b->isDefault() && !b->autoDefault());
}

QTEST_MAIN(TestFocusMark)
#include "test_focusmark.moc"
