// Container stream types, and which stream of a container is read.
#include <gtest/gtest.h>

#include "KSErrorState.h"
#include "KSParameters.h"
#include "KSQuadChar.h"
#include "kshost/HostSimulator.h"

namespace {

// Streams are added in list order, so a stream's position in the list is the index
// PreferredContainerType answers with. A type that is not four characters long throws out of
// KSQuadChar before anything is added for it.
fmx::BinaryDataUniquePtr Container(const std::vector<std::pair<std::string, std::string>>& streams)
{
    fmx::BinaryDataUniquePtr data;
    for (const auto& s : streams) {
        KSQuadChar type(s.first);
        data->Add(type.get(), static_cast<fmx::uint32>(s.second.size()), s.second.data());
    }
    return data;
}

}  // namespace

TEST(QuadChar, NeedsExactlyFourCharacters)
{
    // Three, five and no characters: one short of the length, one past it, and empty. ADD_FAILURE
    // is reached only when the constructor accepts the text.
    for (const char* bad : {"JPG", "JPEG2", ""}) {
        try {
            KSQuadChar type(bad);
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Type must be exactly 4 characters long");
        }
    }
}

TEST(QuadChar, Kinds)
{
    EXPECT_TRUE(KSQuadChar("PNGf").is_image());
    EXPECT_FALSE(KSQuadChar("pngf").is_image());
    EXPECT_TRUE(KSQuadChar("JPEG").is_jpeg());
    EXPECT_TRUE(KSQuadChar("JPEG").is_image());
    EXPECT_TRUE(KSQuadChar("EPS ").is_image());
    EXPECT_TRUE(KSQuadChar("FNAM").is_image_attribute());
    EXPECT_FALSE(KSQuadChar("FNAM").is_image());
    EXPECT_FALSE(KSQuadChar("FILE").is_image());
    EXPECT_TRUE(KSQuadChar("FILE").is_file());
    EXPECT_TRUE(KSQuadChar("ZLIB").is_zlib());
}

TEST(PreferredStream, Choice)
{
    // The answer is a zero-based index, or -1 when only attributes or nothing at all is there.
    // PNGf beats JPEG in either order, so {JPEG, PNGf} gives 1 and {PNGf, JPEG} gives 0; of two
    // JPEG streams the later one is taken, here index 2.
    const struct {
        std::vector<std::pair<std::string, std::string>> streams;
        fmx::int32 chosen;
    } cases[] = {
        {{{"FNAM", "a"}, {"JPEG", "j"}}, 1},
        {{{"JPEG", "j"}, {"PNGf", "p"}}, 1},
        {{{"PNGf", "p"}, {"JPEG", "j"}}, 0},
        {{{"JPEG", "1"}, {"SIZE", "s"}, {"JPEG", "2"}}, 2},
        {{{"JPEG", "j"}, {"FILE", "f"}}, 1},
        {{{"FNAM", "a"}, {"SIZE", "s"}, {"DPI_", "d"}}, -1},
        {{{"MAIN", "PNGf"}, {"JPEG", "j"}, {"PNGf", "p"}}, 2},
        {{}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreferredContainerType(*Container(c.streams)), c.chosen);
}

TEST(PreferredStream, ParameterWithNoReadableStreamSetsCode10)
{
    FMXHost_Reset();
    fmx::DataUniquePtr value;
    value->SetBinaryData(*Container({{"FNAM", "a"}, {"SIZE", "s"}}), true);
    fmx::DataVectUniquePtr parameters;
    parameters->PushBack(*value);
    // Clears the error so that the 10 checked below can only come from this read.
    NoError();
    EXPECT_TRUE(ParameterAsVectorChar(*parameters, 0).empty());
    EXPECT_EQ(ks_last_error, 10);

    fmx::DataUniquePtr file;
    file->SetBinaryData(*Container({{"FNAM", "a"}, {"FILE", "bytes"}}), true);
    // Appended behind the unreadable value, hence index 1 in the next read; FNAM is passed over
    // and the FILE bytes are returned.
    parameters->PushBack(*file);
    std::vector<char> bytes = ParameterAsVectorChar(*parameters, 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "bytes");
}
