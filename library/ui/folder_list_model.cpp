/*
 * Serves one folder's entries as a flat table of name, size and time, with folders ahead of files.
 * Names come with the entries, but size and time are fetched from the file system by lookAt, once
 * for each row and not before they are needed. Showing a cell of those columns or sorting by one
 * of them triggers the fetch; a list sorted by name starts without it. The chosen column and
 * direction are kept, so a newly set folder appears in the same order.
 */
#include "library/ui/folder_list_model.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/ui_text.h"
#include "platform/files/file_identity.h"
#include "platform/text/file_name_text.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cctype>

namespace kx::ui {

namespace {

// Names compared as a desktop's dialog compares them: without regard to ASCII case, the bytes
// deciding between names that differ only so.
bool nameBefore(const std::string &a, const std::string &b)
{
    // Folding puts "a.txt" before "B.txt", although the byte of B is smaller. "A.txt" and "a.txt"
    // tie in both directions and fall to the byte comparison, which puts "A.txt" first. The bytes
    // are taken as unsigned because tolower is undefined for negative values, which the bytes of
    // UTF-8 names could otherwise give.
    const auto folded = [](unsigned char c) { return std::tolower(c); };
    const auto r = std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](unsigned char x, unsigned char y) { return folded(x) < folded(y); });
    if (r || std::lexicographical_compare(
                 b.begin(), b.end(), a.begin(), a.end(),
                 [&](unsigned char x, unsigned char y) { return folded(x) < folded(y); }))
        return r;
    return a < b;
}

} // namespace

FolderListModel::FolderListModel(QObject *parent, QIcon folderIcon, QIcon fileIcon)
    : QAbstractTableModel(parent), m_folderIcon(std::move(folderIcon)),
      m_fileIcon(std::move(fileIcon))
{}

void FolderListModel::setEntries(const std::string &folder,
                                 std::vector<platform::FolderEntry> entries)
{
    beginResetModel();
    // lookAt joins folder and name directly, so the folder must end in a slash: "/data" becomes
    // "/data/", while "/" and an empty folder stay as they are.
    m_folder = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    m_rows.clear();
    m_rows.reserve(entries.size());
    for (platform::FolderEntry &e : entries) {
        Row row;
        // Must come before the move below, which leaves e.name without a dependable value.
        row.readable = platform::readablePath(e.name);
        row.entry = std::move(e);
        m_rows.push_back(std::move(row));
    }
    sortRows();
    endResetModel();
}

int FolderListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FolderListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

void FolderListModel::lookAt(Row &row) const
{
    if (row.looked)
        return;
    // Set before the query, so an entry that no longer exists is not asked for again at every
    // repaint; its size and time keep their initial values.
    row.looked = true;
    const platform::FileIdentity id = platform::identityAt(m_folder + row.entry.name);
    if (!id.exists)
        return;
    row.size = std::int64_t(id.size);
    // Nanoseconds become whole seconds: 1700000000500000000 gives 1700000000.
    row.modified = id.modifiedNs / 1000000000;
}

QVariant FolderListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    Row &row = m_rows[std::size_t(index.row())];
    if (index.column() == NameColumn) {
        if (role == Qt::DisplayRole)
            return QString::fromStdString(row.readable);
        if (role == Qt::DecorationRole)
            return row.entry.folder ? m_folderIcon : m_fileIcon;
        return {};
    }
    if (role == Qt::TextAlignmentRole && index.column() == SizeColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    // Reached only for the displayed text of size and time; the name column and other roles have
    // returned already, so they cost no file access.
    lookAt(row);
    if (index.column() == SizeColumn)
        return row.entry.folder ? QString() : QLocale().formattedDataSize(row.size);
    return QDateTime::fromSecsSinceEpoch(row.modified).toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

QVariant FolderListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // A column clicked first sorts upwards, as a desktop's dialog sorts it.
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return kx::ui::text(libstr::NameColumn);
    case SizeColumn:
        return kx::ui::text(libstr::SizeColumn);
    case ModifiedColumn:
        return kx::ui::text(libstr::ModifiedColumn);
    default:
        return {};
    }
}

// A column outside the table, such as -1, is ignored and the current order stays. The reset makes
// views drop the indexes they hold, since rows change places.
void FolderListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_order = order;
    beginResetModel();
    sortRows();
    endResetModel();
}

void FolderListModel::sortRows()
{
    // The comparison below reads size and time from const rows and cannot fetch them, so all are
    // filled in first. In a large folder this makes the first such sort the slow one.
    if (m_sortColumn != NameColumn)
        for (Row &row : m_rows)
            lookAt(row);
    const bool down = m_order == Qt::DescendingOrder;
    const auto before = [this, down](const Row &a, const Row &b) {
        // Decided before the direction is applied, so folders stay on top in descending order too.
        if (a.entry.folder != b.entry.folder)
            return a.entry.folder;
        // Descending swaps the two rows instead of negating the result; negation would put equal
        // rows each before the other, which std::stable_sort does not allow. With sizes 20 and 10,
        // x is the 10 and y the 20, so the 20 comes first. Ties go by name, reversed as well.
        const Row &x = down ? b : a;
        const Row &y = down ? a : b;
        if (m_sortColumn == SizeColumn && x.size != y.size)
            return x.size < y.size;
        if (m_sortColumn == ModifiedColumn && x.modified != y.modified)
            return x.modified < y.modified;
        return nameBefore(x.readable, y.readable);
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), before);
}

} // namespace kx::ui
