#pragma once
// A print system of the test's own (acceptance/print_system.py): a CUPS scheduler whose printers
// put each job as a file into a tray. While it lives, this process prints through it and sees
// only its printers; the machine's own printing is neither used nor changed.

#include <QString>
#include <QStringList>

namespace kx::layout::ui::testing {

class TestPrintSystem
{
public:
    // Starts it with `printers`, the first the system's default one.
    explicit TestPrintSystem(const QStringList &printers);
    ~TestPrintSystem();
    TestPrintSystem(const TestPrintSystem &) = delete;
    TestPrintSystem &operator=(const TestPrintSystem &) = delete;

    // False where the machine has no CUPS scheduler or it did not start.
    bool running() const { return !m_folder.isEmpty(); }
    // Takes `printer` away, as a user who removes it from the system.
    void remove(const QString &printer);
    // Makes `printer` refuse every job, as a user who runs cupsreject.
    void reject(const QString &printer);
    // How many jobs have landed for `printer`.
    int jobs(const QString &printer) const;
    // Waits until `count` jobs have landed for `printer`; false when they do not.
    bool waitForJobs(const QString &printer, int count) const;

private:
    QString m_folder;
};

} // namespace kx::layout::ui::testing
