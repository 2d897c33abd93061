// The plug-in's one process-wide log.
#pragma once

#include <string>

#include <boost/log/sources/global_logger_storage.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>
#include <boost/log/trivial.hpp>

BOOST_LOG_GLOBAL_LOGGER(logger, boost::log::sources::severity_logger_mt<boost::log::trivial::severity_level>)

// Writes one record: KS_LOG(debug) << "Function " << name << " started";
// Wide texts must be streamed as UTF-8 (LogText).
#define KS_LOG(level) BOOST_LOG_SEV(logger::get(), boost::log::trivial::level)

// A wide text as the UTF-8 the log writes.
std::string LogText(const std::wstring& text);

// Attaches or detaches the log output; while detached nothing is written anywhere.
void StartFileLogging();
void StopFileLogging();

// The log file's path for the running host (empty when the home folder is unknown).
std::string LogFilePath();
