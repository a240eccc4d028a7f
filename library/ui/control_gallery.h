#pragma once
// A window that shows every numeric control, dialog and grid of the library with sample data,
// so a person can try them (the kxgallery program), and so tests can look at each one.

#include <QMainWindow>

#include <functional>
#include <vector>

class QGroupBox;
class QVBoxLayout;

namespace kx {

class CFloatEdit;
class CGrid;
class CGridEx;
class CIntEdit;
class CSpinEdit;

class ControlGallery : public QMainWindow
{
    Q_OBJECT
public:
    explicit ControlGallery(QWidget *parent = nullptr);
    ~ControlGallery() override;

    CGrid *grid() const { return m_grid; }
    CGridEx *gridEx() const { return m_gridEx; }
    // Each library dialog, built with sample values and not shown (the caller owns them), then
    // the dialogs added by the program.
    std::vector<QDialog *> makeDialogs(QWidget *parent);
    // A dialog of another area, to try from a button and to grab with the others.
    using DialogMaker = std::function<QDialog *(QWidget *parent)>;
    void addDialog(const QString &label, DialogMaker make);

private:
    struct Material;
    struct Increment
    {
        float rate;
        float total;
    };

    QGroupBox *addNumericFields(QWidget *central);
    QGroupBox *addButtonsAndShows(QWidget *central);
    QGroupBox *addDialogButtons(QWidget *central);
    QGroupBox *addIncrementGrid(QWidget *central);
    QGroupBox *addMaterialGrid(QWidget *central);

    CFloatEdit *m_float;
    CIntEdit *m_int;
    CSpinEdit *m_spin;
    CGrid *m_grid;
    CGridEx *m_gridEx;
    std::vector<Increment> m_increments;
    std::vector<Material> *m_materials;
    QVBoxLayout *m_dialogButtons;
    std::vector<DialogMaker> m_added;
};

} // namespace kx
