#include "textio/format.hpp"

#include <gtest/gtest.h>

TEST(Format, Placeholder) { palbrex::textio::Format f("(I4)"); EXPECT_EQ(f.descriptors().size(), 1U); }
