/*
 * Shows one folder at a time and turns a click or typed text into the bytes of an existing path.
 * Names live in two forms: bytes in m_folder, m_picked and the item data, and readable text in the
 * widgets. enterFolder sets the folder and ends in list, which fills the rows; picking a row
 * copies its name into the name field, and accept reads that field to list patterns, enter a
 * folder, report a missing file or close. The folder of an accepted file is kept in g_lastFolder
 * for later dialogs of the same run.
 */
#include "library/ui/path_open_dialog.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/path_text.h"
#include "library/ui/qt_host.h"
#include "library/ui/ui_text.h"
#include "platform/files/folder_entries.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::ui {

namespace {

constexpr int kNameRole = Qt::UserRole;       // the entry's name (bytes)
constexpr int kFolderRole = Qt::UserRole + 1; // whether it is a folder

std::string joined(const std::string &folder, const std::string &name)
{
    // An empty name gives the folder with a closing slash, "/a" to "/a/", which pathOf relies on;
    // the root stays "/".
    return folder.empty() || folder.back() == '/' ? folder + name : folder + '/' + name;
}

// `path` without "." and ".." parts and without a closing slash ("/" stays the root), as Qt's
// dialog answers it.
std::string cleanPath(const std::string &path)
{
    // Works on the text alone, so ".." drops the part before it even where that part is a symbolic
    // link. "/a/b/.." comes out as "/a/", hence the trimming below.
    std::string out = std::filesystem::path(path).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

// The folder of the last file chosen in this run, where a dialog given no folder starts (as Qt's
// dialog did); empty before any.
std::string g_lastFolder;

std::string currentFolder()
{
    std::string cwd(4096, '\0');
    // c_str() cuts the buffer at the terminating zero; returning cwd itself would keep all 4096
    // characters. A failed call falls back to the root.
    return ::getcwd(cwd.data(), cwd.size()) ? cwd.c_str() : std::string("/");
}

bool isFolder(const std::string &path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string &path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0;
}

// The patterns of one filter of Qt's form: those in its last parentheses, else the whole text.
QStringList patternsOf(const QString &filter)
{
    const qsizetype open = filter.lastIndexOf('(');
    const qsizetype close = filter.lastIndexOf(')');
    const QString list =
        open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    QStringList patterns = list.split(' ', Qt::SkipEmptyParts);
    // "Text (*.a *.b)" has given "*.a" and "*.b" by now. Empty parentheses give "*", as an empty
    // list would match no file at all.
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return patterns;
}

// As Qt's dialog matches its name filters: without regard to case.
bool matches(const QStringList &patterns, const std::string &name)
{
    return std::any_of(patterns.begin(), patterns.end(), [&](const QString &p) {
        return ::fnmatch(p.toStdString().c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    });
}

QLabel *buddyLabel(QWidget *to, libstr::Id id)
{
    auto *label = new QLabel(kx::ui::text(id));
    label->setBuddy(to);
    return label;
}

} // namespace

PathOpenDialog::PathOpenDialog(QWidget *parent, const QString &caption, std::string_view folder,
                               const QString &filter)
    : QDialog(parent), m_lookIn(new QComboBox), m_up(new QToolButton), m_files(new QTreeWidget),
      m_name(new QLineEdit), m_types(new QComboBox)
{
    setWindowTitle(caption.isEmpty() ? kx::ui::text(libstr::OpenDialogTitle) : caption);
    m_lookIn->setObjectName("lookInCombo");
    m_up->setObjectName("toParentButton");
    m_up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    m_up->setToolTip(kx::ui::text(libstr::UpFolderButton));
    m_up->setAccessibleName(kx::ui::text(libstr::UpFolderButton));
    m_files->setObjectName("fileList");
    m_files->setRootIsDecorated(false);
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files->setHeaderLabels({kx::ui::text(libstr::NameColumn), kx::ui::text(libstr::SizeColumn),
                              kx::ui::text(libstr::ModifiedColumn)});
    m_files->header()->setStretchLastSection(false);
    m_files->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_files->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_files->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_name->setObjectName("fileNameEdit");
    m_types->setObjectName("fileTypeCombo");
    auto *open = new QPushButton(kx::ui::text(libstr::OpenButton));
    open->setObjectName("openButton");
    open->setDefault(true);
    auto *cancel = new QPushButton(kx::ui::text(libstr::CancelButtonKana));

    auto *grid = new QGridLayout(this);
    grid->addWidget(buddyLabel(m_lookIn, libstr::LookInLabel), 0, 0);
    grid->addWidget(m_lookIn, 0, 1);
    grid->addWidget(m_up, 0, 2);
    grid->addWidget(m_files, 1, 0, 1, 3);
    grid->addWidget(buddyLabel(m_name, libstr::OpenFileNameLabel), 2, 0);
    grid->addWidget(m_name, 2, 1);
    grid->addWidget(open, 2, 2);
    QLabel *typesLabel = buddyLabel(m_types, libstr::OpenFileTypeLabel);
    grid->addWidget(typesLabel, 3, 0);
    grid->addWidget(m_types, 3, 1);
    grid->addWidget(cancel, 3, 2);
    grid->setColumnStretch(1, 1);
    resize(640, 420);

    // m_patterns runs parallel to the entries of m_types, so both grow together. This happens
    // before the connections below: the first addItem changes the current index, which would call
    // list before a folder is set.
    for (const QString &f : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        m_types->addItem(f);
        m_patterns.push_back(patternsOf(f));
    }
    // With no entry the current index stays -1, which list reads as 0, so one set of patterns must
    // exist.
    if (m_patterns.empty()) {
        m_patterns.push_back({QStringLiteral("*")});
        typesLabel->hide();
        m_types->hide();
    }

    connect(open, &QPushButton::clicked, this, &PathOpenDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_up, &QToolButton::clicked, this, [this] { enterFolder(joined(m_folder, "..")); });
    connect(m_lookIn, &QComboBox::activated, this,
            [this](int i) { enterFolder(m_lookIn->itemData(i).toByteArray().toStdString()); });
    connect(m_types, &QComboBox::currentIndexChanged, this, [this] {
        m_typedPatterns.clear();
        list();
    });
    connect(m_files, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { picked(item); });
    connect(m_files, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { activated(item); });

    enterFolder(!folder.empty()         ? std::string(folder)
                : !g_lastFolder.empty() ? g_lastFolder
                                        : currentFolder());
    m_name->setFocus();
}

void PathOpenDialog::enterFolder(const std::string &folder)
{
    // The loop below ends at "/", so m_folder must be absolute; a relative folder is taken from
    // the current one.
    m_folder = cleanPath(folder.starts_with('/') ? folder : joined(currentFolder(), folder));
    // A name picked in the former folder must not be joined to the new one by pathOf.
    m_picked.clear();
    // The folder and the folders above it, as Qt's dialog offers them.
    m_lookIn->clear();
    // "/a/b" offers "/a/b", "/a" and "/". Each entry carries its bytes as data, for the readable
    // text may not lead back to them. Refilling does not enter a folder again, since activated is
    // sent only for a person's choice.
    for (std::string f = m_folder;;) {
        m_lookIn->addItem(style()->standardIcon(QStyle::SP_DirIcon), readablePathText(f),
                          QByteArray::fromStdString(f));
        if (f == "/")
            break;
        const std::size_t slash = f.rfind('/');
        f = slash == 0 ? std::string("/") : f.substr(0, slash);
    }
    m_up->setEnabled(m_folder != "/");
    list();
}

void PathOpenDialog::list()
{
    std::vector<platform::FolderEntry> entries = platform::folderEntries(m_folder);
    const QStringList &patterns = !m_typedPatterns.isEmpty()
                                      ? m_typedPatterns
                                      : m_patterns[std::max(0, m_types->currentIndex())];
    // Hidden entries stay hidden, and files outside the filter; folders are always listed.
    std::erase_if(entries, [&](const platform::FolderEntry &e) {
        // A leading dot hides an entry even when a typed pattern would match it.
        return e.name.front() == '.' || (!e.folder && !matches(patterns, e.name));
    });
    std::vector<std::pair<QString, platform::FolderEntry>> rows;
    for (platform::FolderEntry &e : entries)
        rows.emplace_back(readablePathText(e.name), std::move(e));
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        if (a.second.folder != b.second.folder)
            return a.second.folder;
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    m_files->clear();
    const QLocale locale;
    for (const auto &[shown, e] : rows) {
        auto *item = new QTreeWidgetItem(m_files);
        item->setText(0, shown);
        item->setIcon(0,
                      style()->standardIcon(e.folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        item->setData(0, kNameRole, QByteArray::fromStdString(e.name));
        item->setData(0, kFolderRole, e.folder);
        if (!e.folder) {
            item->setText(1, locale.formattedDataSize(e.size));
            item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        }
        item->setText(
            2,
            QDateTime::fromSecsSinceEpoch(e.modified).toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    }
}

void PathOpenDialog::picked(QTreeWidgetItem *item)
{
    // No row is current, for instance when the list is cleared; the name field and m_picked keep
    // what they had.
    if (!item)
        return;
    m_picked = item->data(0, kNameRole).toByteArray().toStdString();
    m_name->setText(item->text(0));
}

void PathOpenDialog::activated(QTreeWidgetItem *item)
{
    // The row may already be current while the name field was edited since, so its name is put
    // back before accept reads the field.
    picked(item);
    accept();
}

std::string PathOpenDialog::pathOf(const QString &typed) const
{
    // The row clicked, by its bytes: two names may read alike.
    if (!m_picked.empty() && typed == readablePathText(m_picked))
        return joined(m_folder, m_picked);
    // A relative name is put below the listed folder: "sub/x.pmx" in "/a" becomes "/a/sub/x.pmx"
    // before typedPath looks for it.
    return typedPath(typed.startsWith('/') ? typed : pathText(joined(m_folder, {})) + typed);
}

std::string PathOpenDialog::chosenPath() const
{
    // m_chosen may still hold an earlier answer, so it counts only when the last run was accepted.
    return result() == Accepted ? m_chosen : std::string();
}

void PathOpenDialog::accept()
{
    const QString typed = m_name->text();
    if (typed.isEmpty())
        return;
    // Name patterns typed ("*.dxf") list the files they match, as the filter's do.
    if (!typed.contains('/') && (typed.contains('*') || typed.contains('?'))) {
        // "*.a *.b" becomes two patterns. They stay in force in other folders too, until another
        // filter is chosen.
        m_typedPatterns = typed.split(' ', Qt::SkipEmptyParts);
        list();
        return;
    }
    const std::string path = pathOf(typed);
    if (isFolder(path)) {
        enterFolder(path);
        // Left in place, the folder's name would be looked up inside that same folder by the next
        // Open.
        m_name->clear();
        return;
    }
    if (!exists(path)) {
        plainMessageBox(this, QMessageBox::Warning, windowTitle(),
                        kx::ui::withArgs(kx::ui::text(libstr::OpenFileMissing), {typed}));
        return;
    }
    m_chosen = cleanPath(path);
    // "/a/x.pmx" has its last slash at 2 and gives "/a"; "/x.pmx" has it at 0, and the minimum of
    // 1 keeps "/" rather than an empty folder, which would read as none chosen yet.
    g_lastFolder = m_chosen.substr(0, std::max<std::size_t>(m_chosen.rfind('/'), 1));
    QDialog::accept();
}

} // namespace kx::ui
