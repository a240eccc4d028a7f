#pragma once
// The fixtures' last step: the model written as a new model file with the view a program that
// has no window stores, as the programs find it; a message and exit status 1 when it cannot be
// written.

#include "model/file/example_models.h"
#include "model/file/model_file.h"

#include <iostream>

inline int writeFixture(kx::model::ModelData &st, const char *path)
{
    st.Doc.path = path;
    st.Doc.hasFile = 0;
    kx::model::file::WriteOptions o;
    o.view = kx::model::file::windowlessView(st);
    o.create = true;
    const kx::model::file::WriteResult w = kx::model::file::writeModelFile(st, path, o);
    if (!w.ok) {
        std::cerr << "cannot write " << path << ": " << w.message << '\n';
        return 1;
    }
    return 0;
}
