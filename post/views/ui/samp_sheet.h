#pragma once
// CSampSheet: the values at picked Gauss points on three pages (normal components, shear and
// principal components, the equivalent value), each a result table that sorts, copies and
// prints as the others do.

#include "post/views/result_tables.h"

#include <QDialog>

#include <array>

class QTabWidget;

namespace kx::post::ui {

class CGridDialog;

class CSampSheet : public QDialog
{
    Q_OBJECT
public:
    explicit CSampSheet(QWidget *parent);
    ~CSampSheet() override;

    // The pages filled for `picks` (candidate = 4 e + k, label) of `m`.
    void refresh(const PostModel &m, const std::vector<std::pair<int, int>> &picks);
    int pageCount() const { return kSheetPages; }
    CGridDialog *page(int n) const { return m_pages[std::size_t(n)]; }
    CGridDialog *activePage() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_placed = false;
    QTabWidget *m_tabs;
    std::array<CGridDialog *, kSheetPages> m_pages{};
};

} // namespace kx::post::ui
