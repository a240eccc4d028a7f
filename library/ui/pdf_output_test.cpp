// A PDF job put where the user named it: the temporary file Qt writes is the very file made for
// it, whatever another user who may rename in the temporary folder puts at its name; a pipe or
// device that takes the job short says so with its reason; the open model's lock file is refused
// as the model is.
#include "library/ui/pdf_output.h"

#include "library/errors/file_reason.h"
#include "library/strings/library_strings.h"
#include "library/ui/ui_text.h"
#include "platform/files/model_lock.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <QPainter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::ui {
namespace {

namespace fs = std::filesystem;
using kx::testing_support::operator<<;

// A page of text lines: a PDF of some ten kilobytes, more than a small pipe holds.
bool printPage(QPrinter &printer)
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    for (int line = 0; line < 60; ++line)
        p.drawText(40, 40 + 12 * line,
                   QStringLiteral("Line %1 of the page: 0123456789 abcdefghij").arg(line));
    return p.end();
}

bool wholePdf(const std::string &bytes)
{
    return bytes.starts_with("%PDF") && bytes.find("%%EOF") != std::string::npos;
}

// The file Qt is told to write, by its own name (not the /proc name of a descriptor).
fs::path fileQtWrites(const QPrinter &printer)
{
    const fs::path told = printer.outputFileName().toStdString();
    return told.string().starts_with("/proc/self/fd/") ? fs::read_symlink(told) : told;
}

// Where another user swaps the temporary file for a link to one of the user's files: before the
// job (Qt opens the name) or after it (the job is read back).
enum class SwapAt { BeforeTheJob, AfterTheJob };

struct SwapCase
{
    const char *name;
    SwapAt at;
};

class PdfTemporarySwapped : public ::testing::TestWithParam<SwapCase>
{
};

TEST_P(PdfTemporarySwapped, NeitherWritesNorReadsWhatTheNameLeadsTo)
{
    testing_support::TempDir dir;
    const fs::path temp = dir.path() / "tmp";
    fs::create_directory(temp);
    const testing_support::EnvScope tmpdir("TMPDIR", temp.string());
    const std::string victim = dir.file("victim.txt");
    testing_support::writeBytes(victim, "the user's own file");
    const std::string pdf = dir.file("out.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));

    std::string finished;
    {
        PdfOutput output(printer, {});
        ASSERT_TRUE(output.refusal().empty()) << output.refusal();
        const fs::path made = fileQtWrites(printer);
        ASSERT_EQ(made.parent_path(), temp);
        const auto swap = [&] {
            fs::rename(made, temp / "moved-away");
            fs::create_symlink(victim, made);
        };
        if (GetParam().at == SwapAt::BeforeTheJob)
            swap();
        ASSERT_TRUE(printPage(printer));
        if (GetParam().at == SwapAt::AfterTheJob)
            swap();
        finished = output.finish();
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(made))) << "the other user's link stays";
    }
    EXPECT_EQ(finished, "");
    EXPECT_EQ(testing_support::readBytes(victim), "the user's own file");
    EXPECT_TRUE(wholePdf(testing_support::readBytes(pdf)));
}

INSTANTIATE_TEST_SUITE_P(Swaps, PdfTemporarySwapped,
                         ::testing::Values(SwapCase{"BeforeTheJob", SwapAt::BeforeTheJob},
                                           SwapCase{"AfterTheJob", SwapAt::AfterTheJob}),
                         kx::testing_support::CaseName{});

// A stream that takes the job short: a full device, a pipe whose reader has gone. The print says
// why and names it, as a file's failed write does, and the program goes on.
TEST(PdfIntoStream, AFullDeviceSaysWhyAndWhere)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/dev/full"));
    PdfOutput output(printer, {});
    const std::string said = output.print([&] { return printPage(printer); });
    EXPECT_EQ(said, withWriteErrorReason(libstr::PrintFailed, ENOSPC, "/dev/full"));
}

TEST(PdfIntoStream, APipeWhoseReaderHasGoneSaysWhyAndWhere)
{
    testing_support::TempDir dir;
    const std::string fifo = dir.file("spool");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that takes nothing, holds the pipe at its smallest and goes once the job has
    // filled it: the job's rest meets no reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GE(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    std::atomic<bool> stop = false;
    std::thread gone([&] {
        int held = 0;
        while (!stop && (::ioctl(reader, FIONREAD, &held) != 0 || held < 4096))
            std::this_thread::yield();
        ::close(reader);
    });
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(fifo));
    std::string said;
    {
        PdfOutput output(printer, {});
        said = output.print([&] { return printPage(printer); });
    }
    stop = true;
    gone.join();
    EXPECT_EQ(said, withWriteErrorReason(libstr::PrintFailed, EPIPE, fifo));
}

// The open model's lock file, by any name, is refused as the model is: printed over, it would let
// a second program open the model without its question.
TEST(PdfOverTheLock, IsRefusedByAnyNameAndTheLockHolds)
{
    testing_support::TempDir dir;
    const std::string model = dir.file("m.pmxl");
    testing_support::writeBytes(model, "model");
    platform::ModelLock lock;
    ASSERT_EQ(lock.acquire(model, "pre"), platform::ModelLock::Result::Acquired);
    const std::string lockFile = lock.lockPath();
    struct stat before
    {
    };
    ASSERT_EQ(::stat(lockFile.c_str(), &before), 0);
    const std::string link = dir.file("link.pdf"), second = dir.file("second.pdf");
    fs::create_symlink(lockFile, link);
    fs::create_hard_link(lockFile, second);
    for (const std::string &name : {lockFile, link, second, model}) {
        SCOPED_TRACE(name);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(name));
        bool printed = false;
        PdfOutput output(printer, {}, model);
        const std::string said = output.print([&] { return printed = printPage(printer); });
        EXPECT_FALSE(printed);
        EXPECT_EQ(said,
                  text(libstr::PrintFailed).toStdString() + "\n" + outputIsInputRefusal(name));
    }
    struct stat after
    {
    };
    ASSERT_EQ(::stat(lockFile.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(testing_support::readBytes(model), "model");
    EXPECT_TRUE(platform::lockHolder(model).has_value());
}

} // namespace
} // namespace kx::ui
