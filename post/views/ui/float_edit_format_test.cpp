// The real fields' format setter: the format kept under the field's name and the shown value
// put in it; a kind without a conversion letter is refused.

#include "post/views/ui/float_edit_format.h"

#include "library/controls/numeric_field.h"
#include "library/settings/settings_backend.h"
#include "library/ui/numeric_edit.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace kx::post::ui {
namespace {

class FloatEditFormat : public ::testing::Test
{
protected:
    // The field is created after the settings scope is in place, and the dialog owns it as its
    // child, so no test deletes it.
    FloatEditFormat() : m_scope(m_settings)
    {
        m_dialog.setWindowTitle("Levels");
        m_edit = new kx::CFloatEdit(&m_dialog);
        m_edit->setControlId(1101);
    }

    // The scope is built on this store, so the store must be declared first: members are
    // constructed in this order and destroyed in reverse.
    MemorySettings m_settings;
    SettingsBackendScope m_scope;
    QDialog m_dialog;
    kx::CFloatEdit *m_edit;
};

TEST_F(FloatEditFormat, AnEmptyFieldOnlyKeepsTheFormat)
{
    ASSERT_TRUE(SetFormat(*m_edit, 4, 6, 0));
    EXPECT_TRUE(m_edit->text().isEmpty());
    EXPECT_EQ(loadFieldFormat(controlsProfile(), m_edit->formatValueName()), "%4.6f");
    m_edit->SetFloat(2.5f);
    EXPECT_EQ(m_edit->text(), "2.500000");
}

TEST_F(FloatEditFormat, AShownValueTakesTheNewFormat)
{
    m_edit->SetFloat(1234.5f);
    ASSERT_TRUE(SetFormat(*m_edit, 12, 3, 1));
    // 1234.5 is exact in binary, so 1.2345 is a true tie at three decimals; the even digit is
    // expected, 1.234 and not 1.235.
    EXPECT_EQ(m_edit->text(), "1.234e+03");
    ASSERT_TRUE(SetFormatAndValue(*m_edit, -0.25f, 4, 2, 0));
    EXPECT_EQ(m_edit->text(), "-0.25");
}

TEST_F(FloatEditFormat, AKindWithoutAConversionIsRefused)
{
    ASSERT_TRUE(SetFormat(*m_edit, 8, 2, 0));
    m_edit->SetFloat(3.0f);
    // 3 and -1 lie just outside the range 0 to 2 on either side. Neither the 7.0 nor the new
    // format may reach the field.
    EXPECT_FALSE(SetFormat(*m_edit, 4, 6, 3));
    EXPECT_FALSE(SetFormatAndValue(*m_edit, 7.0f, 4, 6, -1));
    EXPECT_EQ(m_edit->text(), "3.00");
    EXPECT_EQ(loadFieldFormat(controlsProfile(), m_edit->formatValueName()), "%8.2f");
}

} // namespace
} // namespace kx::post::ui
