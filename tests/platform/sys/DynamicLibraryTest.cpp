/*
 * Loads a real zlib at run time and calls a function through the pointer it gives, then asks for
 * libraries that cannot be loaded.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sys/DynamicLibrary.h"

TEST(DynamicLibrary, InstalledLibraryGivesItsFunctions) {
    auto zlib = TDynamicLibrary::Load("libz.so.1");
    ASSERT_NE(zlib, nullptr);
    using TVersion = const char* (*)();
    auto version = zlib->Function<TVersion>("zlibVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_GT(std::strlen(version()), 0u);
    // An unknown name gives null, so callers must test a pointer before calling it.
    EXPECT_EQ(zlib->Symbol("noSuchFunctionInZlib"), nullptr);
}

TEST(DynamicLibrary, MissingLibraryIsNoErrorButTellsWhy) {
    EXPECT_EQ(TDynamicLibrary::Load("libqrv-not-installed.so.9"), nullptr);
    // LoadError tells of the latest failed Load, so it has to be read before the next one.
    EXPECT_NE(TDynamicLibrary::LoadError().find("libqrv-not-installed.so.9"), AnsiString::npos)
        << TDynamicLibrary::LoadError();
    EXPECT_EQ(TDynamicLibrary::Load("/nonexistent/libz.so.1"), nullptr);
    EXPECT_NE(TDynamicLibrary::LoadError().find("/nonexistent/libz.so.1"), AnsiString::npos);
    EXPECT_EQ(TDynamicLibrary::Load(""), nullptr);
    EXPECT_FALSE(TDynamicLibrary::LoadError().empty());
}
