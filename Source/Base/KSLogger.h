// The plug-in's one process-wide log.
#pragma once

#include <atomic>
#include <exception>
#include <string>

#include <boost/log/core/record.hpp>
#include <boost/log/keywords/severity.hpp>
#include <boost/log/sources/global_logger_storage.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>
#include <boost/log/trivial.hpp>

typedef boost::log::trivial::severity_level KSLogLevel;

BOOST_LOG_GLOBAL_LOGGER(logger, boost::log::sources::severity_logger_mt<KSLogLevel>)

// A wide text as the UTF-8 the log writes.
std::string LogText(const std::wstring& text);

// One record being written: collects the message and hands the record to the logger at the end of
// the statement. Wide texts are written as UTF-8 (the logging library's own conversion depends on
// the process's locale and throws on non-ASCII text under "C").
class KSLogRecord {
public:
    explicit KSLogRecord(boost::log::record& record) : mStream(record), mExceptions(std::uncaught_exceptions()) {}
    ~KSLogRecord() noexcept(false);
    KSLogRecord(const KSLogRecord&) = delete;
    KSLogRecord& operator=(const KSLogRecord&) = delete;

    template <class T>
    KSLogRecord& operator<<(const T& value)
    {
        mStream << value;
        return *this;
    }
    KSLogRecord& operator<<(const std::wstring& text);
    KSLogRecord& operator<<(const wchar_t* text);
    KSLogRecord& operator<<(wchar_t c);

private:
    boost::log::record_ostream mStream;
    int mExceptions;
};

// Whether records are written at all (the output is attached); while they are not, no record is
// made and nothing streamed into one is formatted.
extern std::atomic<bool> ks_log_attached;
inline bool LogIsOn()
{
    return ks_log_attached.load(std::memory_order_relaxed);
}

// Writes one record at a severity known only at run time:
// KS_LOG_AT(level) << "Function " << name << " started";
#define KS_LOG_AT(level)                                                                                              \
    for (::boost::log::record ks_log_record =                                                                         \
             LogIsOn() ? logger::get().open_record(::boost::log::keywords::severity = (level))                       \
                       : ::boost::log::record();                                                                      \
         !!ks_log_record;)                                                                                            \
    KSLogRecord(ks_log_record)

// Writes one record: KS_LOG(debug) << "Function " << name << " started";
#define KS_LOG(level) KS_LOG_AT(::boost::log::trivial::level)

// Attaches the log output once in the life of the process: the file at `filePath`, emptied, and
// the standard log stream. Until then records go nowhere.
void AttachLogOutput(const std::string& filePath);

// Attaches or detaches the log output; while detached nothing is written anywhere.
void StartFileLogging();
void StopFileLogging();
