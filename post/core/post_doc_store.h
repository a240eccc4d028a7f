#pragma once
// The print page's work state kept in a model file: the page's document image (opaque bytes
// the page window writes) in "PostPrintDoc2" / "PostPrintDocEntry", and the page's embedded
// items, which live in a temporary compound file while the program runs and are stored as the
// storage "PrnOleDoc.POST". Opening a model restores both; the save command writes both into a
// model file of the user's choice.

#include "platform/compound_file/compound_file.h"
#include "platform/formats/byte_cursor.h"

#include <string>

namespace kx::post {

inline constexpr const char *kPrintDocStorage = "PostPrintDoc2";
inline constexpr const char *kPrintDocStream = "PostPrintDocEntry";
inline constexpr const char *kPrintOleStorage = "PrnOleDoc.POST";
// The version written before the image; images of version 2 or later are not ours to read.
inline constexpr std::int32_t kPrintDocVersion = 1;

class CPostDocStore
{
public:
    // `tempFolder`: where the temporary print-page file is made.
    explicit CPostDocStore(std::string tempFolder);
    ~CPostDocStore(); // deletes the temporary print-page file
    CPostDocStore(const CPostDocStore &) = delete;
    CPostDocStore &operator=(const CPostDocStore &) = delete;

    // No document: the path becomes the "new" text and the temporary file is deleted.
    void Reset();
    void setDocumentPath(const std::string &path) { m_path = path; }
    const std::string &documentPath() const { return m_path; }
    bool hasDocument() const;

    // The temporary print-page file; made on the first call after a reset and filled with the
    // document's storage `element` when the document holds it (else it stays empty).
    const std::string &GetPrintDocFile(const std::string &element);
    const std::string &tempFile() const { return m_temp; }
    // Copies the temporary file's root into `target` as the storage `element` (replacing it).
    // 0 when there is no temporary compound file. Throws StorageFailure on a storage error.
    int SaveOleDoc(Storage &target, const std::string &element);

    // The page's document image, emptied by every open of a new file.
    kx::Bytes &image() { return m_image; }
    const kx::Bytes &image() const { return m_image; }

private:
    std::string m_folder;
    std::string m_path;
    std::string m_temp;
    kx::Bytes m_image;
};

// Writes the image and the page's items into `target`; 0 (nothing written) for an empty image.
// Throws StorageFailure on a storage error.
int SavePrintWork(Storage &target, CPostDocStore &store);
// Reads the image back from `model`; 1 when it was restored, 0 when the model has none or holds
// a later version. Throws StorageFailure on a storage error.
int RestorePrintWork(Storage &model, CPostDocStore &store);

// What opening a model does: the store is reset to `path`, the page's items are fetched into the
// temporary file and the image restored. Storage errors leave an empty page (and are not fatal
// to the model, whose results were read already). 1 when an image was restored.
int restorePrintWorkOnOpen(CPostDocStore &store, const std::string &path);

// The save command's work on the chosen file: an existing compound file is updated, a missing one
// created; an existing file that is no compound file is left alone (false). False also on a
// storage error; nothing is then written, and `error` (optional) gets the errno of the system call
// that failed (0 when none did).
bool savePrintWorkToFile(CPostDocStore &store, const std::string &path, int *error = nullptr);

} // namespace kx::post
