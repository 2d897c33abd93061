// The UTF-8 check agrees with utfcpp's on every text.
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <utf8cpp/utf8.h>

#include "KSUTF8Check.h"

namespace {

bool ByUtfcpp(const std::string& text)
{
    return utf8::find_invalid(text.begin(), text.end()) == text.end();
}

}  // namespace

TEST(UTF8Check, AgreesWithUtfcppOnTheEdges)
{
    const std::string cases[] = {
        "", "plain ascii, longer than eight bytes", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",
        "\xC0\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",  // overlong
        "\xED\xA0\x80", "\xED\xBF\xBF", "\xED\x9F\xBF",              // surrogates and the last before them
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80",  // above U+10FFFF, bad leads
        "\x80", "\xBF", "\xFE", "\xFF",                               // lone continuation, bad bytes
        "abcdefg\xC3", "abcdefgh\xE2\x82", "\xF0\x9F\x98",            // cut off
        std::string("ab\0cd", 5), "abcdefgh\xC3\xA9zzzzzzzz\xFF",
    };
    for (const std::string& text : cases)
        EXPECT_EQ(IsValidUTF8(text), ByUtfcpp(text)) << ::testing::PrintToString(text);
}

TEST(UTF8Check, AgreesWithUtfcppOnRandomTexts)
{
    std::mt19937 random(11);
    // mostly ASCII with every kind of lead and continuation byte mixed in
    const unsigned char pool[] = {'a', 'b', ' ', 0, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC2, 0xC3, 0xDF,
                                  0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    int disagreements = 0, valid = 0;
    for (int round = 0; round < 200000; ++round) {
        std::string text(random() % 24, '\0');
        for (char& c : text)
            c = static_cast<char>(random() % 3 == 0 ? pool[random() % sizeof pool] : 'x');
        bool ours = IsValidUTF8(text);
        disagreements += ours != ByUtfcpp(text);
        valid += ours;
    }
    EXPECT_EQ(disagreements, 0);
    EXPECT_GT(valid, 1000);
}
