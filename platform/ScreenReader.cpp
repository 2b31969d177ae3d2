// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ScreenReader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <ctime>
#include <deque>
#include <optional>

#include "core/system/Clock.h"
#include "platform/Accessible.h"

namespace platform {

namespace {

// Where Qt's bridge serves every accessible object of the program, on its own connection to
// the accessibility bus.
const char kConnection[] = "a11y";
const char kPath[] = "/org/a11y/atspi/accessible";

struct Request {
  QDBusMessage message;
  QDBusConnection connection;
};

// Requests handed from the D-Bus side to the program's thread; an eventfd wakes a sleeping wait.
class Inbox {
 public:
  Inbox() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~Inbox() {
    if (fd_ >= 0) close(fd_);
  }
  int Fd() const { return fd_; }
  void Put(Request r) {
    {
      QMutexLocker lock(&mutex_);
      queue_.push_back(std::move(r));
    }
    const uint64_t one = 1;
    if (fd_ >= 0 && write(fd_, &one, sizeof one) < 0) {
      // Full counter: the reader is awake anyway.
    }
  }
  std::optional<Request> Take() {
    QMutexLocker lock(&mutex_);
    if (queue_.empty()) return std::nullopt;
    Request r = std::move(queue_.front());
    queue_.pop_front();
    return r;
  }
  void ClearWake() {
    uint64_t n = 0;
    if (fd_ >= 0 && read(fd_, &n, sizeof n) < 0) {
      // Nothing to clear.
    }
  }

 private:
  QMutex mutex_;
  std::deque<Request> queue_;
  int fd_;
};

// Registered in place of the bridge, in a thread of its own, so that a request reaches the
// inbox (and wakes a waiting display) without the program's thread handling any event.
class Doorway : public QDBusVirtualObject {
 public:
  Doorway(Inbox* inbox, QObject* gate) : inbox_(inbox), gate_(gate) {}
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    inbox_->Put({message, connection});
    // Outside a wait, the program's thread passes it on as soon as it handles events.
    QMetaObject::invokeMethod(gate_, "PassAll", Qt::QueuedConnection);
    return true;
  }
  QString introspect(const QString&) const override { return QString(); }

 private:
  Inbox* inbox_;
  QObject* gate_;
};

bool IsQuery(const QDBusMessage& m) {
  const QString iface = m.interface(), member = m.member();
  if (iface == QLatin1String("org.freedesktop.DBus.Properties")) return member != QLatin1String("Set");
  if (iface.startsWith(QLatin1String("org.freedesktop.DBus."))) return true;  // introspection, ping
  if (member.startsWith(QLatin1String("Get")) || member.startsWith(QLatin1String("Is")) ||
      member == QLatin1String("Contains"))
    return true;
  if (member == QLatin1String("DoAction")) {
    // Our controls queue what they do: answering the call acts on nothing yet.
    bool ok = false;
    const QString tail = m.path().mid(int(sizeof kPath));  // past the path and its '/'
    const QAccessible::Id id = tail.toUInt(&ok);
    QAccessibleInterface* target = ok ? QAccessible::accessibleInterface(id) : nullptr;
    return target && QueuesItsActions(target);
  }
  return false;
}

class Gate : public QObject, public WaitCompanion, public QAccessible::ActivationObserver {
  Q_OBJECT
 public:
  explicit Gate(QObject* parent) : QObject(parent) {
    QAccessible::installActivationObserver(this);
    if (QAccessible::isActive()) QTimer::singleShot(0, this, [this] { TryInstall(); });
  }
  ~Gate() override {
    SetWaitCompanion(nullptr);
    QAccessible::removeActivationObserver(this);
    if (door_) {
      QDBusConnection(QLatin1String(kConnection)).unregisterObject(QLatin1String(kPath));
      thread_.quit();
      thread_.wait();
      delete door_;
    }
  }

  void accessibilityActiveChanged(bool active) override {
    // The bridge registers itself right after telling us; take its place once it has.
    if (active) QTimer::singleShot(0, this, [this] { TryInstall(); });
  }

  void TryInstall() {
    if (door_) return;
    QDBusConnection c{QLatin1String(kConnection)};
    if (!c.isConnected()) return;
    QObject* o = c.objectRegisteredAt(QLatin1String(kPath));
    auto* bridge = qobject_cast<QDBusVirtualObject*>(o);
    if (!bridge) return;
    auto* door = new Doorway(&inbox_, this);
    c.unregisterObject(QLatin1String(kPath));
    if (!c.registerVirtualObject(QLatin1String(kPath), door, QDBusConnection::SubPath)) {
      c.registerVirtualObject(QLatin1String(kPath), bridge, QDBusConnection::SubPath);
      delete door;
      return;
    }
    // Registered first: the connection gives it helpers of its own, which move along with it.
    thread_.setObjectName(QStringLiteral("screen reader requests"));
    thread_.start();
    door->moveToThread(&thread_);
    door_ = door;
    bridge_ = bridge;
    bridgeObject_ = o;
    SetWaitCompanion(this);
  }

  bool Installed() const { return door_ != nullptr; }

  // Passes the requests on to the bridge; with queriesOnly, those that act are held back.
  void Pass(bool queriesOnly) {
    if (!queriesOnly)
      while (!held_.empty()) {
        Request r = std::move(held_.front());
        held_.pop_front();
        Forward(r);
      }
    while (std::optional<Request> r = inbox_.Take()) {
      if (queriesOnly && !IsQuery(r->message))
        held_.push_back(std::move(*r));
      else
        Forward(*r);
    }
  }

  void SleepUntil(Clock& clock, uint32_t tick) override {
    Pass(true);
    if (!dynamic_cast<SystemClock*>(&clock)) {
      clock.SleepUntil(tick);  // a test's clock: its time is not the system's
      return;
    }
    for (;;) {
      const int32_t ahead = TickDiff(tick, clock.Tick());
      if (ahead <= 0) return;
      // Up to the millisecond boundary at which the counter reaches `tick`, as the clock sleeps.
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      const int64_t nowNs = static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
      const int64_t leftNs = (nowNs / 1000000LL + ahead) * 1000000LL - nowNs;
      const timespec timeout{static_cast<time_t>(leftNs / 1000000000LL), static_cast<long>(leftNs % 1000000000LL)};
      pollfd p{inbox_.Fd(), POLLIN, 0};
      if (ppoll(&p, 1, &timeout, nullptr) > 0) {
        inbox_.ClearWake();
        Pass(true);
      }
    }
  }

 public slots:
  void PassAll() { Pass(false); }

 private:
  void Forward(const Request& r) {
    if (!bridgeObject_) return;
    if (bridge_->handleMessage(r.message, r.connection)) return;
    if (r.message.member() == QLatin1String("Introspect")) {
      const QString xml = QStringLiteral(
                              "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                              "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>") +
                          bridge_->introspect(r.message.path()) + QStringLiteral("</node>\n");
      r.connection.send(r.message.createReply(xml));
      return;
    }
    r.connection.send(r.message.createErrorReply(QDBusError::UnknownMethod, r.message.member()));
  }

  Inbox inbox_;
  QThread thread_;
  Doorway* door_ = nullptr;
  QDBusVirtualObject* bridge_ = nullptr;
  QPointer<QObject> bridgeObject_;
  std::deque<Request> held_;
};

QPointer<Gate> g_gate;

const char kAnnouncements[] = "pivraAnnouncements";
const char kQuietText[] = "pivraQuietText";
const char kNextNotice[] = "pivraNextNotice";
constexpr int kKeptAnnouncements = 64;
constexpr int kKeptNotices = 16;

// Passes every accessibility event on to the screen reader's bridge, except the text changes of
// quiet controls.
void FilterUpdates(QAccessibleEvent* e) {
  if (QObject* o = e->object(); o && o->property(kQuietText).toBool()) {
    switch (e->type()) {
      case QAccessible::TextInserted:
      case QAccessible::TextRemoved:
      case QAccessible::TextUpdated:
      case QAccessible::TextCaretMoved:
      case QAccessible::TextSelectionChanged:
      case QAccessible::ValueChanged:
      case QAccessible::NameChanged:  // a label's text is its name
        return;
      default:
        break;
    }
  }
  // The toolkit hands an event to the bridge only while no handler is installed.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(e);
  QAccessible::installUpdateHandler(FilterUpdates);
}

}  // namespace

void Announce(QWidget* window, const QString& text) {
  if (!window || text.isEmpty()) return;
  QStringList said = window->property(kAnnouncements).toStringList();
  said << text;
  while (said.size() > kKeptAnnouncements) said.removeFirst();
  window->setProperty(kAnnouncements, said);
  if (!QAccessible::isActive() || !window->isVisible()) return;
  // A few notices take turns: a screen reader may ask a notice for its text some time after it
  // appeared, so none is changed again soon, and none is destroyed under it.
  const int turn = window->property(kNextNotice).toInt();
  window->setProperty(kNextNotice, (turn + 1) % kKeptNotices);
  const QString name = QStringLiteral("Notice%1").arg(turn);
  auto* notice = window->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  if (!notice) {
    notice = new QWidget(window);
    notice->setObjectName(name);
    notice->setProperty(kNoticeProperty, true);
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice->setFocusPolicy(Qt::NoFocus);
    notice->setGeometry(0, 0, 1, 1);  // paints nothing
  }
  notice->hide();
  notice->setAccessibleName(text);
  notice->lower();
  notice->show();  // appearing is what is read
}

QStringList Announcements(QWidget* window) {
  return window ? window->property(kAnnouncements).toStringList() : QStringList();
}

void SetQuietText(QWidget* w) {
  static bool installed = false;
  if (!installed) {
    installed = true;
    QAccessible::installUpdateHandler(FilterUpdates);
  }
  w->setProperty(kQuietText, true);
}

void InstallScreenReaderGate() {
  if (g_gate || !QCoreApplication::instance()) return;
  g_gate = new Gate(QCoreApplication::instance());
}

void PassHeldScreenReaderRequests() {
  if (!g_gate) return;
  if (!g_gate->Installed()) {
    if (QAccessible::isActive()) g_gate->TryInstall();
    return;
  }
  g_gate->Pass(false);
}

}  // namespace platform

#include "ScreenReader.moc"
