/*
 * Keeps the print page of a model: an image held in memory and the page's items in a temp file,
 * both stored inside the model's compound file. Opening a model resets the store, sets the new
 * path, copies the items out and then reads the image. The temp name also marks that copy as made,
 * so the path must be set before the temp file is first asked for. Saving puts image and items
 * into an opened root, which is committed last.
 */
#include "post/core/post_doc_store.h"

#include "library/strings/string_table.h"
#include "model/file/storage_access.h"
#include "platform/files/file_calls.h"
#include "post/core/post_frame_logic.h"
#include "post/resources/post_string_ids.h"

#include <cstring>

namespace kx::post {

using kx::Bytes;
using model::file::StorageFailure;

namespace {

// Turns a failed HRESULT into the StorageFailure that savePrintWorkToFile answers with false.
void check(HRESULT hr, const std::string &what)
{
    if (Failed(hr))
        throw StorageFailure(what, hr);
}

} // namespace

CPostDocStore::CPostDocStore(std::string tempFolder)
    : m_folder(std::move(tempFolder)), m_path(kx::text(poststr::NewEntry))
{}

CPostDocStore::~CPostDocStore()
{
    Reset();
}

bool CPostDocStore::hasDocument() const
{
    return !m_path.empty() && m_path != kx::text(poststr::NewEntry);
}

void CPostDocStore::Reset()
{
    m_path = kx::text(poststr::NewEntry);
    // Without clearing the name, GetPrintDocFile would go on returning the items of the previous
    // model.
    removePostTempFile(m_temp);
    m_temp.clear();
}

const std::string &CPostDocStore::GetPrintDocFile(const std::string &element)
{
    if (!m_temp.empty())
        return m_temp;
    // The name is reserved by an exclusive create; the file stays empty unless the document
    // holds the page's items.
    m_temp = makePostTempFile(m_folder);
    // An empty name is returned as it is; the next call then tries again to make the file.
    if (m_temp.empty() || !hasDocument())
        return m_temp;
    std::shared_ptr<Storage> doc;
    if (Failed(StgOpenStorage(m_path, STGM_READ | STGM_SHARE_EXCLUSIVE, doc)) || !doc ||
        !model::file::hasStorage(*doc, element))
        return m_temp;
    std::shared_ptr<Storage> items, temp;
    if (Failed(doc->OpenStorage(element, STGM_READ | STGM_SHARE_EXCLUSIVE, items)) ||
        Failed(StgCreateDocfileInMemory(temp)) || Failed(items->CopyTo(*temp)) ||
        Failed(temp->commitAs(m_temp))) {
        // A damaged element gives an empty page, as a model without one does.
        (void)platform::writeWholeFile(m_temp, {}, 0666);
    }
    // The commit put a new file at the name: held again as this program's.
    holdPostTempFile(m_temp);
    return m_temp;
}

int CPostDocStore::SaveOleDoc(Storage &target, const std::string &element)
{
    // A temp file left empty is no compound file: 0 is returned and the target's own element stays
    // untouched.
    if (m_temp.empty() || StgIsStorageFile(m_temp) != S_OK)
        return 0;
    std::shared_ptr<Storage> source, dest;
    check(StgOpenStorage(m_temp, STGM_READ | STGM_SHARE_EXCLUSIVE, source), m_temp);
    // STGM_CREATE replaces an element of the same name, so items of an earlier save do not mix
    // with these.
    check(target.CreateStorage(element, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, dest),
          element);
    check(source->CopyTo(*dest), element);
    return 1;
}

int SavePrintWork(Storage &target, CPostDocStore &store)
{
    const Bytes &image = store.image();
    if (image.empty())
        return 0;
    auto doc = model::file::openOrCreateStorage(target, kPrintDocStorage, "");
    Bytes entry(4 + image.size());
    const std::int32_t version = kPrintDocVersion;
    // Version first, low byte first, then the image: version 1 gives 01 00 00 00, and a 10-byte
    // image makes a 14-byte entry.
    for (int i = 0; i < 4; ++i)
        entry[std::size_t(i)] = std::uint8_t((std::uint32_t(version) >> (8 * i)) & 0xFF);
    std::memcpy(entry.data() + 4, image.data(), image.size());
    model::file::writeStreamCreate(*doc, kPrintDocStream, entry, kPrintDocStorage);
    store.SaveOleDoc(target, kPrintOleStorage);
    return 1;
}

int RestorePrintWork(Storage &model, CPostDocStore &store)
{
    if (!model::file::hasStorage(model, kPrintDocStorage))
        return 0;
    auto doc = model::file::openStorage(model, kPrintDocStorage, "");
    const auto entry = model::file::readStream(*doc, kPrintDocStream, kPrintDocStorage);
    if (!entry || entry->size() < 4)
        return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t((*entry)[std::size_t(i)]) << (8 * i);
    // Bytes 02 00 00 00 give 2 and are refused, before the store's image is changed.
    if (std::int32_t(v) >= 2)
        return 0;
    store.image().assign(entry->begin() + 4, entry->end());
    return 1;
}

int restorePrintWorkOnOpen(CPostDocStore &store, const std::string &path)
{
    // Reset also puts the path back to the new entry, so it has to come before setDocumentPath.
    store.Reset();
    store.setDocumentPath(path);
    store.image().clear();
    // Opens the model exclusively and lets it go on return, before the exclusive open below.
    store.GetPrintDocFile(kPrintOleStorage);
    std::shared_ptr<Storage> model;
    if (Failed(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, model)) || !model)
        return 0;
    try {
        return RestorePrintWork(*model, store);
    } catch (const StorageFailure &) {
        // A damaged page counts as none, and the failure goes no further.
        store.image().clear();
        return 0;
    }
}

bool savePrintWorkToFile(CPostDocStore &store, const std::string &path, int *error)
{
    std::shared_ptr<Storage> root;
    if (platform::lookError(path) == 0) {
        // Another kind of file under that name is not replaced by a page.
        if (StgIsStorageFile(path) != S_OK || Failed(StgOpenStorageForUpdate(path, root)) || !root)
            return false;
    } else if (Failed(StgCreateDocfileInMemory(root)) || !root) {
        return false;
    }
    // Edited in memory and written whole at the end: a failure leaves the file as it was.
    try {
        SavePrintWork(*root, store);
    } catch (const StorageFailure &) {
        return false;
    }
    // Only this commit is given `error`; the earlier returns of false leave it as the caller set
    // it.
    return !Failed(root->commitAs(path, nullptr, error));
}

} // namespace kx::post
