// Every box shows its text as it is: a lock holder's text or a model's name that looks like
// markup is neither rendered nor swallowed, in the message box and in the error dialog alike.
#include "library/ui/qt_host.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <string>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::ui {
namespace {

struct MarkupCase
{
    const char *name;
    std::string text;
};

class PlainTextBoxTest : public ::testing::TestWithParam<MarkupCase>
{
protected:
    // Reads the label `labelName` of the next modal window, then closes it.
    static void readLabelThenClose(const char *labelName, QString &text, Qt::TextFormat &format)
    {
        std::function<void()> read = [&, labelName] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                QTimer::singleShot(10, read);
                return;
            }
            if (const auto *label = modal->findChild<QLabel *>(labelName)) {
                text = label->text();
                format = label->textFormat();
            }
            qobject_cast<QDialog *>(modal)->reject();
        };
        QTimer::singleShot(0, read);
    }
};

TEST_P(PlainTextBoxTest, TheMessageBoxShowsTheTextAsItIs)
{
    QtHost host;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    readLabelThenClose("qt_msgbox_label", text, format);
    (void)host.messageBox(GetParam().text, "caption", mb::YesNo | mb::IconQuestion);
    EXPECT_EQ(text.toStdString(), GetParam().text);
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_P(PlainTextBoxTest, TheErrorDialogShowsTheTextAsItIs)
{
    QtHost host;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    readLabelThenClose("message", text, format);
    (void)host.errorDialog(GetParam().text, "caption", CErrorDialog::Cancel);
    EXPECT_EQ(text.toStdString(), GetParam().text);
    EXPECT_EQ(format, Qt::PlainText);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Texts, PlainTextBoxTest,
    ::testing::Values(MarkupCase{"HolderThatHidesTheQuestion",
                                 "<b>pre</b><!--\n選択内容をモデルファイルに保存しますか？"},
                      MarkupCase{"ModelNameThatEmptiesTheQuestion",
                                 "/home/u/<b>m<!--.pmxl\nは他のプログラムで開かれています。"},
                      MarkupCase{"EntitiesAndTags", "a &amp; b <i>c</i> <img src=x>"}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::ui
