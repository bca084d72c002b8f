#pragma once

#include "net/NetUi.h"

#include <QString>

#include <functional>

class QWidget;

// The message boxes of the network dialogs. They ask through here, so that
// tests can answer in place of the user; without a handler a real box shows.
using NetBoxHandler = std::function<bool(const QString& text, INetUi::BoxKind kind)>;

// true for OK, Yes or Retry.
bool NetBox(QWidget* parent, const QString& text, INetUi::BoxKind kind = INetUi::kBoxOk);
// Installs a handler (an empty one restores real boxes).
void SetNetBoxHandler(NetBoxHandler handler);
