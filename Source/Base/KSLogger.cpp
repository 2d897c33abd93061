#include "KSLogger.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

#include <boost/core/null_deleter.hpp>
#include <boost/log/attributes/clock.hpp>
#include <boost/log/attributes/counter.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/expressions/formatters/c_decorator.hpp>
#include <boost/log/expressions/formatters/date_time.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/locale/generator.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "Platform.h"

namespace logging = boost::log;
namespace sinks = boost::log::sinks;
namespace expr = boost::log::expressions;

namespace {

const char* const kSeverityNames[] = {"trace", "debug", "info", "warning", "error", "fatal"};

// A message with backslash escapes, so that a record never spans lines.
void AppendEscaped(std::string& line, const std::string& message)
{
    for (char c : message) {
        const char* escape = nullptr;
        switch (c) {
        case '\\': escape = "\\\\"; break;
        case '\a': escape = "\\a"; break;
        case '\b': escape = "\\b"; break;
        case '\f': escape = "\\f"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '\t': escape = "\\t"; break;
        case '\v': escape = "\\v"; break;
        case '\'': escape = "\\'"; break;
        case '"': escape = "\\\""; break;
        case '?': escape = "\\?"; break;
        default: break;
        }
        if (escape)
            line += escape;
        else
            line += c;
    }
}

// Formats each record as "<date>, <time> [<severity>] - <message>" CR LF and writes it to each
// stream in one write, then flushes.
class KSLogBackend : public sinks::basic_sink_backend<sinks::synchronized_feeding> {
public:
    void AddStream(const boost::shared_ptr<std::ostream>& stream) { mStreams.push_back(stream); }

    void consume(const logging::record_view& record)
    {
        mLine.clear();
        AppendTimeStamp(record);
        mLine += " [";
        auto severity = logging::extract<logging::trivial::severity_level>("Severity", record);
        if (severity && *severity >= 0 && *severity <= logging::trivial::fatal)
            mLine += kSeverityNames[*severity];
        mLine += "] - ";
        if (auto message = logging::extract<std::string>("Message", record))
            AppendEscaped(mLine, *message);
        mLine += "\r\n";
        for (const boost::shared_ptr<std::ostream>& stream : mStreams) {
            if (!stream->good())
                continue;
            stream->write(mLine.data(), static_cast<std::streamsize>(mLine.size()));
            stream->flush();
        }
    }

private:
    // Formatted once a second: records of one second share the text.
    void AppendTimeStamp(const logging::record_view& record)
    {
        auto stamp = logging::extract<boost::posix_time::ptime>("TimeStamp", record);
        if (!stamp || stamp->is_special())
            return;
        const int64_t second = (*stamp - kEpoch).total_seconds();
        if (second != mStampSecond) {
            std::tm time = boost::posix_time::to_tm(*stamp);
            char text[64];  // room for any int the fields could hold
            std::snprintf(text, sizeof text, "%04d-%02d-%02d, %02d:%02d:%02d", time.tm_year + 1900, time.tm_mon + 1,
                          time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
            mStamp = text;
            mStampSecond = second;
        }
        mLine += mStamp;
    }

    static const boost::posix_time::ptime kEpoch;

    std::vector<boost::shared_ptr<std::ostream>> mStreams;
    std::string mLine;
    int64_t mStampSecond = -1;  // the second mStamp shows
    std::string mStamp;
};

const boost::posix_time::ptime KSLogBackend::kEpoch(boost::gregorian::date(1970, 1, 1));

}  // namespace

std::atomic<bool> ks_log_attached{false};

typedef sinks::synchronous_sink<KSLogBackend> text_sink;

// Made when the library loads: no streams yet and not attached.
static boost::shared_ptr<text_sink> sink = boost::make_shared<text_sink>();

std::string LogText(const std::wstring& text)
{
    return wstring_to_utf8(text);
}

KSLogRecord::~KSLogRecord() noexcept(false)
{
    // a record whose message could not be made is dropped, as the logging library does
    if (std::uncaught_exceptions() > mExceptions)
        return;
    mStream.flush();
    logger::get().push_record(boost::move(mStream.get_record()));
}

KSLogRecord& KSLogRecord::operator<<(const std::wstring& text)
{
    mStream << LogText(text);
    return *this;
}

KSLogRecord& KSLogRecord::operator<<(const wchar_t* text)
{
    return *this << std::wstring(text ? text : L"");
}

KSLogRecord& KSLogRecord::operator<<(wchar_t c)
{
    return *this << std::wstring(1, c);
}

// Keeps the logging core from falling back to its default output (std::clog) while our sink is
// detached: it takes no record.
static void KeepDefaultOutputAway()
{
    auto guard = boost::make_shared<text_sink>();
    guard->set_filter([](const logging::attribute_value_set&) { return false; });
    logging::core::get()->add_sink(guard);
}

static void AttachFileOutput(const std::string& filePath);

void AttachLogOutput(const std::string& filePath)
{
    static std::once_flag attached;
    std::call_once(attached, [&] { AttachFileOutput(filePath); });
}

static void AttachFileOutput(const std::string& filePath)
{
    {
        text_sink::locked_backend_ptr backend = sink->locked_backend();
        // a text file emptied at start-up; a path that cannot be opened leaves only std::clog
        backend->AddStream(boost::make_shared<std::ofstream>(filePath.c_str(), std::ios::out | std::ios::trunc));
        backend->AddStream(boost::shared_ptr<std::ostream>(&std::clog, boost::null_deleter()));
    }
    sink->set_filter(logging::trivial::severity >= logging::trivial::trace);
    logger::get();  // the global attributes first
    logging::core::get()->add_sink(sink);
    ks_log_attached = true;
}

BOOST_LOG_GLOBAL_LOGGER_INIT(logger, boost::log::sources::severity_logger_mt<KSLogLevel>)
{
    boost::log::sources::severity_logger_mt<KSLogLevel> lg;
    logging::core::get()->add_global_attribute("LineID", boost::log::attributes::counter<unsigned int>(1));
    logging::core::get()->add_global_attribute("TimeStamp", boost::log::attributes::local_clock());
    KeepDefaultOutputAway();  // until the log output is attached, records go nowhere
    return lg;
}

// Attaching a sink that is attached already changes nothing.
void StartFileLogging()
{
    logger::get();
    logging::core::get()->add_sink(sink);
    ks_log_attached = true;
}

void StopFileLogging()
{
    ks_log_attached = false;
    logging::core::get()->remove_sink(sink);
}
