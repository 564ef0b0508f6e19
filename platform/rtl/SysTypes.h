#pragma once
// Basic value types shared by the whole program.
//
// AnsiString carries 8-bit text: UTF-8 where it is user-interface text or a
// file name, a Windows code page where it is document bytes (see
// platform/text). WideString carries UTF-16.

#include <cstdint>
#include <string>

using AnsiString = std::string;
using WideString = std::u16string;
using WideChar = char16_t;

using Byte = std::uint8_t;
using Word = std::uint16_t;
using LongWord = std::uint32_t;
using Cardinal = std::uint32_t;
using Integer = std::int32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;

// The one path delimiter of this system.
constexpr char PathDelim = '/';
