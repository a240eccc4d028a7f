/*
 * Runs a modal dialog holding one check box per label and copies the ticks back into the caller's
 * flags once OK has closed it.
 */
#include "post/views/ui/option_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace kx::post::ui {

bool editOptions(QWidget *parent, const QString &title, const std::vector<QString> &labels,
                 std::vector<bool> &on)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    std::vector<QCheckBox *> boxes;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto *box = new QCheckBox(labels[i]);
        // Labels beyond the end of the flags start unticked, so a vector shorter than the labels
        // is accepted.
        box->setChecked(i < on.size() && on[i]);
        layout->addWidget(box);
        boxes.push_back(box);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (parent)
        dialog.move(parent->mapToGlobal(QPoint(32, 32)));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // After OK there is one flag per label: with five labels and three flags passed in, five come
    // back.
    on.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        on[i] = boxes[i]->isChecked();
    return true;
}

} // namespace kx::post::ui
