#include "driver/ui/compact_path.h"

namespace kx::ui {

QString CompactPathToFit(const QString &path, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    // Drop whole leading folders while the rest does not fit; the file name always stays.
    int cut = path.indexOf('/', 1);
    while (cut >= 0) {
        const QString candidate = QStringLiteral("...") + path.mid(cut);
        const int next = path.indexOf('/', cut + 1);
        if (metrics.horizontalAdvance(candidate) <= width || next < 0)
            return candidate;
        cut = next;
    }
    return path;
}

} // namespace kx::ui
