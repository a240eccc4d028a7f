/*
 * Copies the page document between the model file's storage and the document record; a save whose
 * layout is unmodified or empty leaves the element in the storage as it was.
 */
#include "model/file/page_streams.h"

#include "model/file/model_file_layout.h"
#include "model/file/storage_access.h"

namespace kx::model::file {

void readPageStreams(model::ModelData &st, Storage &root, const std::string &path)
{
    st.Doc.pageDocument.clear();
    if (auto b = readStream(root, layout::kPrintDoc, path))
        st.Doc.pageDocument = std::move(*b);
}

void writePageStreams(const model::ModelData &st, Storage &root, const std::string &path)
{
    if (!st.Doc.printModified || st.Doc.pageDocument.empty())
        return;
    writeStreamCreate(root, layout::kPrintDoc, st.Doc.pageDocument, path);
}

} // namespace kx::model::file
