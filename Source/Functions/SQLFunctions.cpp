// Kestr_ExecuteSQL: one statement through the host's SQL engine, answered as text, as container
// data or as a file. Only the Windows build offers it (see its registry row).
#include <ios>

#include <boost/filesystem/path.hpp>

#include "KSExternalFunctions.h"
#include "KSCallFrame.h"
#include "KSErrorCodes.h"
#include "KSErrorState.h"
#include "KSFileSystemHelpers.h"
#include "KSLogger.h"
#include "KSParameters.h"
#include "KSPathConversion.h"
#include "KSResults.h"
#include "KSSQLCommand.h"
#include "KSTexts.h"

namespace {

const fmx::uint32 kColumnSeparatorIndex = 1;
const fmx::uint32 kRowSeparatorIndex = 2;
const fmx::uint32 kDatabaseIndex = 3;
const fmx::uint32 kArgumentIndex = 4;
const fmx::uint32 kOutputFileIndex = 5;

// Writes the answer's bytes to the file the caller named; false when it could not be written.
bool WriteAnswer(KSSQLCommand& command, const fmx::DataVect& parameters, bool textResult)
{
    std::wstring given = *ParameterAsWideString(parameters, kOutputFileIndex);
    std::wstring native;
    if (!GetTextAsFilePathFromPathOrRef(native, given, 0))
        return false;
    std::ios_base::openmode mode = textResult ? std::ios::trunc : std::ios::trunc | std::ios::binary;
    short code = write_to_file(boost::filesystem::path(native), command.get_vector_result(), mode);
    if (code != 0)
        KS_LOG(error) << "Cannot write the SQL answer to " << native << ": " << code;
    return code == 0;
}

}  // namespace

KS_EXTERNAL_FUNCTION(Kestr_ExecuteSQL)
{
    return KSFrame("Kestr_ExecuteSQL").RefusedOnServer(KSServerTest::AfterNoError).Run(funcId, [&](KSCall& call) {
        const fmx::uint32 count = parameters.Size();
        fmx::TextUniquePtr database;
        if (count > kDatabaseIndex)
            database->SetText(parameters.AtAsText(kDatabaseIndex));
        KSSQLCommand command(parameters.AtAsText(0), *database);
        if (count > kColumnSeparatorIndex)
            command.set_column_separator(parameters.AtAsText(kColumnSeparatorIndex));
        if (count > kRowSeparatorIndex)
            command.set_row_separator(parameters.AtAsText(kRowSeparatorIndex));
        bool textResult = ParameterAsBoolean(parameters, kArgumentIndex, true);

        command.execute(environment, parameters, textResult);
        // the engine's number is the call's code; it is not turned into a text
        call.Set(ks_last_error, kstext::kOK);

        if (count > kOutputFileIndex) {
            if (!WriteAnswer(command, parameters, textResult))
                call.Set(kserr::kFailedToOpenFile, kstext::kFailedToOpenFile);
        } else if (textResult) {
            SetResult(*command.get_text_result(), result);
        } else {
            result.SetBinaryData(command.get_data_result()->GetBinaryData(), true);
        }
    });
}
