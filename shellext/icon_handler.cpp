/*
 * Chooses a file's icon from a few bytes of one stream in it. DllGetClassObject looks the class up
 * in kKinds and returns a factory for that row; the factory makes an IconHandler bound to the same
 * row. The caller first gives the handler a path through Load, then asks GetIconLocation, which
 * runs the row's classifier and turns its result into an icon index. The classifiers share
 * readHead for their file access. Both object classes count themselves in g_objects, which decides
 * whether the module may be unloaded.
 */
#include "shellext/icon_handler.h"

#include "platform/compound_file/cfb_names.h"
#include "platform/compound_file/cfb_peek.h"
#include "platform/text/utf8.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <new>

namespace kx::shell {
namespace {

using namespace kx::com;

// Raised in the constructors and lowered in the destructors of IconHandler and IconHandlerFactory.
// It is atomic because objects may be made and released on different threads.
std::atomic<std::uint32_t> g_objects{0};

// A line of the handler's trace on standard error, when KX_SHELL_TRACE is set.
void DebugTrace(const char *format, ...)
{
    if (!std::getenv("KX_SHELL_TRACE"))
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args); // truncates, never overflows
    va_end(args);
    std::fprintf(stderr, "%s\n", text);
}

// The common steps of every classifier: the file is a compound file, and `size` bytes (at most
// 64) are read from the start of the stream (inside `storage` when given). Only those bytes and
// the directory entries on the way to them are read, whatever the size of the file. `step`
// receives the code of the step that failed.
bool readHead(const std::string &path, const char *storage, const char *stream, void *out,
              std::uint32_t size, int *step = nullptr)
{
    // Returns false so that a caller can record the step and leave in one statement.
    auto fail = [step](int code) {
        if (step)
            *step = code;
        return false;
    };
    std::u16string storageName, streamName;
    if ((storage && !cfb::utf8ToUtf16(storage, storageName)) ||
        !cfb::utf8ToUtf16(stream, streamName))
        return fail(650);
    // The way to the stream: the storage first when there is one, then the stream. The views point
    // into the two strings above, which must therefore live until the peek is done.
    std::u16string_view names[2];
    std::size_t count = 0;
    if (storage)
        names[count++] = storageName;
    names[count++] = streamName;
    std::size_t found = 0;
    const HRESULT hr =
        cfb::peekStreamHead(path, std::span<const std::u16string_view>(names, count),
                            std::span<std::byte>(static_cast<std::byte *>(out), size), found);
    if (hr == S_OK)
        return true;
    if (hr == S_FALSE)
        return fail(637);
    // `found` tells how far the search came. With a storage given, 0 means the storage is missing
    // (648) and 1 means the stream in it is missing (650); without one, 0 means the stream itself
    // (650).
    if (hr == STG_E_FILENOTFOUND && found < count)
        return fail(storage && found == 0 ? 648 : 650);
    if (hr == STG_E_DOCFILECORRUPT && found == count)
        return fail(656);
    return fail(640);
}

// Builds the value byte by byte, so neither the host's byte order nor the alignment of `p`
// matters. Four bytes must be readable at `p`. The casts keep the shift by 24 out of the sign bit
// of an int.
std::uint32_t le32(const unsigned char *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// One row per class. `index` may be called only with a non-zero result of `classify`, as the model
// row uses the result minus one as an array position.
struct ClassKind
{
    const CLSID *clsid;
    int (*classify)(const std::string &path);
    int (*index)(int result);
    bool trace;
};

// Together the rows cover the indices 0 to 10 without overlap. modelFileIconIndex takes the model
// files' row by its position, 1, so a row put before it would change that function's answer.
// Factories and handlers keep references to these rows.
const ClassKind kKinds[] = {
    {&CLSID_DocInfoIcons, ClassifyDocInfo, [](int r) { return r - 1; }, false},
    {&CLSID_ModelFileIcons, ClassifyModelHeader,
     [](int r) {
         static constexpr int kIndex[] = {2, 3, 6};
         return kIndex[r - 1];
     },
     false},
    {&CLSID_HeaderBitIcons, ClassifyHeaderBit, [](int r) { return r + 3; }, false},
    {&CLSID_MerrowIcons, ClassifyMerrowData, [](int r) { return r + 6; }, false},
    {&CLSID_SecondHeaderBitIcons, ClassifyHeaderBit, [](int r) { return r + 8; }, true},
};

// The full name of this module's file.
std::string moduleFile()
{
    // dladdr finds the module that contains the given address, so a function of this module leads
    // to its own file name. The name is empty when the lookup fails.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&DllCanUnloadNow), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}

// Two interfaces on one object with one reference count. An empty m_path stands for "no usable
// file" and leads to the unknown icon.
class IconHandler final : public IExtractIconA, public IPersistFile
{
public:
    explicit IconHandler(const ClassKind &kind) : m_kind(kind) { ++g_objects; }

    HRESULT QueryInterface(const IID &iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Each base has its own address inside the object, so the cast must pick the base that was
        // asked for before the pointer becomes void. IUnknown is answered with the same base each
        // time, which lets callers compare identities.
        if (iid == IID_IUnknown || iid == IID_IExtractIconA)
            *out = static_cast<IExtractIconA *>(this);
        else if (iid == IID_IPersistFile)
            *out = static_cast<IPersistFile *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return m_refs.add(); }
    std::uint32_t Release() override
    {
        // The count is kept in a local because m_refs is gone after the delete.
        const std::uint32_t left = m_refs.release();
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetIconLocation(unsigned, char *iconFile, unsigned size, int *index,
                            unsigned *outFlags) override
    {
        if (!iconFile || !index || !outFlags || size == 0)
            return E_INVALIDARG;
        const std::string file = moduleFile();
        // The terminator needs one more byte: a name of 20 characters needs a buffer of 21. On
        // this way out the flags and the index are left untouched.
        if (file.size() + 1 > size) {
            iconFile[0] = '\0';
            return E_INVALIDARG; // the caller's buffer cannot hold the name
        }
        std::memcpy(iconFile, file.c_str(), file.size() + 1);
        *outFlags = GIL_PERINSTANCE | GIL_DONTCACHE;
        const int result = m_path.empty() ? 0 : m_kind.classify(platform::utf16ToUtf8(m_path));
        if (m_kind.trace)
            DebugTrace("kxshell: header bit result %d", result);
        // The flags set above are replaced here: GIL_NOTFILENAME tells the caller not to take the
        // icon from the file name already copied.
        if (result == 0) {
            *outFlags = GIL_PERINSTANCE | GIL_NOTFILENAME;
            *index = kUnknownIcon;
            return S_FALSE;
        }
        *index = m_kind.index(result);
        return S_OK;
    }

    // Never hands out an icon of its own: the caller takes icons from the location, and for the
    // unknown index its generic file icon. (One handle given as both icons would be destroyed
    // twice by the caller.)
    HRESULT Extract(const char *, unsigned, IconHandle *large, IconHandle *small, unsigned) override
    {
        if (large)
            *large = nullptr;
        if (small)
            *small = nullptr;
        return S_FALSE;
    }

    HRESULT GetClassID(CLSID *) override { return E_FAIL; }
    HRESULT IsDirty() override { return E_FAIL; }
    HRESULT Load(const char16_t *fileName, std::uint32_t) override
    {
        // Cleared before the checks, so a refused Load also forgets the path of an earlier one.
        m_path.clear();
        if (!fileName)
            return E_INVALIDARG;
        const std::u16string name(fileName);
        if (name.size() > kMaxPath)
            return E_INVALIDARG; // kept empty: the file is shown with the unknown icon
        m_path = name;
        return S_OK;
    }
    HRESULT Save(const char16_t *, bool) override { return E_FAIL; }
    HRESULT SaveCompleted(const char16_t *) override { return E_FAIL; }
    HRESULT GetCurFile(char16_t **) override { return E_FAIL; }

private:
    ~IconHandler() { --g_objects; }

    const ClassKind &m_kind;
    RefCount m_refs;
    std::u16string m_path;
};

class IconHandlerFactory final : public IClassFactory
{
public:
    explicit IconHandlerFactory(const ClassKind &kind) : m_kind(kind) { ++g_objects; }

    HRESULT QueryInterface(const IID &iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!(iid == IID_IUnknown || iid == IID_IClassFactory))
            return E_NOINTERFACE;
        *out = static_cast<IClassFactory *>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return m_refs.add(); }
    std::uint32_t Release() override
    {
        const std::uint32_t left = m_refs.release();
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT CreateInstance(IUnknown *outer, const IID &iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // Without memory the caller gets an error code, since no exception may pass through a COM
        // interface.
        auto *handler = new (std::nothrow) IconHandler(m_kind);
        if (!handler)
            return E_OUTOFMEMORY;
        // QueryInterface adds the caller's reference and Release drops the one from construction.
        // If the interface is refused, that Release deletes the handler and `*out` stays null.
        const HRESULT hr = static_cast<IExtractIconA *>(handler)->QueryInterface(iid, out);
        static_cast<IExtractIconA *>(handler)->Release();
        return hr;
    }
    HRESULT LockServer(bool) override { return E_NOTIMPL; }

private:
    ~IconHandlerFactory() { --g_objects; }

    const ClassKind &m_kind;
    RefCount m_refs;
};

} // namespace

// Compares the second value with the first. The values 5, 3 give 1; 1, 0xFFFFFFFF give 2, because
// the comparison is unsigned.
int ClassifyDocInfo(const std::string &path)
{
    unsigned char v[8];
    if (!readHead(path, nullptr, "DocInfo", v, sizeof v))
        return 0;
    return le32(v + 4) < le32(v) ? 1 : 2;
}

int ClassifyModelHeader(const std::string &path)
{
    char text[4] = {};
    if (!readHead(path, nullptr, "CSelFileDlg.Header", text, 3))
        return 0;
    const std::string_view head(text, 3);
    if (head == "PKT")
        return 1;
    if (head == "TKP")
        return 2;
    if (head == "VRL")
        return 3;
    return 0;
}

int ClassifyHeaderBit(const std::string &path)
{
    unsigned char v[4];
    if (!readHead(path, nullptr, "Header", v, sizeof v))
        return 0;
    return (le32(v) & 1) ? 2 : 1;
}

// The first of the three values is read but has no say: 9, 0, 0 gives 1 and 0, 0, 4 gives 2.
int ClassifyMerrowData(const std::string &path)
{
    unsigned char v[12];
    int step = 0;
    if (!readHead(path, "Merrow Data", "DocInfoUN", v, sizeof v, &step)) {
        DebugTrace("Merrow Datafile reading error in line %d(kxshell).", step);
        return 0;
    }
    return le32(v + 4) != 0 || le32(v + 8) != 0 ? 2 : 1;
}

// Hands the path to the classifier as it is, without the UTF-16 form and the length limit of
// IconHandler::Load.
int modelFileIconIndex(const std::string &path)
{
    const ClassKind &model = kKinds[1];
    const int result = model.classify(path);
    return result == 0 ? -1 : model.index(result);
}

std::uint32_t ModuleObjectCount()
{
    return g_objects.load();
}

} // namespace kx::shell

extern "C" {

kx::HRESULT DllGetClassObject(const kx::com::CLSID &clsid, const kx::com::IID &iid, void **out)
{
    using namespace kx::shell;
    if (!out)
        return kx::com::E_POINTER;
    *out = nullptr;
    // The factory is handled like the handler in CreateInstance: the caller's reference comes from
    // QueryInterface, and a refused interface ends the factory.
    for (const ClassKind &kind : kKinds) {
        if (!(*kind.clsid == clsid))
            continue;
        auto *factory = new (std::nothrow) IconHandlerFactory(kind);
        if (!factory)
            return kx::com::E_OUTOFMEMORY;
        const kx::HRESULT hr = factory->QueryInterface(iid, out);
        factory->Release();
        return hr;
    }
    return kx::com::CLASS_E_CLASSNOTAVAILABLE;
}

kx::HRESULT DllCanUnloadNow()
{
    return kx::shell::ModuleObjectCount() == 0 ? kx::S_OK : kx::S_FALSE;
}

} // extern "C"
