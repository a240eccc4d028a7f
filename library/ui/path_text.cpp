/*
 * Hands paths to the platform helpers to turn file-system bytes into Qt text and back, and works
 * on the bytes themselves for folders and dropped URLs.
 */
#include "library/ui/path_text.h"

#include "platform/files/readable_path.h"
#include "platform/text/cp932.h"
#include "platform/text/file_name_text.h"

#include <QUrl>

namespace kx::ui {

QString pathText(std::string_view bytes)
{
    return QString::fromStdString(platform::keepFileNameBytes(bytes));
}

std::string pathBytes(const QString &text)
{
    return platform::fileNameBytes(text.toStdString());
}

QString readablePathText(std::string_view bytes)
{
    return QString::fromStdString(platform::readablePath(bytes));
}

std::string typedPath(const QString &text, std::string_view proposal)
{
    return platform::diskPathOf(text.toStdString(), proposal);
}

std::string listableFolder(std::string bytes)
{
    while (!bytes.empty() && !platform::isValidUtf8(bytes)) {
        const std::size_t slash = bytes.rfind('/');
        // A slash at 0 is kept, so "/\xff" ends as "/"; with no slash left the result is empty,
        // which also ends the loop.
        bytes = slash == std::string::npos ? std::string() : bytes.substr(0, slash ? slash : 1);
    }
    return bytes;
}

std::string droppedFilePath(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // toLocalFile() decodes the path as UTF-8 and puts U+FFFD where its bytes are not.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    // The fully encoded path is ASCII, so toLatin1() loses nothing and %FF comes back as the byte
    // 0xFF.
    return QByteArray::fromPercentEncoding(encoded).toStdString();
}

} // namespace kx::ui
