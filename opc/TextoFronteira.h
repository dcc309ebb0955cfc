#pragma once
// The C interface's texts are Windows-1252 (the station's code page); OPC UA's are UTF-8.
// Every text crossing the interface goes through these two, and nowhere else.
#include <string>
#include <string_view>

// A caller's text into UTF-8.
std::string utf8DaFronteira(std::string_view windows1252);
// UTF-8 into the caller's code page: a character it lacks, or a byte that is no UTF-8, is '?'.
std::string fronteiraDoUtf8(std::string_view utf8);
