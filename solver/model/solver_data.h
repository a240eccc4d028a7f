#pragma once
// The in-memory arrays and records that the solver's reader fills and its numerical routines share:
// node coordinates, the element record, the continuum, bolt, beam and joint property records, the
// extended property tables, degree-of-freedom codes, skyline storage and the load vectors.
//
// Arrays keep the solver's 1-based indexing through checked accessors, so a bad count from input
// raises CheckError instead of writing outside an array. Hot loops use data() with their own
// bounds established once.

#include "platform/formats/store_capacities.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx::solver {

// A broken internal invariant or a count outside an array (a programmer error or input that the
// reader should have refused). Always on.
class CheckError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

[[noreturn]] void failCheck(const char *file, int line, const std::string &message);

#define KX_SOLVER_CHECK(cond, msg)                                                                 \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::ostringstream kx_check_os_;                                                       \
            kx_check_os_ << msg;                                                                   \
            ::kx::solver::failCheck(__FILE__, __LINE__, kx_check_os_.str());                       \
        }                                                                                          \
    } while (0)

// Outcome of a numerical routine that can fail on the numbers (not on a programmer error).
// `code` is the controller's error code that the run loop sends (0 = ok).
struct SolverStatus
{
    int code = 0;
    std::string detail; // console / log text: which equation, element or value
    int where = 0;      // the equation or element concerned, when there is one
    bool ok() const { return code == 0; }
    static SolverStatus success() { return {}; }
};

namespace err {
constexpr int NoSupport = 109;  // singular stiffness: a mechanism or missing supports
constexpr int Unexpected = 159; // zero reference in the convergence test, non-finite numbers
constexpr int StoppedByController = -1; // a progress message was answered non-zero: end the run
} // namespace err

// One progress message to the controller (per element in the assembly, per equation in the
// solution). Returns false when the controller answered non-zero, i.e. the run is to end.
class IterationProgress
{
public:
    virtual ~IterationProgress() = default;
    virtual bool tick() = 0;
};

// Blocks of at least kLargeArrayBytes are aligned to 2 MiB and asked for huge pages: the skyline
// of a large mesh is tens of megabytes, and touched first in 4 KiB pages it costs a page fault
// per page, more than its assembly.
inline constexpr std::size_t kLargeArrayBytes = std::size_t(4) << 20;
void *allocateLargeArray(std::size_t bytes);
void freeLargeArray(void *p) noexcept;

template <typename T> struct ArrayAllocator
{
    using value_type = T;
    ArrayAllocator() = default;
    template <typename U> ArrayAllocator(const ArrayAllocator<U> &) noexcept {}
    T *allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kLargeArrayBytes)
            return static_cast<T *>(allocateLargeArray(bytes));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n * sizeof(T) >= kLargeArrayBytes)
            freeLargeArray(p);
        else
            std::allocator<T>().deallocate(p, n);
    }
    template <typename U> bool operator==(const ArrayAllocator<U> &) const noexcept { return true; }
};

// 1-based vector with checked access.
template <typename T> class Vec1
{
public:
    Vec1() = default;
    explicit Vec1(int n, const T &value = T{}) { assign(n, value); }
    void assign(int n, const T &value = T{})
    {
        KX_SOLVER_CHECK(n >= 0, "negative array size " << n);
        m_data.assign(static_cast<std::size_t>(n), value);
    }
    int size() const { return static_cast<int>(m_data.size()); }
    T &operator()(int i)
    {
        KX_SOLVER_CHECK(i >= 1 && i <= size(), "index " << i << " outside 1.." << size());
        return m_data[static_cast<std::size_t>(i - 1)];
    }
    const T &operator()(int i) const
    {
        KX_SOLVER_CHECK(i >= 1 && i <= size(), "index " << i << " outside 1.." << size());
        return m_data[static_cast<std::size_t>(i - 1)];
    }
    T *data() { return m_data.data(); }
    const T *data() const { return m_data.data(); }
    using Storage = std::vector<T, ArrayAllocator<T>>;
    Storage &raw() { return m_data; }
    const Storage &raw() const { return m_data; }
    void fill(const T &value) { std::fill(m_data.begin(), m_data.end(), value); }

private:
    Storage m_data;
};

// 1-based column-major matrix with checked access: (i, j), i the row (the leading dimension).
template <typename T> class Mat1
{
public:
    Mat1() = default;
    Mat1(int rows, int cols, const T &value = T{}) { assign(rows, cols, value); }
    void assign(int rows, int cols, const T &value = T{})
    {
        KX_SOLVER_CHECK(rows >= 0 && cols >= 0, "negative matrix size " << rows << "x" << cols);
        m_rows = rows;
        m_cols = cols;
        m_data.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), value);
    }
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    T &operator()(int i, int j)
    {
        KX_SOLVER_CHECK(i >= 1 && i <= m_rows && j >= 1 && j <= m_cols,
                        "index (" << i << "," << j << ") outside " << m_rows << "x" << m_cols);
        return m_data[static_cast<std::size_t>(j - 1) * m_rows + (i - 1)];
    }
    const T &operator()(int i, int j) const
    {
        KX_SOLVER_CHECK(i >= 1 && i <= m_rows && j >= 1 && j <= m_cols,
                        "index (" << i << "," << j << ") outside " << m_rows << "x" << m_cols);
        return m_data[static_cast<std::size_t>(j - 1) * m_rows + (i - 1)];
    }
    T *data() { return m_data.data(); }
    const T *data() const { return m_data.data(); }
    void fill(const T &value) { std::fill(m_data.begin(), m_data.end(), value); }

private:
    int m_rows = 0;
    int m_cols = 0;
    std::vector<T> m_data;
};

// Analysis types (NTYPE).
namespace ntype {
constexpr int PlaneStrain = 1;
constexpr int PlaneStress = 2;
constexpr int Axisymmetric = 3;
} // namespace ntype

// Element types (absolute value of word 10 of the element record): kx::etype, whose continuum
// types are the only ones the strain block holds.

// What every routine shares about an element type.
struct ElementKind
{
    int nodes = 0;
    int dofPerNode = 0;
    int points = 0;    // integration points = stress points = result records
    int shapeCode = 0; // 0 for the line and beam elements
    int dofs() const { return nodes * dofPerNode; }
};

// The type table; a type outside 1..6 raises CheckError.
const ElementKind &elementKind(int type);

// Element record: 10 two-byte words as the mesh file holds them (word(1) .. word(10)).
struct ElementRecord
{
    std::array<int16_t, 10> words{};

    int16_t &word(int i)
    {
        KX_SOLVER_CHECK(i >= 1 && i <= 10, "element word " << i);
        return words[static_cast<std::size_t>(i - 1)];
    }
    int16_t word(int i) const
    {
        KX_SOLVER_CHECK(i >= 1 && i <= 10, "element word " << i);
        return words[static_cast<std::size_t>(i - 1)];
    }
    // Node k (1..8) as a node number (absolute value; 0 = unused slot).
    int node(int k) const { return std::abs(static_cast<int>(word(k))); }
    int material() const { return std::abs(static_cast<int>(words[8])); }
    int type() const { return std::abs(static_cast<int>(words[9])); }
    // Member flag of bolts and beams (word 8): 1 released in this step, 2 otherwise.
    int memberFlag() const { return words[7]; }
    // Beam with the moment of inertia reduced by 0.001 (word 3 = -1).
    bool reducedInertia() const { return words[2] == -1; }
    // Joint: the continuum material whose elastic constants it uses (values below 2 are 1).
    int jointAdjacentMaterial() const { return words[7] < 2 ? 1 : words[7]; }
};

// Continuum material record: 20 values, v(1) .. v(20). See the element routines for meanings:
// 1 E, 2 nu, 3 thickness (not positive = 1), 4 unit weight, 5 c, 6 phi (degrees), 7/8 residual
// c/phi, 9 tensile strength, 10 hardening, 11-14 modulus-model parameters, 15/16 thermal pair,
// 17/18 additional body force (magnitude, direction in degrees), 19 K0 of material 1.
struct MaterialRecord
{
    std::array<double, 20> values{};
    double &v(int i)
    {
        KX_SOLVER_CHECK(i >= 1 && i <= 20, "material value " << i);
        return values[static_cast<std::size_t>(i - 1)];
    }
    double v(int i) const
    {
        KX_SOLVER_CHECK(i >= 1 && i <= 20, "material value " << i);
        return values[static_cast<std::size_t>(i - 1)];
    }
    double thickness() const { return values[2] > 0.0 ? values[2] : 1.0; }
};

// Bolt property set: 1 E, 2 radius.
struct BoltRecord
{
    std::array<double, 2> values{};
    double modulus() const { return values[0]; }
    double radius() const { return values[1]; }
};

// Beam property set: 1 E, 2 I, 3 A, 4 nu, 5 effective shear area.
struct BeamRecord
{
    std::array<double, 5> values{};
    double modulus() const { return values[0]; }
    double inertia() const { return values[1]; }
    double area() const { return values[2]; }
    double poisson() const { return values[3]; }
    double shearArea() const { return values[4]; }
};

// Joint property set: 7 values (5 read, 2 zero); value 4 is the tensile strength.
struct JointRecord
{
    std::array<double, 7> values{};
};

// A set of piecewise-linear tables: column k of x/y is the table of index k, count(k) its points.
struct PropertyTableSet
{
    Mat1<double> x; // leading dimension = the largest point count
    Mat1<double> y;
    Vec1<int> count;
};

// Extended-mode input of a step: per table index seven table sets (1 E, 2 nu, 3 unit weight,
// 4 thermal coefficient, 5 c, 6 phi, 7 tensile strength), per element its table index, per node
// three extended values (the first is the earlier, the second the current one).
struct ExtendedTables
{
    bool active = false;
    std::array<PropertyTableSet, 7> sets;
    Vec1<int> elementTableIndex; // per element; 0 = none named
    Mat1<double> nodeValues;     // 3 x NPOIN
};

// The model of the current step as the numerical routines see it.
struct SolverModel
{
    int ntype = ntype::PlaneStrain;
    int nstre = 3; // 4 in axisymmetric analysis
    int npoin = 0;
    int nelem = 0;
    int yieldCriterion = 0; // 0 none (elastic), 1..4 (later issue)
    int modulusOption = 0;  // 0 constant modulus
    int njoin = 0;
    int nstep = 1; // the current step number

    Mat1<double> coord;             // 2 x NPOIN: x, y
    Vec1<ElementRecord> elements;   // NELEM
    Vec1<MaterialRecord> materials; // NMATER
    Vec1<BoltRecord> bolts;         // MAX_BOLT
    Vec1<BeamRecord> beams;         // MAX_BEAM
    Vec1<JointRecord> joints;       // MAX_JOIN
    Mat1<int> dof;                  // 3 x NPOIN: restraint codes, then equation numbers
    Vec1<double> prescribed;        // prescribed-value table (entry k for code -k)
    ExtendedTables extended;

    // Sizes the per-node arrays and sets the codes to free x, y and fixed rotation (0, 0, 1).
    void resizeNodes(int count);
    void resizeElements(int count);
    // Element table consistency: types 1..6, nodes within 1..NPOIN, material numbers within the
    // table of the element's kind. Returns false with a message naming the first bad element.
    bool validate(std::string *message) const;
};

// Skyline (active-column) storage of the symmetric stiffness matrix.
// diag(j) is the 1-based position of the diagonal of column j in a; column j occupies positions
// diag(j-1)+1 .. diag(j) (diag(0) = 0), from its top row down to the diagonal.
struct Skyline
{
    int neq = 0;
    Vec1<int> diag; // NEQ entries
    Vec1<double> a; // NAD entries
    int nad() const { return neq > 0 ? diag(neq) : 0; }
    // Position of the term of row i <= j of column j, 0 when it lies above the skyline.
    int position(int i, int j) const;
};

// One continuum stress-point record of the result file as the element routines read it.
struct PointState
{
    int32_t state = 0;
    double kappa = 0.0;             // hardening parameter / largest stress level
    std::array<double, 4> stress{}; // xx, yy, xy, zz (tension positive)
};

// Source of the stored stress-point records of the current step (the result file in a run).
// The element routines call it only with a positive read flag.
class PointRecordSource
{
public:
    virtual ~PointRecordSource() = default;
    // Reads record `record` (1-based, counted from the start of the file's records); false on a
    // failed read.
    virtual bool read(int record, PointState &out) = 0;
};

} // namespace kx::solver
