#include "model/file/testing/model_difference.h"

#include "model/file/testing/model_members.h"

namespace kx::model::file::testing {

std::string modelDifference(const model::ModelData &a, const model::ModelData &b)
{
    std::string first;
    const auto same = [&first](const char *name, const auto &x, const auto &y) {
        if (first.empty() && !(x == y))
            first = name;
    };
    same("limits", a.limits(), b.limits());
#define KX_SAME(member) same(#member, a.member, b.member);
    KX_MODEL_MEMBERS(KX_SAME)
#undef KX_SAME
    // Whole, so that a member the list lacks cannot make two different models equal.
    same("ModelScalars", static_cast<const ModelScalars &>(a),
         static_cast<const ModelScalars &>(b));
    same("ModelTables", static_cast<const ModelTables &>(a), static_cast<const ModelTables &>(b));
    return first;
}

} // namespace kx::model::file::testing
