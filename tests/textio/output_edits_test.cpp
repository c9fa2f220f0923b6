#include "textio/output_edits.hpp"

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "textio_test_support.hpp"

namespace palbrex::textio {
namespace {

using test::denormal_min;
using test::float_max;
using test::int_max;
using test::int_min;
constexpr std::string_view too_wide = "(does not fit)";

// ------------------------------------------------------------------ fields

// "I4 of 7", "F8.3 of 1.0625": the case a row stands for.
template <class Value>
std::string field_case(int width, int decimals, Value value) {
  std::ostringstream text;
  text << (decimals < 0 ? 'I' : 'F') << width;
  if (decimals >= 0) text << '.' << decimals;
  text << " of " << std::setprecision(9) << value;
  return text.str();
}

// Runs an editor on a buffer with guard bytes, so that one that touches
// more than its w columns is caught. A value that does not fit shows as
// "(does not fit)".
template <class Edit>
std::string field_of(int width, Edit&& edit) {
  std::vector<char> buffer(static_cast<std::size_t>(width) + 8, '#');
  bool fits = edit(buffer.data() + 4);
  std::string all(buffer.begin(), buffer.end());
  EXPECT_EQ(all.substr(0, 4), "####") << "written before the field";
  EXPECT_EQ(all.substr(all.size() - 4), "####") << "written after the field";
  return fits ? all.substr(4, static_cast<std::size_t>(width)) : std::string(too_wide);
}

struct IntegerField {
  int width;
  std::int32_t value;
  std::string_view field;
};

TEST(EditInteger, RightJustifiesOrDoesNotFit) {
  const std::vector<IntegerField> rows = {
      {4, 7, "   7"},
      {4, -999, "-999"},
      {4, 9999, "9999"},
      {4, 10000, too_wide},
      {4, -1000, too_wide},
      {4, 0, "   0"},
      {6, -5, "    -5"},
      {1, 9, "9"},
      {1, -1, too_wide},
      {2, -9, "-9"},
      {2, -10, too_wide},
      {8, 14742, "   14742"},
      {11, int_min, "-2147483648"},
      {10, int_min, too_wide},
      {10, int_max, "2147483647"},
      {12, int_max, "  2147483647"},
  };
  for (const IntegerField& row : rows) {
    SCOPED_TRACE(field_case(row.width, -1, row.value));
    EXPECT_EQ(field_of(row.width, [&](char* at) { return edit_integer(at, row.width, row.value); }), row.field);
  }
}

struct FixedField {
  int width;
  int decimals;
  float value;
  std::string_view field;
};

// Worked out from the exact single-precision values, for example
// 2.35f = 2.349999904632568359375 and 0.0005f = 0.0005000000237487256...
const std::vector<FixedField>& fixed_rows() {
  static const std::vector<FixedField> rows = {
      // F8.3, the station-line field.
      {8, 3, 1.0625f, "   1.062"},  // exact half: to the even digit
      {8, 3, 0.1875f, "   0.188"},
      {8, 3, 359.9375f, " 359.938"},
      {8, 3, 2.5f, "   2.500"},
      {8, 3, -12.3456f, " -12.346"},
      {8, 3, 275.4f, " 275.400"},
      {8, 3, 9999.0f, "9999.000"},
      {8, 3, 0.0f, "   0.000"},
      {8, 3, -0.0f, "   0.000"},
      {8, 3, -0.0004f, "   0.000"},
      {8, 3, -0.0006f, "  -0.001"},
      {8, 3, 0.0005f, "   0.001"},  // just above the half
      {8, 3, denormal_min, "   0.000"},
      {8, 3, -denormal_min, "   0.000"},
      {8, 3, 12345.0f, too_wide},
      {8, 3, -9999.0f, too_wide},
      {8, 3, -1000.0f, too_wide},
      {8, 3, 99999.0f, too_wide},
      {12, 3, float_max, too_wide},
      // The 0 before the point only when there is room for it.
      {4, 3, 0.5f, ".500"},
      {5, 3, 0.5f, "0.500"},
      {5, 3, -0.5f, "-.500"},
      {6, 3, -0.5f, "-0.500"},
      {4, 3, -0.5f, too_wide},
      {3, 1, -0.04f, "0.0"},
      {2, 1, 0.04f, ".0"},
      {3, 1, -0.06f, "-.1"},
      {4, 1, -0.06f, "-0.1"},
      // F7.1, the station detail field: the exact value decides.
      {7, 1, 2.35f, "    2.3"},
      {7, 1, 2.45f, "    2.5"},
      {7, 1, 0.45f, "    0.4"},
      {7, 1, 0.15f, "    0.2"},
      {7, 1, 0.25f, "    0.2"},
      {7, 1, 0.35f, "    0.3"},
      {7, 1, 0.05f, "    0.1"},
      {7, 1, -0.05f, "   -0.1"},
      {7, 1, -273.15f, " -273.1"},  // -273.149993896484375
      {7, 1, 99999.9f, "99999.9"},  // 99999.8984375
      {7, 1, -99999.9f, too_wide},
      {8, 2, 1.005f, "    1.00"},
      {8, 2, 2.675f, "    2.67"},
      // A carry into a new integer digit.
      {5, 1, 99.96f, "100.0"},
      {4, 1, 99.96f, too_wide},
      // No decimals: the point stays.
      {7, 0, 12.0f, "    12."},
      {7, 0, 2.5f, "     2."},
      {7, 0, 3.5f, "     4."},
      {7, 0, 0.5f, "     0."},
      {7, 0, -0.5f, "     0."},
      {7, 0, -1.5f, "    -2."},
      {3, 0, 999.0f, too_wide},
      // At most 9 significant digits come from the value; further positions
      // are zeros.
      {20, 8, 123456789.0f, "  123456792.00000000"},  // the float is 123456792
      {12, 1, 1234567890.0f, "1234567940.0"},         // 1234567936 to 9 digits
      {15, 10, 1.1f, "   1.1000000200"},              // 1.10000002384...
      {16, 10, -1.1f, "   -1.1000000200"},
      {12, 10, 0.1f, "0.1000000010"},          // 0.100000001490...
      {13, 11, 1.0f / 3.0f, "0.33333334300"},  // 0.333333343267...
      {12, 3, 1048575.125f, " 1048575.120"},   // 9th digit, exact half: even
      {12, 3, 1048575.375f, " 1048575.380"},
  };
  return rows;
}

TEST(EditReal, RoundsTheExactValueIntoItsField) {
  for (const FixedField& row : fixed_rows()) {
    SCOPED_TRACE(field_case(row.width, row.decimals, row.value));
    EXPECT_EQ(field_of(row.width, [&](char* at) { return edit_real(at, row.width, row.decimals, row.value); }),
              row.field);
  }
}

TEST(EditReal, GeneralConversionGivesTheSameFields) {
  for (const FixedField& row : fixed_rows()) {
    SCOPED_TRACE(field_case(row.width, row.decimals, row.value));
    EXPECT_EQ(field_of(row.width, [&](char* at) { return edit_real_general(at, row.width, row.decimals, row.value); }),
              row.field);
  }
}

// The widest field a format may hold, with the widest values: the editors'
// buffers are sized from the width.
TEST(EditReal, TheWidestFieldsHoldTheWidestValues) {
  // 340282346638528859811704183484516925440, nine digits of it.
  EXPECT_EQ(field_of(max_number_width, [](char* at) { return edit_real(at, max_number_width, 20, float_max); }),
            "    340282347" + std::string(30, '0') + "." + std::string(20, '0'));
  EXPECT_EQ(field_of(max_number_width, [](char* at) { return edit_real(at, max_number_width, 63, denormal_min); }),
            "." + std::string(44, '0') + "140129846" + std::string(10, '0'));  // 1.40129846432e-45
  EXPECT_EQ(field_of(max_number_width, [](char* at) { return edit_real(at, max_number_width, 30, -float_max); }),
            std::string(too_wide));
  EXPECT_EQ(field_of(4, [](char* at) { return edit_real(at, 4, 1, std::numeric_limits<float>::infinity()); }),
            std::string(too_wide));
  EXPECT_EQ(field_of(4, [](char* at) { return edit_real(at, 4, 1, std::numeric_limits<float>::quiet_NaN()); }),
            std::string(too_wide));
}

TEST(EditText, CutsOrRightJustifies) {
  for (auto [width, text, field] : {std::tuple{4, "ab", "  ab"}, {2, "abcd", "ab"}, {3, "abc", "abc"}}) {
    std::string out(static_cast<std::size_t>(width), ' ');
    edit_text(out.data(), width, text);
    EXPECT_EQ(out, field) << text;
  }
}

}  // namespace
}  // namespace palbrex::textio
