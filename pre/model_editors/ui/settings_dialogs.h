#pragma once
// The analysis settings dialogs: physical model, convergence with the load-increment shares,
// the wire and beam sets, and the member-set number of a wire or beam designation. Each stores
// its values itself on OK, in one edit of the model; Cancel changes nothing.

#include "library/ui/num_input_dlg.h"
#include "model/model_store.h"
#include "pre/model_editors/analysis_settings.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kx {
class CGrid;
class CGridEx;
class CSpinEdit;
} // namespace kx

namespace kx::pre::ui {

// "物理モデル": material model with its criterion, and the problem type.
class CPhysModel : public QDialog
{
    Q_OBJECT
public:
    CPhysModel(QWidget *parent, model::ModelStore &store);
    void accept() override;

private:
    void enableLists();

    model::ModelStore &m_store;
    QButtonGroup *m_kind = nullptr;
    QButtonGroup *m_problem = nullptr;
    QComboBox *m_elastic = nullptr;
    QComboBox *m_plastic = nullptr;
};

// "荷重増分": the share of each load increment.
class CLoadDivVal : public QDialog
{
    Q_OBJECT
public:
    CLoadDivVal(QWidget *parent, std::vector<float> &ratios);
    void accept() override;

private:
    void load();
    std::vector<float> &m_ratios; // the caller's; written on OK
    std::vector<float> m_work;
    kx::CGrid *m_grid = nullptr;
};

// "収束設定": iterations, norm and load increments.
class CConverg : public QDialog
{
    Q_OBJECT
public:
    CConverg(QWidget *parent, model::ModelStore &store);
    void accept() override;
    // Opens the shares' dialog for the count typed (the button and a refused OK).
    void editShares();

private:
    model::ModelStore &m_store;
    kx::CSpinEdit *m_iterations = nullptr;
    kx::CSpinEdit *m_norm = nullptr;
    kx::CSpinEdit *m_increments = nullptr;
    QPushButton *m_sharesButton = nullptr;
    std::vector<float> m_ratios;
};

// "ワイヤー定数設定" / "梁 定数設定": the sets of one member kind in a grid.
class CMemberSetDlg : public QDialog
{
    Q_OBJECT
public:
    enum Kind { Wires, Beams };
    CMemberSetDlg(QWidget *parent, model::ModelStore &store, Kind kind);
    void accept() override;
    kx::CGridEx *grid() const { return m_grid; }
    int rows() const { return m_rows; }

private:
    model::ModelStore &m_store;
    Kind m_kind;
    int m_values;                 // floats per set
    std::vector<float> m_records; // 20 sets, in the store's order of values
    int m_rows = 0;
    kx::CGridEx *m_grid = nullptr;
};

// The member-set number of a wire or beam designation ("材質番号") on the library's keypad, at
// the cursor: its value rounded to a whole number 1..20; the keypad stays until one is given or
// it is cancelled.
class CMemberNumberDlg : public kx::CNumInpDlg
{
    Q_OBJECT
public:
    explicit CMemberNumberDlg(QWidget *parent);
    int number() const { return m_number; }
    void accept() override;

private:
    int m_number = 0;
};

} // namespace kx::pre::ui
