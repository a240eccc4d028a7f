#pragma once
// The numeric keypad: a small modal dialog for typing one number with the mouse or the keys.
// It opens centred on the mouse cursor, takes only characters its kind allows and returns the
// text. CNumInpDlgEx types a first character as soon as it opens.

#include "library/controls/keypad.h"

#include <QDialog>
#include <QLineEdit>

namespace kx {

class CNumInpDlg;

// The entry field: every key goes through the keypad's character handler.
class CNinDlgEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CNinDlgEdit(CNumInpDlg *dialog);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The caret stays at the end: focus never selects the text, so typing appends.
    void focusInEvent(QFocusEvent *event) override;

private:
    CNumInpDlg *m_dialog; ///< Not owned: the dialog that holds the field
};

class CNumInpDlg : public QDialog
{
    Q_OBJECT
public:
    CNumInpDlg(const QString &prompt, int kind, QWidget *parent = nullptr);
    void SetText(const QString &text);
    QString GetText() const { return m_text; }
    double GetValue() const;
    int kind() const { return m_kind; }
    CNinDlgEdit *field() const { return m_field; }

    // A typed character or a button's code; refused ones beep.
    void character(int ch);

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend class CNinDlgEdit;
    void syncText();
    void checkChange();

    int m_kind;
    QString m_text;
    QString m_lastGood;
    CNinDlgEdit *m_field;
    bool m_placed = false;

protected:
    char m_firstChar = 0;
};

class CNumInpDlgEx : public CNumInpDlg
{
    Q_OBJECT
public:
    CNumInpDlgEx(const QString &prompt, int kind) : CNumInpDlg(prompt, kind, nullptr) {}
    void SetFirstChar(char c) { m_firstChar = c; }
};

} // namespace kx
