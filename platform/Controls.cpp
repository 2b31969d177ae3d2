// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Controls.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <algorithm>
#include <cmath>

#include "platform/HeldKeys.h"

namespace platform {

namespace {
// Adapts Qt's buttons, check boxes, radio buttons, slider, labels and fields in focus, keys,
// sizing and painting. The focusable controls start outside the Tab order through SetTabStop,
// which also records the choice as a property; a radio button joins the order while it is checked.
// Event handlers settle the cases they change and pass the rest to the Qt base class. A button
// notes the time and source of a press before its click goes out.
const char kTabStopProperty[] = "pivraTabStop";

// One pixel more than the font's height: scaled glyphs may reach a little below the descent.
int TextHeight(const QFontMetrics& fm) { return fm.height() + 1; }

// Undoes the sRGB curve for each channel, then weights green most and blue least, as the eye does.
// Black gives 0 and white 1.
double RelativeLuminance(const QColor& c) {
  auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

bool IsEnterKey(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
}  // namespace

// The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
// give 1, black on white 1.05 / 0.05 = 21.
double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor FocusMarkColour(const QPalette& palette) {
  const QColor face = palette.color(QPalette::Active, QPalette::Button);
  const QColor window = palette.color(QPalette::Active, QPalette::Window);
  QColor mark = palette.color(QPalette::Active, QPalette::Highlight);
  // The mark lies on the button's face at the edge of the window, so it has to stand out from
  // both.
  auto plain = [&](const QColor& c) { return ContrastRatio(c, face) >= 3.0 && ContrastRatio(c, window) >= 3.0; };
  // Towards black on a light face, towards white on a dark one.
  const bool darken = RelativeLuminance(face) >= 0.18;
  // The highlight colour moves in small steps, which keeps its hue as long as possible. The step
  // limit is needed because black has no brightness to scale: lighter() returns it unchanged, and
  // the fallback below then picks white.
  for (int step = 0; step < 40 && !plain(mark); ++step) mark = darken ? mark.darker(110) : mark.lighter(115);
  if (!plain(mark)) mark = darken ? QColor(Qt::black) : QColor(Qt::white);
  return mark;
}

void SetTabStop(QWidget* w, bool tabStop) {
  w->setProperty(kTabStopProperty, tabStop);
  // StrongFocus takes focus by Tab and by click, ClickFocus by click alone. A widget with NoFocus
  // keeps that policy, and only the property changes.
  if (w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool IsTabStop(const QWidget* w) { return w->property(kTabStopProperty).toBool(); }

// ---- TButton

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  // In a dialog, an auto-default button could be pressed by Enter while the focus is elsewhere.
  setAutoDefault(false);
  setDefault(false);
  setFocusPolicy(Qt::ClickFocus);
  SetTabStop(this, false);
}

// Enter clicks at once, on the way down. Space goes on to the base class, which clicks on release,
// so the time of its press has to be noted here.
void TButton::keyPressEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) {
    e->accept();  // a held key must not run through the drill
    return;
  }
  if (IsEnterKey(e)) {
    e->accept();
    // Enter with Shift, Ctrl or Alt is swallowed without a click.
    if (!(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
      // Both fields are set before click(), which runs directly connected slots before it returns.
      lastPress_ = HeldKeys::PressTime(e);
      pressByAction_ = false;
      click();
    }
    return;
  }
  if (e->key() == Qt::Key_Space) {
    lastPress_ = HeldKeys::PressTime(e);
    pressByAction_ = false;
  }
  // Accepted here, so that Escape does not travel on to the parent widget.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  QPushButton::keyPressEvent(e);
}

void TButton::keyReleaseEvent(QKeyEvent* e) {
  // Some systems send a release with each repeat of a held key. Only the real one goes on to the
  // base class, where letting go of Space clicks.
  if (e->isAutoRepeat()) {
    e->accept();
    return;
  }
  QPushButton::keyReleaseEvent(e);
}

void TButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    lastPress_ = e->timestamp();
    pressByAction_ = false;
  }
  QPushButton::mousePressEvent(e);
}

void TButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton opt;
  initStyleOption(&opt);
  // Without these flags the style draws no focus mark of its own, which would mix with the bands
  // below.
  opt.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
  p.drawControl(QStyle::CE_PushButton, opt);
  if (!hasFocus()) return;
  // Four solid bands rather than a wide pen: no antialiased, paler edge at any scale.
  const QColor mark = FocusMarkColour(palette());
  const int w = width(), h = height(), m = FocusMarkWidth;
  p.fillRect(QRect(0, 0, w, m), mark);
  p.fillRect(QRect(0, h - m, w, m), mark);
  p.fillRect(QRect(0, 0, m, h), mark);
  p.fillRect(QRect(w - m, 0, m, h), mark);
}

// ---- TCheckBox

TCheckBox::TCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  setFocusPolicy(Qt::ClickFocus);
  SetTabStop(this, false);
}

void TCheckBox::keyPressEvent(QKeyEvent* e) {
  if (IsEnterKey(e) || e->key() == Qt::Key_Escape) {
    e->accept();  // Enter on a check box does nothing, and goes nowhere else
    return;
  }
  QCheckBox::keyPressEvent(e);
}

// ---- TRadioButton

TRadioButton::TRadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
  // Qt's own exclusion refuses to uncheck the checked button of a group directly. OnToggled does
  // the excluding instead.
  setAutoExclusive(false);
  setFocusPolicy(Qt::ClickFocus);
  SetTabStop(this, false);
  connect(this, &QAbstractButton::toggled, this, &TRadioButton::OnToggled);
}

void TRadioButton::nextCheckState() {
  setChecked(true);  // a click on a checked radio button leaves it checked
}

// The group is the TRadioButton children of the same parent, so the button needs a parent.
// Unchecking another one calls this method on that button with false; it leaves the Tab order and
// returns, which ends the recursion.
void TRadioButton::OnToggled(bool checked) {
  SetTabStop(this, checked);
  if (!checked) return;
  for (QObject* o : parent()->children()) {
    auto* other = qobject_cast<TRadioButton*>(o);
    if (other && other != this) other->setChecked(false);
  }
}

void TRadioButton::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  if (IsEnterKey(e) || k == Qt::Key_Escape) {
    e->accept();
    return;
  }
  if (k == Qt::Key_Left || k == Qt::Key_Up || k == Qt::Key_Right || k == Qt::Key_Down) {
    // Arrow keys move to the neighbouring radio button of the group and check it.
    QList<TRadioButton*> group;
    // Hidden and disabled buttons are left out, so the arrows step over them. The order is that of
    // the parent's child list.
    for (QObject* o : parent()->children())
      if (auto* r = qobject_cast<TRadioButton*>(o); r && r->isVisible() && r->isEnabled()) group << r;
    const int n = static_cast<int>(group.size());
    const int at = static_cast<int>(group.indexOf(this));
    if (n > 1 && at >= 0) {
      const int step = (k == Qt::Key_Left || k == Qt::Key_Up) ? -1 : 1;
      // Adding n keeps the index from going negative: of three buttons, a step back from 0 gives
      // (0 - 1 + 3) % 3 = 2.
      TRadioButton* next = group[(at + step + n) % n];
      next->setFocus(Qt::TabFocusReason);
      // Checking it fires OnToggled there, which unchecks this button and moves the tab stop.
      next->setChecked(true);
    }
    e->accept();
    return;
  }
  QRadioButton::keyPressEvent(e);
}

// ---- TTrackBar

TTrackBar::TTrackBar(int min, int max, QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(min, max);
  setSingleStep(1);
  setPageStep(1);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(25);
  setTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  SetTabStop(this, false);
  // valueChanged also fires when code sets a new value, so Changed is not limited to the user's
  // moves.
  connect(this, &QSlider::valueChanged, this, [this] { emit Changed(); });
}

void TTrackBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);

  // A plain sunken channel, as a track bar has, rather than the style's value fill.
  const int span = groove.width() - handle.width();
  // Gives the x of the handle's centre for a value. The handle travels span pixels, not the whole
  // groove: with a groove of 200 at x = 0, a handle of 10 and a range of 0 to 100, the value 50
  // lies at 5 + 95 = 100.
  auto xOf = [&](int v) {
    return groove.x() + handle.width() / 2 + QStyle::sliderPositionFromValue(minimum(), maximum(), v, span);
  };
  const int cy = groove.center().y();
  // A QRect made from two points includes both corners, so the channel is 5 pixels high and
  // reaches 2 pixels past each end position.
  const QRect channel(QPoint(xOf(minimum()) - 2, cy - 2), QPoint(xOf(maximum()) + 2, cy + 2));
  p.fillRect(channel, palette().color(QPalette::Base));
  p.setPen(palette().color(QPalette::Dark));
  p.drawLine(channel.topLeft(), channel.topRight());
  p.drawLine(channel.topLeft(), channel.bottomLeft());
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(channel.bottomLeft(), channel.bottomRight());
  p.drawLine(channel.topRight(), channel.bottomRight());
  // The selection band on the track.
  if (selEnd_ > selStart_)
    p.fillRect(QRect(QPoint(xOf(selStart_), cy - 1), QPoint(xOf(selEnd_), cy + 1)),
               palette().color(QPalette::Highlight));

  // The groove is left out, or the style would paint it over the channel and band drawn above.
  opt.subControls = QStyle::SC_SliderTickmarks | QStyle::SC_SliderHandle;
  style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
}

// ---- TLabel

TLabel::TLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setAutoFillBackground(true);
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setMargin(0);
  setIndent(0);
  setFocusPolicy(Qt::NoFocus);
}

// Fits the width to the text, down to 0 for an empty caption, while the height does not shrink. An
// unchanged caption returns early and keeps the current size.
void TLabel::SetCaption(const QString& text) {
  if (text == QLabel::text()) return;
  setText(text);
  const QFontMetrics fm = fontMetrics();
  resize(text.isEmpty() ? 0 : fm.horizontalAdvance(text), std::max(height(), TextHeight(fm)));
}

// Unlike SetCaption this only enlarges, so a smaller font leaves the label's size as it was.
void TLabel::GrowToText() {
  const QFontMetrics fm = fontMetrics();
  const int w = text().isEmpty() ? width() : std::max(width(), fm.horizontalAdvance(text()));
  resize(w, std::max(height(), TextHeight(fm)));
}

void TLabel::changeEvent(QEvent* e) {
  QLabel::changeEvent(e);
  if (e->type() == QEvent::FontChange) GrowToText();
}

// ---- TEdit

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  setFrame(true);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setFocusPolicy(Qt::ClickFocus);
  SetTabStop(this, false);
}

void TEdit::contextMenuEvent(QContextMenuEvent* e) {
  QMenu* menu = createStandardContextMenu();
  if (extra_) {
    menu->addSeparator();
    extra_(menu);
  }
  // popup() returns while the menu is still open, so the menu cannot be deleted here; it deletes
  // itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // From the keyboard (the Menu key, Shift+F10) the menu opens on the field.
  const QPoint at = e->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : e->globalPos();
  menu->popup(at);
}

// ---- TPanel

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}

// ---- TGroupFrame

TGroupFrame::TGroupFrame(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Box | QFrame::Sunken);
  setFocusPolicy(Qt::NoFocus);
}

// ---- TImage

TImage::TImage(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::NoFocus); }

void TImage::mousePressEvent(QMouseEvent* e) {
  // Pressing another button while the left one is held sets this to false, and the release then
  // makes no click.
  pressed_ = e->button() == Qt::LeftButton;
  e->accept();
}

void TImage::mouseReleaseEvent(QMouseEvent* e) {
  // A click needs both press and release of the left button, with the release still inside the
  // image; dragging off cancels it.
  const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  pressed_ = false;
  e->accept();
  if (click) emit Clicked();
}

}  // namespace platform
