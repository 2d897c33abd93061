// The exception the plug-in's helpers raise to carry a plug-in error code.
#pragma once

#include <stdexcept>
#include <string>

class KSPlugin_Exception : public std::runtime_error {
public:
    explicit KSPlugin_Exception(short code) : std::runtime_error("KSPlugin_Exception"), mCode(code) {}
    KSPlugin_Exception(short code, const std::string& message) : std::runtime_error(message), mCode(code) {}
    virtual short GetErrorCode() const { return mCode; }

private:
    short mCode;
};
