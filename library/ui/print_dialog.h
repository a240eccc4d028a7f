#pragma once
// The print dialog. Qt's own tries the output file before it accepts, opening the typed name
// itself (and creating the file when missing): a name that another user's file, link, pipe or
// device holds in a shared folder is refused first, as the print itself would refuse it, and the
// dialog stays open. A free name is tried here without following what comes there meanwhile; Qt
// tries only a name no other user may swap.

#include <QPrintDialog>

#include <string>

namespace kx::ui {

class PrintDialog : public QPrintDialog
{
    Q_OBJECT
public:
    PrintDialog(QPrinter *printer, QWidget *parent = nullptr);

private:
    void checkFile();
    // Says why `path` is not printed into (text 61 with `error`'s reason); the dialog stays.
    void refuse(int error, const std::string &path);
    void tryOnlyTheRest();
};

} // namespace kx::ui
