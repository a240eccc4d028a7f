#include "library/ui/path_dialog.h"

#include "library/errors/file_reason.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/folder_list_model.h"
#include "library/ui/path_text.h"
#include "library/ui/qt_host.h"
#include "library/ui/ui_text.h"
#include "library/utilities/path_utils.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"
#include "platform/files/folder_entries.h"
#include "platform/files/model_lock.h"
#include "platform/files/regular_file.h"
#include "platform/settings/config_home.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cerrno>

#include <fnmatch.h>
#include <unistd.h>

namespace kx::ui {

namespace {

std::string joined(const std::string &folder, const std::string &name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + '/' + name;
}

std::string currentFolder()
{
    const std::string cwd = platform::currentFolder();
    return cwd.empty() ? std::string("/") : cwd;
}

// `path` made absolute as the system reads it (GetFullPath: "lnk/../m.pmxl" is beside the
// folder the link leads to, never folded by its letters), without a closing slash ("/" stays
// the root).
std::string absolute(const std::string &path)
{
    std::string out = GetFullPath(path.starts_with('/') ? path : joined(currentFolder(), path));
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

std::string parentOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string lastPart(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The patterns of one filter of Qt's form: those in its last parentheses, else the whole text.
std::vector<std::string> patternsOf(const QString &filter)
{
    const qsizetype open = filter.lastIndexOf('(');
    const qsizetype close = filter.lastIndexOf(')');
    const QString list =
        open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    std::vector<std::string> patterns;
    for (const QString &p : list.split(' ', Qt::SkipEmptyParts))
        patterns.push_back(p.toStdString());
    if (patterns.empty())
        patterns.emplace_back("*");
    return patterns;
}

// As a desktop's dialog matches its name filters: without regard to case.
bool matches(const std::vector<std::string> &patterns, const std::string &name)
{
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string &p) {
        return ::fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    });
}

QLabel *buddyLabel(QWidget *to, const QString &text)
{
    auto *label = new QLabel(text);
    label->setBuddy(to);
    return label;
}

} // namespace

PathDialog::PathDialog(QWidget *parent, PathPurpose purpose, const QString &caption,
                       std::string_view start, const QString &filter, std::string defaultSuffix)
    : QDialog(parent), m_purpose(purpose), m_defaultSuffix(std::move(defaultSuffix)),
      m_lookIn(new QComboBox), m_up(new QToolButton), m_files(new QTreeView),
      m_model(new FolderListModel(this, style()->standardIcon(QStyle::SP_DirIcon),
                                  style()->standardIcon(QStyle::SP_FileIcon))),
      m_name(new QLineEdit), m_types(new QComboBox), m_accept(new QPushButton),
      m_grid(new QGridLayout(this))
{
    const bool saving = purpose == PathPurpose::Save;
    setWindowTitle(!caption.isEmpty() ? caption
                   : saving           ? kx::ui::text(libstr::SaveDialogTitle)
                                      : kx::ui::text(libstr::OpenDialogTitle));
    m_lookIn->setObjectName("lookInCombo");
    m_up->setObjectName("toParentButton");
    m_up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    m_up->setToolTip(kx::ui::text(libstr::UpFolderButton));
    m_up->setAccessibleName(kx::ui::text(libstr::UpFolderButton));
    setUpFileList();
    m_name->setObjectName("fileNameEdit");
    m_types->setObjectName("fileTypeCombo");
    m_accept->setObjectName(saving ? "saveButton" : "openButton");
    m_accept->setDefault(true);
    auto *cancel = new QPushButton(kx::ui::text(libstr::CancelButtonKana));
    cancel->setObjectName("cancelButton");

    layOut(saving, cancel);

    for (const QString &f : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        m_types->addItem(f);
        m_patterns.push_back(patternsOf(f));
    }
    if (m_patterns.empty()) {
        m_patterns.push_back({"*"});
        m_typesLabel->hide();
        m_types->hide();
    }

    connect(m_accept, &QPushButton::clicked, this, &PathDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_up, &QToolButton::clicked, this, &PathDialog::goUp);
    connect(m_lookIn, &QComboBox::activated, this,
            [this](int i) { enterFolder(m_lookIn->itemData(i).toByteArray().toStdString()); });
    connect(m_types, &QComboBox::currentIndexChanged, this, [this] {
        m_typedPatterns.clear();
        relist();
    });
    connect(m_files->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) { picked(index); });
    connect(m_files, &QTreeView::activated, this,
            [this](const QModelIndex &index) { activated(index); });

    openAt(saving, start);
}

// Names, sizes and dates, sorted by any column; the name column takes the room.
void PathDialog::setUpFileList()
{
    m_files->setObjectName("fileList");
    m_files->setModel(m_model);
    m_files->setRootIsDecorated(false);
    m_files->setUniformRowHeights(true); // rows are not measured one by one
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files->setSortingEnabled(true);
    m_files->sortByColumn(FolderListModel::NameColumn, Qt::AscendingOrder);
    m_files->header()->setStretchLastSection(false);
    m_files->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_files->header()->setSectionResizeMode(1, QHeaderView::Interactive);
    m_files->header()->setSectionResizeMode(2, QHeaderView::Interactive);
    m_files->header()->resizeSection(1, 90);
    m_files->header()->resizeSection(2, 130);
    m_files->installEventFilter(this);
}

void PathDialog::layOut(bool saving, QPushButton *cancel)
{
    m_lookInLabel = buddyLabel(m_lookIn, {});
    m_nameLabel = buddyLabel(m_name, {});
    m_typesLabel = buddyLabel(m_types, {});
    setLabels(kx::ui::text(saving ? libstr::SaveInFolderLabel : libstr::LookInLabel),
              kx::ui::text(libstr::OpenFileNameLabel), kx::ui::text(libstr::OpenFileTypeLabel),
              kx::ui::text(saving ? libstr::SaveFileButton : libstr::OpenButton));
    m_grid->addWidget(m_lookInLabel, 0, 0);
    m_grid->addWidget(m_lookIn, 0, 1);
    m_grid->addWidget(m_up, 0, 2);
    m_grid->addWidget(m_files, 1, 0, 1, 3);
    m_grid->addWidget(m_nameLabel, 2, 0);
    m_grid->addWidget(m_name, 2, 1);
    m_grid->addWidget(m_accept, 2, 2);
    m_grid->addWidget(m_typesLabel, 3, 0);
    m_grid->addWidget(m_types, 3, 1);
    m_grid->addWidget(cancel, 3, 2);
    m_grid->setColumnStretch(1, 1);
    resize(700, 440);
}

// A proposed file is named in the name field, in its folder; a folder that is gone is said and
// the name stays, in the current folder. A proposal that ends with "/" is a folder.
void PathDialog::openAt(bool saving, std::string_view start)
{
    std::string folder = start.empty() ? currentFolder() : absolute(std::string(start));
    std::string proposed;
    if (saving && !start.ends_with('/') &&
        platform::pathKind(folder) != platform::PathKind::Folder) {
        proposed = lastPart(folder);
        folder = parentOf(folder);
    }
    if (!enterFolder(folder))
        enterFolder(currentFolder());
    m_picked = proposed;
    if (!m_picked.empty())
        m_name->setText(readablePathText(m_picked));
    m_name->setFocus();
}

void PathDialog::setLabels(const QString &lookIn, const QString &name, const QString &type,
                           const QString &accept)
{
    m_lookInLabel->setText(lookIn);
    m_nameLabel->setText(name);
    m_typesLabel->setText(type);
    m_accept->setText(accept);
}

void PathDialog::addButton(QPushButton *button)
{
    m_grid->addWidget(button, m_grid->rowCount(), 0, 1, m_grid->columnCount(), Qt::AlignLeft);
}

void PathDialog::refuse(const QString &text)
{
    // Before the dialog shows (its start folder refused), the box waits for it.
    if (!isVisible()) {
        if (m_pendingRefusal.isEmpty())
            m_pendingRefusal = text;
        return;
    }
    plainMessageBox(this, QMessageBox::Warning, windowTitle(), text);
}

void PathDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_pendingRefusal.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, text = std::exchange(m_pendingRefusal, {})] {
        plainMessageBox(this, QMessageBox::Warning, windowTitle(), text);
    });
}

bool PathDialog::enterFolder(const std::string &folder)
{
    const std::string path = absolute(folder);
    const QString shown = readablePathText(path);
    if (platform::pathKind(path) != platform::PathKind::Folder) {
        refuse(withArgs(kx::ui::text(libstr::FolderGone), {shown}));
        return false;
    }
    platform::FolderListing listing = platform::folderEntries(path);
    if (listing.error != 0) {
        refuse(withArgs(kx::ui::text(libstr::FolderUnreadable), {shown}));
        return false;
    }
    m_folder = path;
    m_picked.clear();
    // The folder and the folders above it.
    m_lookIn->clear();
    for (std::string f = m_folder;; f = parentOf(f)) {
        m_lookIn->addItem(style()->standardIcon(QStyle::SP_DirIcon), readablePathText(f),
                          QByteArray::fromStdString(f));
        if (f == "/")
            break;
    }
    m_up->setEnabled(m_folder != "/");
    list(std::move(listing.entries));
    return true;
}

void PathDialog::list(std::vector<platform::FolderEntry> entries)
{
    const std::vector<std::string> &patterns =
        !m_typedPatterns.empty() ? m_typedPatterns
                                 : m_patterns[std::size_t(std::max(0, m_types->currentIndex()))];
    // Hidden entries stay hidden, and files outside the filter; folders are always listed.
    std::erase_if(entries, [&](const platform::FolderEntry &e) {
        return e.name.front() == '.' || (!e.folder && !matches(patterns, e.name));
    });
    m_model->setEntries(m_folder, std::move(entries));
}

void PathDialog::relist()
{
    if (m_folder.empty())
        return;
    platform::FolderListing listing = platform::folderEntries(m_folder);
    if (listing.error != 0)
        refuse(withArgs(kx::ui::text(libstr::FolderUnreadable), {readablePathText(m_folder)}));
    list(std::move(listing.entries));
}

void PathDialog::goUp()
{
    if (m_folder != "/")
        enterFolder(parentOf(m_folder));
}

bool PathDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace goes up from the list only: in the name field, however empty, it never changes
    // the folder a name typed next would land in.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace && watched == m_files) {
        goUp();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PathDialog::picked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_picked = m_model->nameAt(index.row());
    m_name->setText(readablePathText(m_picked));
}

void PathDialog::activated(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    picked(index);
    accept();
}

std::string PathDialog::pathOf(const QString &typed) const
{
    // The row clicked or the name proposed, by its bytes.
    if (!m_picked.empty() && typed == readablePathText(m_picked))
        return joined(m_folder, m_picked);
    QString text = typed;
    // "~" and "~/..." name the home folder, as in a shell.
    if (text == QStringLiteral("~") || text.startsWith(QStringLiteral("~/")))
        text = readablePathText(platform::homeFolder().string()) + text.mid(1);
    else if (!text.startsWith('/'))
        text = readablePathText(joined(m_folder, {})) + text;
    return typedPath(text);
}

std::string PathDialog::chosenPath() const
{
    return result() == Accepted ? m_chosen : std::string();
}

// A file that cannot be the answer: said, and true.
bool PathDialog::refusedFile(const std::string &path, const QString &typed)
{
    const platform::PathKind kind = platform::pathKind(path);
    if (m_purpose == PathPurpose::Open) {
        if (kind != platform::PathKind::Missing)
            return false;
        refuse(withArgs(kx::ui::text(libstr::OpenFileMissing), {typed}));
        return true;
    }
    // The file read, or the lock file of the model it is, reached by any name: refused before any
    // question about replacing it.
    if (!m_fileRead.empty() && platform::writesOverModel(path, m_fileRead)) {
        refuse(QString::fromStdString(outputIsInputRefusal(path)));
        return true;
    }
    // A link at the name leads the save into the file it names: that file's folder must be
    // there, and the question names that file.
    const std::string written = platform::resolveLinks(path);
    if (platform::pathKind(parentOf(written)) != platform::PathKind::Folder) {
        refuse(withArgs(kx::ui::text(libstr::SaveFolderMissing),
                        {readablePathText(parentOf(written))}));
        return true;
    }
    if (kind == platform::PathKind::Missing) {
        // A name the file system refuses (too long, a link loop) is said with its one reason.
        if (const int error = platform::lookError(path); error != 0 && error != ENOENT) {
            refuse(
                withArgs(kx::ui::text(libstr::SaveNameRefused),
                         {readablePathText(path), QString::fromStdString(fileErrorReason(error))}));
            return true;
        }
        return written != path && !askToWrite(libstr::CreateLinkTargetQuestion, path);
    }
    if (kind != platform::PathKind::Regular) {
        refuse(withArgs(kx::ui::text(libstr::SaveNotAFile), {readablePathText(written)}));
        return true;
    }
    return !askToWrite(libstr::ReplaceFileQuestion, path);
}

bool PathDialog::askToWrite(libstr::Id question, const std::string &path)
{
    return plainMessageBox(
               this, QMessageBox::Warning, windowTitle(),
               withArgs(kx::ui::text(question), {QString::fromStdString(pathAndFileWritten(path))}),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void PathDialog::accept()
{
    const QString typed = m_name->text();
    if (typed.isEmpty())
        return;
    // Name patterns typed ("*.dxf") list the files they match, as the filter's do.
    if (!typed.contains('/') && (typed.contains('*') || typed.contains('?'))) {
        m_typedPatterns.clear();
        for (const QString &p : typed.split(' ', Qt::SkipEmptyParts))
            m_typedPatterns.push_back(p.toStdString());
        relist();
        return;
    }
    std::string path = absolute(pathOf(typed));
    if (platform::pathKind(path) == platform::PathKind::Folder) {
        if (enterFolder(path))
            m_name->clear();
        return;
    }
    // "newdir/" names a folder: one that is not there is never taken for a file's name.
    if (typed.endsWith('/')) {
        refuse(withArgs(kx::ui::text(libstr::SaveFolderMissing), {readablePathText(path)}));
        return;
    }
    // A name without an extension: a missing one is tried with the default one when opening,
    // and given it when saving.
    if (!m_defaultSuffix.empty() && GetPathExt(lastPart(path)).empty() &&
        (m_purpose == PathPurpose::Save ||
         platform::pathKind(path) == platform::PathKind::Missing)) {
        const std::string withSuffix = path + "." + m_defaultSuffix;
        if (m_purpose == PathPurpose::Save ||
            platform::pathKind(withSuffix) != platform::PathKind::Missing)
            path = withSuffix;
    }
    if (refusedFile(path, typed))
        return;
    m_chosen = path;
    QDialog::accept();
}

std::string askOpenPath(QWidget *parent, const QString &caption, std::string_view folder,
                        const QString &filter, std::string defaultSuffix)
{
    PathDialog dlg(parent, PathPurpose::Open, caption, folder, filter, std::move(defaultSuffix));
    dlg.exec();
    return dlg.chosenPath();
}

std::string askSavePath(QWidget *parent, const QString &caption, std::string_view proposal,
                        const QString &filter, std::string defaultSuffix)
{
    PathDialog dlg(parent, PathPurpose::Save, caption, proposal, filter, std::move(defaultSuffix));
    dlg.exec();
    return dlg.chosenPath();
}

} // namespace kx::ui
