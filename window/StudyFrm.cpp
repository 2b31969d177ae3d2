// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/StudyFrm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "core/log/ReviewLog.h"
#include "platform/Accessible.h"
#include "platform/Dialogs.h"
#include "platform/HeldKeys.h"
#include "platform/ScreenReader.h"

TStudyFrm* StudyFrm = nullptr;

QString texts::StartPrompt() { return QStringLiteral("[開始]を押してください。"); }
QString texts::MakersNotice() { return QStringLiteral("(C) 2006-2026 Pivra developers"); }
QString texts::IconHint() { return QStringLiteral("Pivra developers 2006-2026"); }
QString texts::AboutText() {
  return QStringLiteral("ピヴラ   Pivra120   version 1.2      Copyright (C) 2006-2026 Pivra developers");
}

TStudyFrm::TStudyFrm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  // A held Enter must not run the drill, here or in any box or window the drill opens.
  platform::HeldKeys::Install();
  platform::InstallAccessibleInterfaces();
  platform::InstallScreenReaderGate();
  CreateControls();
  CreateRecordAction();
  CreateKeyboardActions();
  CreateReviewActions();
  BindEvents();
  StudyFrm = this;
  FormCreate();
}

TStudyFrm::~TStudyFrm() {
  if (StudyFrm == this) StudyFrm = nullptr;
  // 開始 is hidden as the controls go, after this object has stopped being a TStudyFrm.
  delete startWatcher_;
}

void TStudyFrm::Say(const QString& text) {
  if (!closed_) platform::ShowMessage(text);
}

void TStudyFrm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (centred_) return;
  centred_ = true;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  if (!focusWidget()) focusNextPrevChild(true);
}

void TStudyFrm::closeEvent(QCloseEvent* e) {
  if (!closed_) {
    // Set first: running displays and handlers return at once from here on, and a second
    // close arriving while the save's error box is open does not save again.
    closed_ = true;
    FormClose();
  }
  e->accept();
}

// Tab and Shift+Tab move among the visible, enabled tab stops in tab order.
bool TStudyFrm::focusNextPrevChild(bool next) {
  const int n = static_cast<int>(tabChain_.size());
  if (n == 0) return false;
  // Qt asks this whenever the focused control is being hidden or disabled. The window itself
  // then takes the focus, not some other button that Enter would press, so that no hidden or
  // disabled control is left holding the focus and swallowing Tab: from the window, Tab and
  // Shift+Tab go to the first and the last enabled tab stop of the view.
  if (QWidget* f = focusWidget(); f && f != this && (!f->isEnabled() || !f->isVisibleTo(this))) {
    setFocus(Qt::OtherFocusReason);
    return true;
  }
  int at = -1;
  if (QWidget* f = focusWidget())
    for (int i = 0; i < n; ++i)
      if (tabChain_[i] == f) at = i;
  for (int step = 1; step <= n; ++step) {
    int i = next ? at + step : (at < 0 ? n : at) - step;
    i = ((i % n) + n) % n;
    QWidget* w = tabChain_[i];
    if (platform::IsTabStop(w) && w->isVisibleTo(this) && w->isEnabled()) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return true;
}
