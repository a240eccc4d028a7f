#pragma once
// The dialogs of the load window: the distributed load's value points with its coordinate mode,
// interpolation and inclination (C2DQLoad1Dlg) and one value point of it (C2DQLoadXEditDlg), and
// the arbitrary load's sampling points (CLoadXDlg), which stays open beside the window so that
// clicks on the segment add points.

#include "pre/load_editors/arbitrary_load_edit.h"
#include "pre/load_editors/linear_load_edit.h"
#include "pre/resources/pre_string_ids.h"

#include <QDialog>

class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kx {
class CFloatEdit;
}

namespace kx::pre::ui {

class C2DQLoad1Dlg;

// One value point of a distributed load: its position on the chain (L, or X or Y put onto the
// chain when the field is left) and its two values. The position of an end point is fixed.
class C2DQLoadXEditDlg : public QDialog
{
    Q_OBJECT
public:
    C2DQLoadXEditDlg(C2DQLoad1Dlg *owner, const loadcmd::LoadRow &row, bool positionEditable);
    loadcmd::LoadRow point() const;
    kx::CFloatEdit *edit(int controlId) const;

private:
    // A field left: the other place fields follow from it.
    void placeFrom(int controlId);

    C2DQLoad1Dlg *m_owner;
    kx::CFloatEdit *m_position, *m_x, *m_y, *m_value2, *m_value1;
};

class C2DQLoad1Dlg : public QDialog
{
    Q_OBJECT
public:
    C2DQLoad1Dlg(QWidget *parent, const model::ModelData &store, loadcmd::LinearLoadEdit edit);
    const model::ModelData &store() const { return m_store; }

    const loadcmd::LinearLoadEdit &edit() const { return m_edit; }
    QTableWidget *table() const { return m_table; }
    int selectedRow() const;

signals:
    // The selected row changed (the window highlights its point).
    void rowSelected(int row);

public slots:
    void accept() override;

private:
    void refresh(int select);
    void takeCells();
    void showCaptions();
    void addPoint();
    void editPoint();
    // Tells the user when the selected value point lies between the mesh's nodes.
    void noteBetweenNodes();

    const model::ModelData &m_store;
    loadcmd::LinearLoadEdit m_edit;
    QTableWidget *m_table;
    QRadioButton *m_local;
    QRadioButton *m_global;
    QRadioButton *m_linear;
    QRadioButton *m_spline;
    kx::CFloatEdit *m_inclination;
    QPushButton *m_add;
    QPushButton *m_delete;
};

class CLoadXDlg : public QDialog
{
    Q_OBJECT
public:
    CLoadXDlg(QWidget *parent, const model::ModelData &store, loadcmd::ArbitraryLoadEdit edit);

    loadcmd::ArbitraryLoadEdit &edit() { return m_edit; }
    QTableWidget *table() const { return m_table; }
    // A click on the load window at world point p (the window forwards it while the dialog is
    // open).
    void clickAt(model::FPoint p, const model::ViewTransform &v, int pickSize);
    // Runs a refusal's message box.
    void refuse(prestr::Id messageId);

signals:
    void pointsChanged();
    void rowSelected(int row);

public slots:
    void accept() override;

private:
    void refresh(int select);
    void takeCells();
    void addPoint();
    void editPoint();
    void deletePoint();

    const model::ModelData &m_store;
    loadcmd::ArbitraryLoadEdit m_edit;
    QTableWidget *m_table;
    QPushButton *m_add;
    QPushButton *m_delete;
};

} // namespace kx::pre::ui
