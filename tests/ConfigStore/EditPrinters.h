#pragma once

#include "ConfigStore/EditError.h"
#include "tests/support/QtPrinters.h"

#include <expected>
#include <gtest/gtest.h>
#include <ostream>
#include <type_traits>

// Lets GoogleTest show edit results and refusals as text, and spells a
// refusal for comparisons. Every test file
// that compares such results includes it: a file that did not would give
// the printer a second, byte-dumping definition.
namespace tavrin {

inline void PrintTo(const EditError& error, std::ostream* out)
{
    *out << "EditError(" << static_cast<int>(error.kind()) << ", \"" << error.message().toStdString() << "\")";
}

template<typename T>
void PrintTo(const std::expected<T, EditError>& result, std::ostream* out)
{
    if (result) {
        if constexpr (std::is_void_v<T>)
            *out << "done";
        else
            *out << ::testing::PrintToString(*result);
    } else
        PrintTo(result.error(), out);
}

// The result of an edit that was refused with `error`.
template<typename T = QByteArray>
std::expected<T, EditError> refusal(EditError error)
{
    return std::unexpected(std::move(error));
}

} // namespace tavrin
