#pragma once
// The print dialog. Qt's own tries the output file before it accepts, opening the typed name
// itself (and creating the file when missing): a name that another user's link, pipe or device
// holds in a shared folder is refused first, as the print itself would refuse it, and the dialog
// stays open. A free name is tried here without following what comes there meanwhile; Qt tries
// only a name no other user may swap.

#include <QPrintDialog>

namespace kx::ui {

class PrintDialog : public QPrintDialog
{
    Q_OBJECT
public:
    PrintDialog(QPrinter *printer, QWidget *parent = nullptr);

private:
    void checkFile();
    void tryOnlyTheRest();
};

} // namespace kx::ui
