// The two programs' runs written out byte by byte, step for step as the
// programs are specified, without the buffered runs that make them fast: what
// the programs must write for an input, to test them against.
#pragma once

#include <string>
#include <string_view>

std::string ReferenceLetterSets(std::string_view input);
std::string ReferenceFirstLast(std::string_view input);
