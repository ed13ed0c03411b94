#include "web/http_transfer.h"

#include <gtest/gtest.h>

#include "toolkit/errors.h"

namespace kv {
namespace {

TEST(HTTPTransfer, SplitURL) {
    struct Case {
        const char* url;
        const char* host;
        const char* path;
    } const cases[] = {
        {"http://www.example.hu/banner/expad.gif", "www.example.hu", "/banner/expad.gif"},
        {"HTTP://www.example.hu/expad.gif", "www.example.hu", "/expad.gif"},
        {"hTtP://www.example.hu/", "www.example.hu", "/"},
        {"www.example.hu/expad.gif", "www.example.hu", "/expad.gif"},
        {"http://www.example.hu", "", "www.example.hu"},
        {"www.example.hu", "", "www.example.hu"},
        {"http://127.0.0.1:8080/x?a=1", "127.0.0.1:8080", "/x?a=1"},
        {"https://www.example.hu/x", "https:", "//www.example.hu/x"},
        {"ftp://www.example.hu/x", "ftp:", "//www.example.hu/x"},
        {"http:/", "http:", "/"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const THTTPAddress a = SplitURL(c.url);
        EXPECT_EQ(a.Host, c.host) << c.url;
        EXPECT_EQ(a.Path, c.path) << c.url;
    }
}

TEST(HTTPTransfer, SuccessStatus) {
    for (const unsigned status : {200u, 203u, 204u, 299u})
        EXPECT_TRUE(IsSuccessStatus(status)) << status;
    for (const unsigned status : {0u, 100u, 199u, 300u, 304u, 401u, 404u, 500u})
        EXPECT_FALSE(IsSuccessStatus(status)) << status;
}

TEST(HTTPTransfer, ParseContentLength) {
    EXPECT_EQ(ParseContentLength("0"), 0);
    EXPECT_EQ(ParseContentLength("1000"), 1000);
    EXPECT_EQ(ParseContentLength("0002147483647"), 2147483647);
    for (const char* bad : {"", "-1", "+5", " 12", "12 ", "1e3", "0x10", "many", "2147483648",
                            "99999999999999999999"})
        EXPECT_THROW(ParseContentLength(bad), EConvertError) << bad;
}

TEST(HTTPTransfer, BodyVerdict) {
    EXPECT_TRUE(ReadsBody(1000, true));
    EXPECT_TRUE(ReadsBody(std::nullopt, false));
    EXPECT_FALSE(ReadsBody(std::nullopt, true));

    struct Case {
        std::optional<std::int32_t> announced;
        std::int32_t readed;
        bool readToEnd;
        bool success;
        std::int32_t fileSize;
    } const cases[] = {
        {1000, 1000, true, true, 1000},
        {1000, 1000, false, true, 1000}, // all announced bytes came
        {1000, 600, true, false, 1000},
        {1000, 600, false, false, 1000},
        {1000, 1200, true, false, 1000},
        {0, 0, true, true, 0},
        {std::nullopt, 700, true, true, 700},
        {std::nullopt, 0, true, true, 0},
        {std::nullopt, 700, false, false, 700}, // broken off
        {std::nullopt, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        const TBodyOutcome o = JudgeBody(c.announced, c.readed, c.readToEnd);
        EXPECT_EQ(o.Success, c.success) << c.announced.value_or(-1) << " " << c.readed;
        EXPECT_EQ(o.FileSize, c.fileSize) << c.announced.value_or(-1) << " " << c.readed;
    }
}

} // namespace
} // namespace kv
