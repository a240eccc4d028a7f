#include "model/file/version_gate.h"

#include "library/errors/error.h"
#include "library/host/host.h"
#include "library/settings/ini_backend.h"
#include "library/settings/pre_processor_settings.h"
#include "library/strings/string_table.h"
#include "model/file/model_file_layout.h"
#include "model/file/model_version.h"
#include "model/resources/model_string_ids.h"
#include "platform/text/number_text.h"

#include <cctype>

namespace kx::model::file {
namespace L = layout;

namespace {

// A setting's text read as the old programs did: its leading decimal digits, 0 without any.
int leadingNumber(const std::string &text)
{
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return 0;
    std::int32_t value = 0;
    return platform::parseInt(text, value) > 0 ? value : 0;
}

} // namespace

int minimumDirectVersion()
{
    return leadingNumber(PreProcessorSettings().ForcedReadVer.value());
}

VersionGateResult CheckModelVersionOnOpen(model::ModelData &st, const std::string &path,
                                          const ConversionOptions &conversion, Storage *read)
{
    VersionGateResult result{path, false};
    const std::uint32_t detected = DetectModelFileVersion(path, read);
    st.Doc.fileVersion = std::uint16_t(detected);
    const int version = std::int16_t(st.Doc.fileVersion);
    if (version > msh::kWriteVersion) {
        // Read as it stands, but a save must not put the current layout's marks over a layout
        // this program does not know.
        if (host().errorDialog(kx::text(modelstr::FileTooNew), kx::text(modelstr::OpenFileCaption),
                               btn::ContinueCancel) != errans::Continue)
            throw UserException();
        result.readOnly = true;
    }
    const PreProcessorSettings settings;
    const bool forced = settings.ForcedConvert.value();
    // Forcing converts compound files in place; an old plain set has its own conversion below.
    if (version >= int(kFirstCompoundVersion) && (version < minimumDirectVersion() || forced)) {
        bool converted = false;
        try {
            converted = ConvertModelFileInPlace(st, path, conversion);
        } catch (...) {
            st.StoreReset();
            throw;
        }
        st.StoreReset();
        if (!converted)
            throw UserException();
        result.readOnly = false;
        result.converted = true;
        return result;
    }
    if (version < int(kFirstCompoundVersion)) {
        std::optional<std::string> destination;
        try {
            destination = ConvertOldModelSet(st, path, detected, conversion);
        } catch (...) {
            st.StoreReset();
            throw;
        }
        st.StoreReset();
        if (!destination)
            throw UserException();
        // The open reads the new file: the current layout, not the old set's version.
        st.Doc.fileVersion = std::uint16_t(msh::kWriteVersion);
        return {*destination, false};
    }
    return result;
}

ModelFileOverrides readModelFileOverrides()
{
    ModelFileOverrides o;
    const int write = PreForcedWriteVer.value();
    if (write >= int(kFirstCompoundVersion) && write <= msh::kWriteVersion)
        o.writeVersion = write;
    const int read = PreForcedReadVer.value();
    if (read >= 1 && read <= 0xFFFF)
        o.readVersion = read;
    const int step = leadingNumber(PreProcessorSettings().ForcedReadStep.value());
    if (step >= 1 && step <= L::kMaxSteps)
        o.readStep = step;
    return o;
}

void applyOverrides(const ModelFileOverrides &o, ReadOptions &options)
{
    options.step = o.readStep;
    options.layoutVersion = o.readVersion;
}

void applyOverrides(const ModelFileOverrides &o, WriteOptions &options)
{
    options.writeVersion = o.writeVersion;
}

} // namespace kx::model::file
