// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Events.h"

#include <QCoreApplication>

#include "platform/ScreenReader.h"

namespace platform {
void ProcessMessages() {
  // A screen reader's actions held during a wait are due now, with the user's own.
  PassHeldScreenReaderRequests();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}
}  // namespace platform
