/*
 * Writes the label and both clock times of each period in the order of completeness.periods, so
 * one index serves both lists.
 */
#include "report/completeness/period_texts.hpp"

#include "report/figures.hpp"

namespace palbrex::report {

std::vector<PeriodTexts> period_texts(const Completeness& completeness) {
  std::vector<PeriodTexts> texts;
  for (const PeriodSpan& span : completeness.periods) {
    texts.push_back({period_label(completeness.asked.by, span.period), clock_text(span.first), clock_text(span.last)});
  }
  return texts;
}

}  // namespace palbrex::report
