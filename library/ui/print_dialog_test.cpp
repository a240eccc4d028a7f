// The print dialog accepted with its output file named: Qt's own try of the name (which creates
// the file a dangling link names) never reaches what another user's link or pipe in a shared
// folder leads to; the dialog says why and stays open. A name of the user's own is accepted.
#include "library/ui/print_dialog.h"

#include "library/strings/library_strings.h"
#include "library/ui/path_text.h"
#include "library/ui/testing/answer_modal.h"
#include "library/ui/ui_text.h"
#include "platform/files/atomic_replace.h"
#include "platform/testing/case_names.h"
#include "platform/testing/other_user.h"
#include "platform/testing/temp_dir.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace kx::ui {
namespace {

using kx::testing_support::operator<<;
namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 60121;

enum class AtName {
    Nothing,
    MyDanglingLink,
    OthersDanglingLink,
    OthersLinkToMine,
    OthersPipe,
    OthersFile
};

struct NameCase
{
    const char *name;
    AtName at;
    bool accepted;
};

const NameCase kNames[] = {
    {"AFreeName", AtName::Nothing, true},
    {"TheUsersDanglingLink", AtName::MyDanglingLink, true},
    {"AnotherUsersDanglingLink", AtName::OthersDanglingLink, false},
    {"AnotherUsersLinkToTheUsersFile", AtName::OthersLinkToMine, false},
    {"AnotherUsersPipe", AtName::OthersPipe, false},
    // They may swap it for a link in the moment before Qt's try of the name.
    {"AnotherUsersFile", AtName::OthersFile, false},
};

// "job.pdf" in a folder everyone writes and only owners rename in, as the shared temporary one.
fs::path jobInSharedFolder(const testing_support::TempDir &dir)
{
    const fs::path shared = dir.path() / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    return shared / "job.pdf";
}

class PrintDialogFile : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(PrintDialogFile, IsRefusedWhereAnotherUserHoldsTheName)
{
    const NameCase &c = GetParam();
    if (c.at != AtName::Nothing && c.at != AtName::MyDanglingLink && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a name to another user";
    testing_support::TempDir dir;
    const fs::path name = jobInSharedFolder(dir);
    const fs::path mine = dir.path() / "mine.pdf";
    if (c.at == AtName::OthersLinkToMine)
        testing_support::writeBytes(mine.string(), "mine");
    switch (c.at) {
    case AtName::Nothing:
        break;
    case AtName::MyDanglingLink:
        fs::create_symlink(mine, name);
        break;
    case AtName::OthersDanglingLink:
    case AtName::OthersLinkToMine:
        fs::create_symlink(mine, name);
        ASSERT_EQ(::lchown(name.c_str(), kOtherUser, kOtherUser), 0);
        break;
    case AtName::OthersPipe:
        ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
        ASSERT_EQ(::chown(name.c_str(), kOtherUser, kOtherUser), 0);
        break;
    case AtName::OthersFile:
        testing_support::writeBytes(name.string(), "theirs");
        ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
        ASSERT_EQ(::chown(name.c_str(), kOtherUser, kOtherUser), 0);
        break;
    }
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(name.string()));
    PrintDialog dialog(&printer);
    QString said;
    auto box = testing::answerNextModal<QMessageBox>([&](QMessageBox *b) {
        said = b->text();
        b->accept();
        dialog.reject(); // the dialog stayed open over the box
    });
    auto press = testing::answerNextModal<PrintDialog>([](PrintDialog *d) {
        const auto *field = d->findChild<QLineEdit *>(QStringLiteral("filename"));
        ASSERT_TRUE(field && field->isEnabled());
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    const int result = dialog.exec();

    EXPECT_EQ(result == QDialog::Accepted, c.accepted) << said.toStdString();
    if (c.accepted) {
        EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        // The try of a name leaves what was there: nothing, or the user's link, still dangling.
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(name)), c.at == AtName::MyDanglingLink);
        EXPECT_FALSE(fs::exists(fs::symlink_status(mine)));
        return;
    }
    EXPECT_TRUE(said.startsWith(text(libstr::PrintFailed))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("job.pdf"))) << said.toStdString();
    EXPECT_TRUE(said.contains(text(libstr::ReasonOthersLink))) << said.toStdString();
    EXPECT_EQ(fs::exists(mine), c.at == AtName::OthersLinkToMine);
    if (c.at == AtName::OthersFile) {
        EXPECT_EQ(testing_support::readBytes(name.string()), "theirs");
    }
    if (c.at == AtName::OthersLinkToMine) {
        EXPECT_EQ(testing_support::readBytes(mine.string()), "mine");
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(name))); // what the other user left stays
}

INSTANTIATE_TEST_SUITE_P(Names, PrintDialogFile, ::testing::ValuesIn(kNames),
                         kx::testing_support::CaseName{});

// The PDF proposed in a folder named in Shift_JIS ("ダム") shows readable in the field: OK
// accepts the name the print writes, not refused as a folder nobody has.
TEST(PrintDialogShiftJis, AcceptsAFreeNameInAFolderNamedInShiftJis)
{
    testing_support::TempDir dir;
    const fs::path folder = dir.path() / "\x83\x5f\x83\x80";
    fs::create_directory(folder);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(readablePathText((folder / "job.pdf").string()));
    PrintDialog dialog(&printer);
    QString said;
    auto box = testing::answerNextModal<QMessageBox>([&](QMessageBox *b) {
        said = b->text();
        b->accept();
        dialog.reject();
    });
    auto press = testing::answerNextModal<PrintDialog>([](PrintDialog *d) {
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted) << said.toStdString();
    EXPECT_TRUE(testing_support::folderListing(folder).empty());
}

// The other order, driven through the look's hook: the name is free when it is looked at and
// another user's dangling link comes right after that look (the first, which asks for a pipe,
// or the last, which decides the file). The dialog's try meets the link and decides again:
// refused, the link stays, the file it names is never made.
class PrintDialogLinkAfterTheLook : public ::testing::TestWithParam<int>
{
protected:
    void TearDown() override { platform::testing::setLinkStepHook({}); }
};

TEST_P(PrintDialogLinkAfterTheLook, IsRefusedAndMakesNoFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    testing_support::TempDir dir;
    const fs::path name = jobInSharedFolder(dir);
    const fs::path victim = dir.path() / "victim.pdf";
    int looks = 0;
    platform::testing::setLinkStepHook(
        [&](platform::testing::LinkStep step, const std::string &at, struct stat &) {
            if (at != name.string() || step != platform::testing::LinkStep::Looked ||
                ++looks != GetParam())
                return;
            fs::create_symlink(victim, name);
            (void)::lchown(name.c_str(), kOtherUser, kOtherUser);
        });
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(name.string()));
    PrintDialog dialog(&printer);
    QString said;
    auto box = testing::answerNextModal<QMessageBox>([&](QMessageBox *b) {
        said = b->text();
        b->accept();
        dialog.reject();
    });
    auto press = testing::answerNextModal<PrintDialog>([](PrintDialog *d) {
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_GE(looks, GetParam());
    EXPECT_TRUE(said.startsWith(text(libstr::PrintFailed))) << said.toStdString();
    EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(name)));
}

INSTANTIATE_TEST_SUITE_P(Looks, PrintDialogLinkAfterTheLook, ::testing::Values(1, 2),
                         [](const auto &info) {
                             return info.param == 1 ? "AfterTheLookForAPipe"
                                                    : "AfterTheLookThatDecides";
                         });

// Another user puts a dangling link at the free name and takes it away again, over and over,
// while the user presses OK: what decides the name and what tries it see the same entry, so
// the file the link names is never made, whichever moment the link comes.
TEST(PrintDialogRace, NeverMakesTheFileOfALinkSwappedInAfterTheNameWasDecided)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can race as another user";
    testing_support::TempDir dir;
    const fs::path name = jobInSharedFolder(dir);
    const fs::path victim = dir.path() / "victim.pdf";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0); // the other user reaches the shared folder
    testing_support::OtherUserRacer racer(kOtherUser, [&] {
        (void)::symlink(victim.c_str(), name.c_str());
        (void)::unlink(name.c_str());
    });
    ASSERT_TRUE(racer.started());
    // Whatever the dialog says (the link refused, a file there) is answered at once.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            b->done(QMessageBox::No);
    });
    answer.start(1);
    int made = 0;
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(name.string()));
        PrintDialog dialog(&printer);
        dialog.show(); // the file field is set up for the PDF as the dialog shows
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        accepted += dialog.result() == QDialog::Accepted ? 1 : 0;
        if (fs::exists(fs::symlink_status(victim))) {
            ++made;
            fs::remove(victim);
        }
    }
    EXPECT_TRUE(racer.racing()) << "the other user did not race";
    EXPECT_EQ(made, 0) << "of 400 presses of OK, " << accepted << " accepted";
}

} // namespace
} // namespace kx::ui
