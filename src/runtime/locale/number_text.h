// Default texts of numbers, shared by the formatters. Private to the runtime.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/locale/icu_locale_data.h"

namespace rt {

// Plain decimal digits with the locale's minus sign.
std::string IntegerText(std::int64_t value, const std::string& minusSign);
// The shortest digits that read back as the same float (or double), fixed from 0.0001 up to below 1E+15 and
// scientific ("1.5E+20", at least two exponent digits) outside, with the locale's symbols.
std::string FloatText(double value, bool isFloat, const icu_support::LocaleData& data);

}  // namespace rt
