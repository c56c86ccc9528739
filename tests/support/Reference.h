// The two programs' runs written as plain loops that read one byte at a
// time, step for step, without the block scans that make the programs fast:
// what the programs must write for an input, to test them against.
#pragma once

#include <string>
#include <string_view>

std::string ReferenceLetterSets(std::string_view input);
std::string ReferenceFirstLast(std::string_view input);
