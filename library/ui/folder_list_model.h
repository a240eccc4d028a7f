#pragma once
// The rows of the file dialog: a folder's entries by their bytes, shown readably. Only the names
// are read up front; a row's size and date are looked up when it is first shown (or when the
// list is sorted by them), so a folder of 100,000 entries lists at once.

#include "platform/files/folder_entries.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <cstdint>
#include <string>
#include <vector>

namespace kx::ui {

class FolderListModel : public QAbstractTableModel
{
public:
    enum Column { NameColumn, SizeColumn, ModifiedColumn, ColumnCount };

    explicit FolderListModel(QObject *parent, QIcon folderIcon, QIcon fileIcon);

    // `entries` of `folder` as the rows, in the order sorted last.
    void setEntries(const std::string &folder, std::vector<platform::FolderEntry> entries);
    const std::string &nameAt(int row) const { return m_rows[std::size_t(row)].entry.name; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Folders stay above files, as a desktop's dialog keeps them.
    void sort(int column, Qt::SortOrder order) override;

private:
    struct Row
    {
        platform::FolderEntry entry;
        std::string readable;
        bool looked = false; // size and date read
        std::int64_t size = 0;
        std::int64_t modified = 0; // seconds since 1970
    };
    void lookAt(Row &row) const;
    void sortRows();

    std::string m_folder;
    mutable std::vector<Row> m_rows;
    int m_sortColumn = NameColumn;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
};

} // namespace kx::ui
