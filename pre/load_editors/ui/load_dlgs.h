#pragma once
// The dialogs of the load window: the linear load's values at the segment's ends with its
// coordinate mode, interpolation and inclination (C2DQLoad1Dlg), and the arbitrary load's sampling
// points (CLoadXDlg), which stays open beside the window so that clicks on the segment add points.

#include "pre/load_editors/arbitrary_load_edit.h"
#include "pre/load_editors/linear_load_edit.h"

#include <QDialog>

class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kx {
class CFloatEdit;
}

namespace kx::pre::ui {

class C2DQLoad1Dlg : public QDialog
{
    Q_OBJECT
public:
    C2DQLoad1Dlg(QWidget *parent, loadcmd::LinearLoadEdit edit);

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

    loadcmd::LinearLoadEdit m_edit;
    QTableWidget *m_table;
    QRadioButton *m_local;
    QRadioButton *m_global;
    QRadioButton *m_linear;
    QRadioButton *m_spline;
    kx::CFloatEdit *m_inclination;
    QPushButton *m_delete;
};

class CLoadXDlg : public QDialog
{
    Q_OBJECT
public:
    CLoadXDlg(QWidget *parent, const ModelData &store, loadcmd::ArbitraryLoadEdit edit);

    loadcmd::ArbitraryLoadEdit &edit() { return m_edit; }
    QTableWidget *table() const { return m_table; }
    // A click on the load window at world point p (the window forwards it while the dialog is
    // open).
    void clickAt(FPoint p, const ViewTransform &v, int pickSize);
    // Runs a refusal's message box.
    void refuse(int messageId);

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

    const ModelData &m_store;
    loadcmd::ArbitraryLoadEdit m_edit;
    QTableWidget *m_table;
    QPushButton *m_add;
    QPushButton *m_delete;
};

} // namespace kx::pre::ui
