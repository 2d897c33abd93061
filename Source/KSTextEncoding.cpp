/*
 * Keeps the process-wide name of the writing encoding, under a lock.
 */
#include "KSTextEncoding.h"

#include <iconv.h>

#include <mutex>

namespace {
std::mutex encodingLock;
std::string ks_text_encoding;
}  // namespace

int SetTextEncoding(const std::string& name)
{
    // Converting a name to itself is only a test that iconv knows it.
    iconv_t converter = iconv_open(name.c_str(), name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return -1;
    iconv_close(converter);
    std::lock_guard<std::mutex> guard(encodingLock);
    ks_text_encoding = name;
    return 0;
}

std::string GetTextEncoding()
{
    std::lock_guard<std::mutex> guard(encodingLock);
    // The copy is made while the lock is held.
    return ks_text_encoding;
}
