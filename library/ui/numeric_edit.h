#pragma once
// The numeric fields: CFilterEdit (every change tested by a filter, a rejected change beeps and
// puts the last accepted text back), CFloatEdit (a real field with a range, a per-field display
// format kept in the settings, a number-format command and the keypad on double-click),
// CIntEdit (an integer field with a range, clamped when it loses the focus) and CSpinEdit (an
// integer field stepped by its own spin control). Typed full-width digits become ASCII.

#include "library/controls/numeric_field.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <string_view>

namespace kx {

class CSpin;

class CFilterEdit : public QLineEdit
{
    Q_OBJECT
public:
    using Filter = std::function<bool(std::string_view)>;
    explicit CFilterEdit(QWidget *parent = nullptr);
    void SetFilter(Filter filter) { m_filter = std::move(filter); }
    // The id that names the field in the settings (the control id of its dialog) and, in
    // decimal, as an object. Set it before the field shows a value: each field of a dialog keeps
    // its own number format under it.
    void setControlId(int id)
    {
        m_controlId = id;
        setObjectName(QString::number(id));
    }
    int controlId() const { return m_controlId; }

private:
    void checkChange(const QString &text);

    Filter m_filter;
    QString m_lastAccepted;
    int m_controlId = 0;
};

class CFloatEdit : public CFilterEdit
{
    Q_OBJECT
public:
    explicit CFloatEdit(QWidget *parent = nullptr);

    void SetRange(float min, float max);
    // Shows a value in the display format; a value outside the range beeps and changes nothing.
    void SetFloat(float value);
    float GetFloat() const;
    void SetPrompt(const QString &prompt) { m_prompt = prompt; }
    // The prompt of the keypad is taken from this label each time it opens.
    void SetPromptFromLabel(QWidget *label) { m_label = label; }
    QString prompt() const;
    // The display format: loaded from the settings on first use.
    std::string format();
    void setFormat(std::string_view format) { m_format.setFormat(format); }
    // "CVEditFormat\<dialog title>-<id>"
    std::string formatValueName() const;
    // The number-format command: asks for a new format, shows the value in it and saves it.
    void numberFormatCommand();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The keypad for a double click; tests replace it. Returns false on Cancel.
    virtual bool runKeypad(int kind, QString &text);

    float m_min;
    float m_max;

private:
    QString m_prompt;
    QPointer<QWidget> m_label;
    FloatDisplayFormat m_format;
    std::string m_section = FieldFormatSection;
};

class CIntEdit : public CFloatEdit
{
    Q_OBJECT
public:
    explicit CIntEdit(QWidget *parent = nullptr);
    void SetRange(int32_t min, int32_t max);
    void SetInt(int32_t value);
    // The text's integer clamped into the range.
    int32_t GetInt() const;
    // Shows the text's number when it lies in the range; beeps otherwise.
    bool SetIntText(const QString &text);
    int32_t minimum() const { return m_imin; }
    int32_t maximum() const { return m_imax; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int32_t m_imin;
    int32_t m_imax;
};

class CSpinEdit : public CIntEdit
{
    Q_OBJECT
public:
    // The spin is created beside the field, as a child of the same parent; lay it out with it.
    explicit CSpinEdit(QWidget *parent = nullptr);
    CSpin *spin() const { return m_spin; }
    // One step up (code 100) or down (101); a step beyond a limit beeps and changes nothing.
    void Step(int code);

signals:
    void stepDone();

private:
    CSpin *m_spin;
};

} // namespace kx
