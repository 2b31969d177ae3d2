// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our thin control layer over Qt Widgets: the keyboard, focus, radio-button and track-bar
// rules that the window relies on.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <functional>

class QMenu;

namespace platform {

// A tab stop is reached by Tab/Shift+Tab; a control that is not one still takes the focus by
// a click when it can take the focus at all.
void SetTabStop(QWidget* w, bool tabStop);
bool IsTabStop(const QWidget* w);

// The focus mark of a push button: a frame FocusMarkWidth logical pixels wide along the
// button's edge, in the palette's highlight colour. Where that colour is too faint against the
// button face or the window (a contrast below 3:1, the least for a mark that is not text), it is
// darkened, or lightened on a dark palette, until it is not.
constexpr int FocusMarkWidth = 2;
QColor FocusMarkColour(const QPalette& palette);
// The contrast ratio of two colours as accessibility guidelines define it: 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// Push button: Enter (without Shift, Ctrl or Alt) and the space bar press it while it holds the
// focus; a held (auto-repeated) key presses nothing; Esc does nothing.
class TButton : public QPushButton {
  Q_OBJECT
 public:
  TButton(const QString& caption, QWidget* parent);
  // The window system's time of the key or mouse press that last went down on the button
  // (the press, not the click, which may be handled later).
  ulong LastPressTime() const { return lastPress_; }
  // True when the last press came from an assistive technology's action, which carries no
  // event time: LastPressTime() is then an older press's.
  bool LastPressByAction() const { return pressByAction_; }
  // Called for such an action, before its click.
  void MarkActionPress() { pressByAction_ = true; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  // The button that holds the focus, the one Enter presses, always carries the focus mark
  // (FocusMarkColour, FocusMarkWidth); the style's own faint mark is not drawn.
  void paintEvent(QPaintEvent* e) override;

 private:
  ulong lastPress_ = 0;
  bool pressByAction_ = false;
};

class TCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  TCheckBox(const QString& caption, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// Radio buttons with the same parent exclude each other. Checking one (by the user or the
// program) unchecks its siblings; unchecking one by the program checks nothing. A radio
// button becomes a tab stop when it becomes checked and stops being one when it becomes
// unchecked.
class TRadioButton : public QRadioButton {
  Q_OBJECT
 public:
  TRadioButton(const QString& caption, QWidget* parent);

 protected:
  void nextCheckState() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OnToggled(bool checked);
};

// Horizontal track bar from min to max in steps of 1. Setting the position clamps it first and
// raises Changed only when the position actually changed, whoever set it.
class TTrackBar : public QSlider {
  Q_OBJECT
 public:
  TTrackBar(int min, int max, QWidget* parent);
  // The selection band drawn on the track.
  void SetSelection(int from, int to) {
    selStart_ = from;
    selEnd_ = to;
    update();
  }
  int Position() const { return value(); }
  void SetPosition(int p) { setValue(p); }

 signals:
  void Changed();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int selStart_ = 0;
  int selEnd_ = 0;
};

// A label that sizes itself to its text, painted opaque in its parent's colour. Set by the
// program, its width follows the text; it never gets lower than its font, so the stand-in
// faces (taller than the originals) are not cut off.
class TLabel : public QLabel {
  Q_OBJECT
 public:
  TLabel(const QString& caption, QWidget* parent);
  void SetCaption(const QString& text);
  // Grows the label, never shrinks it, until its text fits.
  void GrowToText();

 protected:
  void changeEvent(QEvent* e) override;
};

// Single-line read-only edit field with a sunken border.
class TEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* parent);
  // Entries of the window's own, added below the field's standard menu (Copy, Select All).
  void SetMenuExtension(std::function<void(QMenu*)> fill) { extra_ = std::move(fill); }

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  std::function<void(QMenu*)> extra_;
};

// Panel with a lowered outer bevel and no caption.
class TPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TPanel(QWidget* parent);
};

// The frame drawn around a group of controls (the radio buttons), with no caption.
class TGroupFrame : public QFrame {
  Q_OBJECT
 public:
  explicit TGroupFrame(QWidget* parent);
};

// An image that reports clicks.
class TImage : public QLabel {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent);
 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool pressed_ = false;
};

}  // namespace platform
