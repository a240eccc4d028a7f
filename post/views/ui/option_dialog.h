#pragma once
// The display-settings dialogs of the result windows: a column of check boxes.

#include <QString>
#include <QWidget>

#include <vector>

namespace kx::post::ui {

// Shows one check box per label, checked by `on`; OK stores the boxes into `on` and returns
// true, Cancel changes nothing. The dialog opens 32 pixels right of and below its default place.
bool editOptions(QWidget *parent, const QString &title, const std::vector<QString> &labels,
                 std::vector<bool> &on);

} // namespace kx::post::ui
