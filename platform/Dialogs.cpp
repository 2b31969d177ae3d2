// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <vector>

#include "core/system/ProgramFolder.h"

namespace platform {

namespace {

MessageHook g_messageHook;
BeepHook g_beepHook;
std::vector<QPointer<QMessageBox>> g_openBoxes;

// A message box as wide as its text. Qt wraps every text wider than about half the screen
// (breaking the about text inside the maker's name); here each line of the text stays whole
// unless it is wider than the screen itself. The box is centred on the screen as it is sized.
class TextSizedBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  // Qt sizes the box when it is shown and again at every layout request.
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);
    FitToText();
  }
  bool event(QEvent* e) override {
    const bool done = QMessageBox::event(e);
    if (e->type() == QEvent::LayoutRequest) FitToText();
    return done;
  }

 private:
  void FitToText() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label && label->wordWrap() && layout()) {
      label->setWordWrap(false);
      layout()->activate();
      const int room = avail.width() - (frameGeometry().width() - width());  // the box, frame aside
      const QSize whole = layout()->totalMinimumSize();
      if (whole.width() <= room) {
        setFixedSize(whole);
      } else {
        // Wider than the screen: the text wraps, and the box, frame included, fits the screen.
        label->setWordWrap(true);
        layout()->activate();
        if (width() > room)
          setFixedSize(room, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(room) : height());
      }
      QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }
    QRect frame = frameGeometry();
    frame.moveCenter(avail.center());
    move(frame.topLeft());
  }
};

void RunModalBox(MessageRequest& req) {
  const bool question = req.kind == MessageKind::Question;
  TextSizedBox box(req.kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, req.title, req.text,
                   question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
  if (question) {
    // Our own captions, whatever translations Qt has; a slip of Enter or Esc keeps everything.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("はい"));
    box.button(QMessageBox::No)->setText(QStringLiteral("いいえ"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
  }
  box.setWindowModality(Qt::ApplicationModal);
  g_openBoxes.emplace_back(&box);
  const int answer = box.exec();
  g_openBoxes.pop_back();
  req.yes = question && answer == QMessageBox::Yes;
}

bool Dispatch(const QString& text, MessageKind kind) {
  MessageRequest req{ApplicationTitle(), text, kind};
  if (g_messageHook)
    g_messageHook(req);
  else
    RunModalBox(req);
  return kind == MessageKind::Question && req.yes;
}

}  // namespace

void SetMessageHook(MessageHook hook) { g_messageHook = std::move(hook); }
void SetBeepHook(BeepHook hook) { g_beepHook = std::move(hook); }

void ShowMessage(const QString& text) { Dispatch(text, MessageKind::Plain); }
void ShowError(const QString& text) { Dispatch(text, MessageKind::Error); }
bool AskYesNo(const QString& text) { return Dispatch(text, MessageKind::Question); }

void Beep() {
  if (g_beepHook)
    g_beepHook();
  else
    QApplication::beep();
}

QString TitleFromExecutablePath(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? name.left(dot) : name;
  if (base.isEmpty()) return base;
  return base.left(1) + base.mid(1).toLower();
}

QString ApplicationTitle() {
  // The program's own file as the system names it: Qt's path is empty in a folder whose name is
  // not UTF-8.
  const std::string file = ProgramFile();
  if (!file.empty()) return TitleFromExecutablePath(ShownPath(file));
  const QString qt = QCoreApplication::applicationFilePath();
  return TitleFromExecutablePath(qt.isEmpty() ? QCoreApplication::arguments().value(0) : qt);
}

void CloseOpenMessageBoxes() {
  for (const auto& box : g_openBoxes)
    if (box) box->done(QMessageBox::Ok);
}

}  // namespace platform
