/*
 * Supplies the out-of-line parts of the solver's shared model: storage for large arrays, the
 * element-kind table, sizing and checking of a model, and addressing in the skyline matrix. Failed
 * checks end in failCheck, which throws CheckError, whereas validate reports bad input through its
 * return value. The resize functions set the counts together with the arrays, and validate later
 * confirms that the two still agree.
 */
#include "solver/model/solver_data.h"

#include <sys/mman.h>

namespace kx::solver {

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
} // namespace

void *allocateLargeArray(std::size_t bytes)
{
    // Rounds up to whole 2 MiB pages, because aligned_alloc expects a size that is a multiple of
    // the alignment: 5 MiB becomes 6 MiB.
    const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *p = std::aligned_alloc(kHugePage, size);
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(p, size, MADV_HUGEPAGE); // a hint: without huge pages the array works the same
#endif
    return p;
}

// ArrayAllocator::deallocate comes here by the same byte threshold that allocate used, so the
// element count passed to both must match.
void freeLargeArray(void *p) noexcept
{
    std::free(p);
}

void failCheck(const char *file, int line, const std::string &message)
{
    std::ostringstream os;
    os << file << ":" << line << ": " << message;
    throw CheckError(os.str());
}

const ElementKind &elementKind(int type)
{
    // nodes, freedoms per node, stress points, shape code
    static const std::array<ElementKind, 6> kinds = {{
        {8, 2, 4, 1},
        {6, 2, 3, 2},
        {5, 2, 4, 3},
        {3, 2, 2, 0},
        {6, 2, 2, 0},
        {2, 3, 1, 0},
    }};
    KX_SOLVER_CHECK(type >= 1 && type <= 6, "element type " << type << " outside 1..6");
    return kinds[static_cast<std::size_t>(type - 1)];
}

void SolverModel::resizeNodes(int count)
{
    npoin = count;
    coord.assign(2, count);
    dof.assign(3, count);
    for (int n = 1; n <= count; ++n)
        dof(3, n) = 1;
}

void SolverModel::resizeElements(int count)
{
    nelem = count;
    elements.assign(count);
}

// The counts are compared first, since the loop then indexes elements by nelem. Element 0 in a
// message means the model as a whole, and a null message pointer just drops the text.
bool SolverModel::validate(std::string *message) const
{
    auto fail = [&](int e, const std::string &what) {
        if (message) {
            std::ostringstream os;
            os << "element " << e << ": " << what;
            *message = os.str();
        }
        return false;
    };
    if (nelem != elements.size())
        return fail(0, "NELEM differs from the element table");
    if (coord.cols() != npoin || dof.cols() != npoin)
        return fail(0, "NPOIN differs from the node arrays");
    for (int e = 1; e <= nelem; ++e) {
        const ElementRecord &rec = elements(e);
        const int type = rec.type();
        if (type < 1 || type > 6)
            return fail(e, "type " + std::to_string(type));
        // The range test above must come first: elementKind throws on a type outside 1..6 instead
        // of returning false.
        const ElementKind &kind = elementKind(type);
        for (int k = 1; k <= kind.nodes; ++k) {
            const int n = rec.node(k);
            if (n < 1 || n > npoin)
                return fail(e,
                            "node " + std::to_string(n) + " outside 1.." + std::to_string(npoin));
        }
        const int m = rec.material();
        // Continuum types use the materials table; bolts, beams and joints replace the limit with
        // the size of their own.
        int limit = materials.size();
        if (type == etype::Bolt)
            limit = bolts.size();
        else if (type == etype::Beam)
            limit = beams.size();
        else if (type == etype::Joint)
            limit = joints.size();
        if (m < 1 || m > limit)
            return fail(e,
                        "material " + std::to_string(m) + " outside 1.." + std::to_string(limit));
        // Only the upper bound needs a test, as jointAdjacentMaterial never returns less than 1.
        if (type == etype::Joint && rec.jointAdjacentMaterial() > materials.size())
            return fail(e, "adjacent material " + std::to_string(rec.jointAdjacentMaterial()));
    }
    return true;
}

int Skyline::position(int i, int j) const
{
    KX_SOLVER_CHECK(j >= 1 && j <= neq && i >= 1 && i <= j,
                    "skyline term (" << i << "," << j << ") with NEQ " << neq);
    // The difference of neighbouring diagonals is the column height. With diag(2) = 3 and diag(3)
    // = 5, column 3 holds 2 terms, so top is 2: term (2,3) is at 5 - 3 + 2 = 4, and (1,3) gives 0.
    const int top = j - (diag(j) - (j > 1 ? diag(j - 1) : 0)) + 1;
    if (i < top)
        return 0;
    return diag(j) - j + i;
}

} // namespace kx::solver
