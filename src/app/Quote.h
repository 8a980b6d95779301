#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Text from outside (a script line, a setting's value) fit for a message: in double quotes,
/// control and non-ASCII bytes written as \xNN, cut after max bytes with "..." after the quote.
std::string Quote(std::string_view raw, std::size_t max = 60);
