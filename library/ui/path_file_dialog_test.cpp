// Guards: the file dialogs find a folder or file named in bytes that are not UTF-8 (which Qt
// lists nowhere) from its name typed or proposed as the programs show it, and answer its bytes.
#include "library/ui/path_file_dialog.h"

#include "library/ui/path_text.h"
#include "library/ui/testing/answer_modal.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kx::ui {
namespace {

using kx::testing_support::operator<<;

const std::string kDam = "\x83\x5f\x83\x80";         // ダム
const std::string kBody = "\x92\xe7\x91\xcc.pmxl";   // 堤体.pmxl
const std::string kBodyPdf = "\x92\xe7\x91\xcc.pdf"; // 堤体.pdf

struct DialogCase
{
    const char *name;
    std::string start;  // the proposal below the folder; "" for none
    const char *typed;  // what the name field reads when Save is pressed; "" as proposed
    bool replace;       // the answer to the question whether to replace a file
    std::string chosen; // below the folder; "" when the dialog stays open or is cancelled
    bool boxShown;      // the question whether to replace
};

class PathDialogTest : public ::testing::TestWithParam<DialogCase>
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(tmp.path() / kDam);
        std::ofstream(tmp.path() / kDam / kBody) << "x";
    }
    std::string below(const std::string &name) const
    {
        return name.empty() ? std::string() : tmp.path().string() + "/" + name;
    }

    testing_support::TempDir tmp;
};

TEST_P(PathDialogTest, AnswersTheBytesOfWhatWasTypedOrProposed)
{
    const DialogCase &c = GetParam();
    PathFileDialog dlg(nullptr, {}, below(c.start), QString());
    bool asked = false;
    auto answer = testing::answerNextModal<QFileDialog>([&](QFileDialog *d) {
        if (*c.typed)
            d->findChild<QLineEdit *>("fileNameEdit")
                ->setText(QString::fromStdString(below(c.typed)));
        auto question = testing::answerNextModal<QMessageBox>([&](QMessageBox *box) {
            asked = true;
            // Our question shows a name from the file system: as it is, never as markup.
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            box->button(c.replace ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        static_cast<QDialog *>(d)->accept(); // as its Save button
        if (d->isVisible())
            d->reject();
    });
    dlg.exec();
    EXPECT_EQ(dlg.chosenPath(), below(c.chosen));
    EXPECT_EQ(asked, c.boxShown);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, PathDialogTest,
    ::testing::Values(DialogCase{"SaveAsProposed", kDam + "/" + kBodyPdf, "", false,
                                 kDam + "/" + kBodyPdf, false},
                      DialogCase{"SaveUnderANewName", kDam + "/" + kBodyPdf, "ダム/別.pdf", false,
                                 kDam + "/別.pdf", false},
                      DialogCase{"SaveOverAFileAnsweredYes", kDam + "/" + kBodyPdf,
                                 "ダム/堤体.pmxl", true, kDam + "/" + kBody, true},
                      DialogCase{"SaveOverAFileAnsweredNo", kDam + "/" + kBodyPdf, "ダム/堤体.pmxl",
                                 false, "", true}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::ui
