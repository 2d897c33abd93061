// Host calculations: evaluating a calculation in the host's current context, and the host state
// read through fixed Get calculations. Host failures raise std::bad_alloc or std::exception.
#pragma once

#include <string>

#include "KSHostRecords.h"
#include "fmx/FMXValues.h"

// Binds `environment` to the host's current context; non-zero when the host has none.
fmx::errcode BindToCurrentContext(fmx::ExprEnv& environment);

// Evaluates `calculation` (UTF-8) in an environment bound to the host's current context; false,
// with an error line in the log, when there is no current context, the host reports an error or
// the result is empty.
bool EvaluateFMCode(fmx::DataAutoPtr& result, const std::string& calculation);
// The same, with the result's text appended to `result` (also when the answer is false).
bool EvaluateFMCode(std::wstring& result, const std::string& calculation);

// Get calculations in the given environment; a failed evaluation gives an empty text or 0.
bool AllowUserAbort(const fmx::ExprEnv& environment);
// The temporary folder without the host's leading volume name.
std::string GetFileMakerTemporaryDirectory(const fmx::ExprEnv& environment);
std::string GetFileMakerLayoutName(const fmx::ExprEnv& environment);
std::string GetFileMakerFileName(const fmx::ExprEnv& environment);
std::string GetFileMakerFilePath(const fmx::ExprEnv& environment);
int GetFileMakerFMMode(const fmx::ExprEnv& environment);
int GetFileMakerStatusAreaState(const fmx::ExprEnv& environment);
int GetFileMakerUseSystemFormatsState(const fmx::ExprEnv& environment);

// The same queries in the host's current context.
// The current file's name without its extension; false for a name whose only "." comes first.
bool KSGetCurrentFileName(std::string& name);
// The current file's name with its extension; false for a name whose last "." comes first.
bool KSGetCurrentFileNameWithExt(std::string& name);
bool KSGetCurrentLayoutName(std::string& name);
bool KSGetCurrentFMMode(FMMode& mode);
bool IsStatusAreaVisible();
bool IsFormattingBarVisible();
