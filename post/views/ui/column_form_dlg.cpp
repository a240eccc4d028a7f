/*
 * Edits a column's printf format through widgets and shows a sample value in it at every change.
 * The constructor parses the format text once, sets the widgets from the result and only then
 * connects their signals to rebuild(). From there rebuild() is the single path back: it reads the
 * widgets into m_format and formats the test value anew. As m_format follows each edit at once,
 * format() holds the edits whichever button closed the dialog, and a caller has to look at the
 * dialog's result first.
 */
#include "post/views/ui/column_form_dlg.h"

#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kx::post::ui {

namespace {

QSpinBox *digitsSpin(const char *name, int value, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // The range comes before the value because a spin box clamps to the range it has at that
    // moment. A parsed number outside the limits therefore shows as the nearest limit, and
    // rebuild() takes that limit into the format.
    spin->setRange(kMinFormatDigits, kMaxFormatDigits);
    spin->setValue(value);
    return spin;
}

// The button carries two numbers: its text id as object name, for finding it, and the enum value
// as group id, which rebuild() casts back from checkedId().
QRadioButton *radio(QButtonGroup *group, int id, poststr::Id textId, QWidget *parent)
{
    auto *b = new QRadioButton(kx::ui::text(textId), parent);
    b->setObjectName(QString::number(int(textId)));
    group->addButton(b, id);
    return b;
}

} // namespace

CColumnFormDlg::CColumnFormDlg(const QString &title, const std::string &text, QWidget *parent)
    : QDialog(parent), m_format(parseColumnFormat(text)), m_flags(new QButtonGroup(this)),
      m_forms(new QButtonGroup(this))
{
    setObjectName("20020");
    // The widgets below are set from this copy of the parsed format; m_format itself is first
    // rewritten by the rebuild() that ends the constructor.
    const ColumnFormat format = m_format;
    setWindowTitle(title.isEmpty() ? kx::ui::text(poststr::ColumnFormatTitle) : title);
    auto *layout = new QVBoxLayout(this);

    auto *flags = new QGroupBox(this);
    auto *flagRows = new QVBoxLayout(flags);
    flagRows->addWidget(radio(m_flags, int(FormatFlag::ZeroFill), poststr::ZeroFillFlag, flags));
    flagRows->addWidget(radio(m_flags, int(FormatFlag::Sign), poststr::SignFlag, flags));
    flagRows->addWidget(radio(m_flags, int(FormatFlag::Plain), poststr::PlainFlag, flags));
    layout->addWidget(flags);

    auto *widthRow = new QFormLayout;
    m_width = digitsSpin("20001", format.width, this);
    widthRow->addRow(kx::ui::text(poststr::FormatWidthLabel), m_width);
    layout->addLayout(widthRow);

    m_real = new QGroupBox(kx::ui::text(poststr::RealGroup), this);
    m_real->setObjectName("20010");
    auto *realRows = new QVBoxLayout(m_real);
    realRows->addWidget(radio(m_forms, int(FormatType::Fixed), poststr::FixedForm, m_real));
    realRows->addWidget(radio(m_forms, int(FormatType::Exponent), poststr::ExponentForm, m_real));
    auto *precisionRow = new QFormLayout;
    m_precision = digitsSpin("20003", format.precision, m_real);
    auto *precisionLabel = new QLabel(kx::ui::text(poststr::FormatPrecisionLabel), m_real);
    precisionLabel->setObjectName("20014");
    precisionRow->addRow(precisionLabel, m_precision);
    realRows->addLayout(precisionRow);
    layout->addWidget(m_real);

    auto *sampleRows = new QFormLayout;
    // The starting test value depends on the parsed type, so an integer column and a real one can
    // each open with a number that suits them.
    m_testValue = new QLineEdit(QString::fromStdString(defaultTestValue(format.type)), this);
    m_testValue->setObjectName("20013");
    sampleRows->addRow(kx::ui::text(poststr::TestValueLabel), m_testValue);
    m_sample = new QLabel(this);
    m_sample->setObjectName("20004");
    // In a fixed-width font a padding blank is as wide as a digit, so the field width can be seen
    // in the sample.
    m_sample->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_sample->setFrameShape(QFrame::Panel);
    m_sample->setFrameShadow(QFrame::Sunken);
    m_sample->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sampleRows->addRow(kx::ui::text(poststr::FormatSampleLabel), m_sample);
    layout->addLayout(sampleRows);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // An integer column has no real form and no precision.
    const bool integer = format.type == FormatType::Integer;
    // Disabling the group box also disables the form radios and the precision field inside it.
    m_real->setEnabled(!integer);
    // button() returns null for an id not in the group, so each flag the parser can return needs
    // its own radio above. A new FormatFlag value means a new radio here.
    m_flags->button(int(format.flag))->setChecked(true);
    // For an integer column the Fixed radio is checked merely so that the group has a selection;
    // rebuild() does not read it in that case.
    m_forms->button(integer ? int(FormatType::Fixed) : int(format.type))->setChecked(true);

    // Connected after the widgets have their starting values, so that no rebuild() runs on a
    // half-filled dialog.
    connect(m_flags, &QButtonGroup::idClicked, this, [this] { rebuild(); });
    connect(m_forms, &QButtonGroup::idClicked, this, [this] { rebuild(); });
    connect(m_width, &QSpinBox::valueChanged, this, [this] { rebuild(); });
    connect(m_precision, &QSpinBox::valueChanged, this, [this] { rebuild(); });
    connect(m_testValue, &QLineEdit::textChanged, this, [this] { rebuild(); });
    // None of the settings above reached rebuild(), so the first sample has to be made by this
    // call.
    rebuild();
}

QString CColumnFormDlg::sample() const
{
    return m_sample->text();
}

// Reads the widgets afresh rather than tracking which one changed. Both groups are exclusive and
// start with a checked button, so checkedId() does not give -1 here.
void CColumnFormDlg::rebuild()
{
    m_format.flag = FormatFlag(m_flags->checkedId());
    m_format.width = m_width->value();
    // An integer column keeps its parsed type and precision; without this test the Fixed radio
    // checked for it would turn it into a real column.
    if (m_format.type != FormatType::Integer) {
        m_format.type = FormatType(m_forms->checkedId());
        m_format.precision = m_precision->value();
    }
    // The sample keeps its blanks: they are the format's width.
    m_sample->setText(
        QString::fromStdString(formatSample(m_format, m_testValue->text().toStdString())));
}

} // namespace kx::post::ui
