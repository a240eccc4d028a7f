/*
 * Starts and stops a private CUPS scheduler through a helper script and points this process's CUPS
 * client at its socket. The folder name printed by the start command is the object's whole state:
 * empty means nothing runs, otherwise the folder holds the socket and the tray of job files.
 * Landed jobs are counted by listing that tray.
 */
#include "library/layout/ui/testing/test_print_system.h"

#include "library/ui/testing/wait_until.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <dlfcn.h>

namespace kx::layout::ui::testing {

namespace {

QString script()
{
    return QStringLiteral(KX_SOURCE_DIR "/acceptance/print_system.py");
}

// Blocks until the script ends, for at most 120 seconds. A failed start, a timeout, a crash or a
// non-zero exit code gives an empty string, which the constructor takes as not running.
QString run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{script()} + args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Points this process's print client at `socket` (none: the machine's own again). The client
// reads its server once, so an environment variable set now would come too late.
void useServer(const QByteArray &socket)
{
    // The handle is never closed, so the library stays loaded and keeps the server set in it.
    void *cups = dlopen("libcups.so.2", RTLD_NOW);
    if (!cups)
        return;
    using SetServer = void (*)(const char *);
    if (auto set = reinterpret_cast<SetServer>(dlsym(cups, "cupsSetServer")))
        set(socket.isEmpty() ? nullptr : socket.constData());
}

} // namespace

TestPrintSystem::TestPrintSystem(const QStringList &printers)
{
    if (!QFileInfo(QStringLiteral("/usr/sbin/cupsd")).isExecutable())
        return;
    m_folder = run(QStringList{QStringLiteral("start")} + printers);
    if (!m_folder.isEmpty())
        useServer(QDir(m_folder).filePath(QStringLiteral("cups.sock")).toLocal8Bit());
}

TestPrintSystem::~TestPrintSystem()
{
    if (m_folder.isEmpty())
        return;
    // The client is switched back before the scheduler stops, so it is not left pointing at a
    // socket nobody serves.
    useServer({});
    run({QStringLiteral("stop"), m_folder});
}

void TestPrintSystem::remove(const QString &printer)
{
    run({QStringLiteral("remove"), m_folder, printer});
}

void TestPrintSystem::reject(const QString &printer)
{
    run({QStringLiteral("reject"), m_folder, printer});
}

int TestPrintSystem::jobs(const QString &printer) const
{
    return static_cast<int>(QDir(QDir(m_folder).filePath(QStringLiteral("tray")))
                                .entryList({printer + QStringLiteral("-*.job")}, QDir::Files)
                                .size());
}

bool TestPrintSystem::waitForJobs(const QString &printer, int count) const
{
    // More jobs than asked for also end the wait.
    return kx::ui::testing::waitUntil([&] { return jobs(printer) >= count; }, 60000);
}

} // namespace kx::layout::ui::testing
