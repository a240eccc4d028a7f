#pragma once
// A path shortened to a width: leading folders give way to "...", the tail stays readable.

#include <QFontMetrics>
#include <QString>

namespace kx::ui {

QString CompactPathToFit(const QString &path, const QFontMetrics &metrics, int width);

} // namespace kx::ui
