#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <vector>

namespace platform {

namespace {

MessageHook g_messageHook;
BeepHook g_beepHook;
std::vector<QPointer<QMessageBox>> g_openBoxes;

void RunModalBox(const MessageRequest& req) {
  QMessageBox box(req.kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  req.title, req.text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = box.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    box.move(frame.topLeft());
  }
  g_openBoxes.emplace_back(&box);
  box.exec();
  g_openBoxes.pop_back();
}

void Dispatch(const QString& text, MessageKind kind) {
  const MessageRequest req{ApplicationTitle(), text, kind};
  if (g_messageHook)
    g_messageHook(req);
  else
    RunModalBox(req);
}

}  // namespace

void SetMessageHook(MessageHook hook) { g_messageHook = std::move(hook); }
void SetBeepHook(BeepHook hook) { g_beepHook = std::move(hook); }

void ShowMessage(const QString& text) { Dispatch(text, MessageKind::Plain); }
void ShowError(const QString& text) { Dispatch(text, MessageKind::Error); }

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
  return TitleFromExecutablePath(QCoreApplication::applicationFilePath());
}

void CloseOpenMessageBoxes() {
  for (const auto& box : g_openBoxes)
    if (box) box->done(QMessageBox::Ok);
}

}  // namespace platform
