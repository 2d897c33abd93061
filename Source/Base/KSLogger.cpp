#include "KSLogger.h"

#include <fstream>
#include <iostream>
#include <mutex>

#include <boost/core/null_deleter.hpp>
#include <boost/log/attributes/clock.hpp>
#include <boost/log/attributes/counter.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/expressions/formatters/c_decorator.hpp>
#include <boost/log/expressions/formatters/date_time.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/locale/generator.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "Platform.h"

namespace logging = boost::log;
namespace sinks = boost::log::sinks;
namespace expr = boost::log::expressions;

typedef sinks::synchronous_sink<sinks::text_ostream_backend> text_sink;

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
    sink->imbue(boost::locale::generator()("en_US.UTF-8"));
    {
        text_sink::locked_backend_ptr backend = sink->locked_backend();
        // a text file emptied at start-up; a path that cannot be opened leaves only std::clog
        backend->add_stream(boost::make_shared<std::ofstream>(filePath.c_str(), std::ios::out | std::ios::trunc));
        backend->auto_flush(true);
        backend->add_stream(boost::shared_ptr<std::ostream>(&std::clog, boost::null_deleter()));
    }
    // the backend ends each record with a line feed
    sink->set_formatter(expr::stream << expr::format_date_time<boost::posix_time::ptime>("TimeStamp", "%Y-%m-%d, %H:%M:%S")
                                     << " [" << logging::trivial::severity << "] - "
                                     << expr::c_decor[expr::stream << expr::smessage] << "\r");
    sink->set_filter(logging::trivial::severity >= logging::trivial::trace);
    logging::core::get()->add_sink(sink);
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
    logging::core::get()->add_sink(sink);
}

void StopFileLogging()
{
    logging::core::get()->remove_sink(sink);
}
